/*
 * Resolves the register a script names to an entry of the register map, and answers small
 * questions about an entry. Text is tried as a hexadecimal address first. Only text that does not
 * parse as one is compared by name, with both sides folded to lower-case letters and digits.
 */
#include "chip/register_lookup.h"

#include <cctype>

#include "chip/failure.h"
#include "chip/numbers.h"
#include "vela/text/quoted.h"

namespace evalapp::chip {

namespace {

// Letters and digits only, in lower case: how names are compared.
std::string folded(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (std::isalnum(static_cast<unsigned char>(c))) out += char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

const RegisterEntry* entry_named(std::string_view text) {
    // Folding turns both "Ext. Temp. High" and "ext-temp-high" into "exttemphigh". Text with no
    // letter or digit matches nothing, rather than matching an empty folded name.
    const std::string wanted = folded(text);
    if (wanted.empty()) return nullptr;
    for (const RegisterEntry& entry : register_map())
        if (folded(entry.panel_caption) == wanted || folded(entry.current_name) == wanted) return &entry;
    return nullptr;
}

}  // namespace

const RegisterEntry* entry_at(uint8_t address) {
    for (const RegisterEntry& entry : register_map())
        if (entry.address == address) return &entry;
    return nullptr;
}

const RegisterEntry& register_argument(std::string_view text, const Wording& wording) {
    const std::string lister = std::string(wording.dump) + " lists them all";
    // Text such as "37" or "0x37" never reaches the name search, even when no register sits at
    // that address.
    if (const auto address = parse_hex(text, 0xFF)) {
        if (const RegisterEntry* entry = entry_at(uint8_t(*address))) return *entry;
        usage_error("no register of the TMX7410 at " + hex(*address) + "; " + lister);
    }
    if (const RegisterEntry* entry = entry_named(text)) return *entry;
    usage_error("unknown register " + vela::text::quoted(text) +
                "; give its address in hexadecimal or its name (" + lister + ")");
}

std::string key_of(const RegisterEntry& entry) { return std::string(entry.chip->key); }

bool is_writable(const RegisterEntry& entry) { return entry.access == Access::read_write; }

std::vector<std::string> bits_set(const RegisterEntry& entry, uint8_t value) {
    std::vector<std::string> names;
    // bit_names is indexed by bit number: the value 0x05 yields the names of bits 0 and 2, in that
    // order.
    for (int bit = 0; bit < 8; ++bit)
        if (value & (1u << bit)) names.emplace_back((*entry.bit_names)[std::size_t(bit)]);
    return names;
}

}  // namespace evalapp::chip
