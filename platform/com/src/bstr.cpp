// BSTR: a pointer just past a 4-byte count of the text's bytes, to UTF-16 text that ends with a
// zero unit the count leaves out. One malloc block holds both.
#include <cstdlib>
#include <cstring>
#include <limits>

#include "vela/com/bstr.h"

namespace {

constexpr std::size_t kPrefix = sizeof(uint32_t);

char* block_of(BSTR text) { return reinterpret_cast<char*>(text) - kPrefix; }

}  // namespace

extern "C" {

BSTR SysAllocStringLen(const OLECHAR* text, uint32_t length) {
    constexpr uint32_t kLongest = (std::numeric_limits<uint32_t>::max() - kPrefix) / sizeof(OLECHAR) - 1;
    if (length > kLongest) return nullptr;
    const uint32_t bytes = length * uint32_t(sizeof(OLECHAR));
    auto* block = static_cast<char*>(std::malloc(kPrefix + bytes + sizeof(OLECHAR)));
    if (!block) return nullptr;
    std::memcpy(block, &bytes, kPrefix);
    auto* chars = reinterpret_cast<OLECHAR*>(block + kPrefix);
    if (text)
        std::memcpy(chars, text, bytes);
    else
        std::memset(chars, 0, bytes);
    chars[length] = 0;
    return chars;
}

BSTR SysAllocString(const OLECHAR* text) {
    if (!text) return nullptr;
    return SysAllocStringLen(text, uint32_t(std::char_traits<OLECHAR>::length(text)));
}

void SysFreeString(BSTR text) {
    if (text) std::free(block_of(text));
}

uint32_t SysStringLen(BSTR text) {
    if (!text) return 0;
    uint32_t bytes;
    std::memcpy(&bytes, block_of(text), kPrefix);
    return bytes / uint32_t(sizeof(OLECHAR));
}

}  // extern "C"

namespace vela::com {

BSTR make_bstr(std::string_view utf8) {
    const std::u16string text = to_utf16(utf8);
    return SysAllocStringLen(text.data(), uint32_t(text.size()));
}

std::string to_utf8(const OLECHAR* text) {
    if (!text) return {};
    return to_utf8(std::u16string_view(text));
}

}  // namespace vela::com
