#pragma once
// Flags of VariantChangeType.

#include <cstdint>

inline constexpr uint16_t VARIANT_NOVALUEPROP = 0x01;  // accepted; objects never convert to values here
inline constexpr uint16_t VARIANT_ALPHABOOL = 0x02;    // VT_BOOL becomes "True" / "False", not "-1" / "0"
