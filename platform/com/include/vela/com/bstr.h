#pragma once
// C++ helpers around BSTR: building one from UTF-8 text and reading one back.

#include <memory>
#include <string>
#include <string_view>

#include "vela/com/variant.h"

namespace vela::com {

// A new BSTR holding `utf8` (which the caller frees with SysFreeString); nullptr when out of memory.
BSTR make_bstr(std::string_view utf8);

// The UTF-8 form of zero-terminated UTF-16 text; "" for nullptr.
std::string to_utf8(const OLECHAR* text);
std::string to_utf8(std::u16string_view text);
std::u16string to_utf16(std::string_view utf8);

// Owns a BSTR and frees it at the end of its scope.
struct BstrFree {
    void operator()(BSTR text) const { SysFreeString(text); }
};
using UniqueBstr = std::unique_ptr<OLECHAR, BstrFree>;

}  // namespace vela::com
