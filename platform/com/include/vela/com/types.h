#pragma once
// Automation scalar types as they cross the binary surface.

#include <cstdint>

// 16-bit Boolean, true = -1. Its own type (not a plain short) so that a member's automation
// type can be told from its C++ signature.
enum VARIANT_BOOL : int16_t { VARIANT_FALSE = 0, VARIANT_TRUE = -1 };

inline constexpr VARIANT_BOOL to_variant_bool(bool b) { return b ? VARIANT_TRUE : VARIANT_FALSE; }
