/*
 * Wraps the core's number parsers so that a bad argument ends the run with a usage error naming
 * the argument and its allowed range.
 */
#include "cli/numbers.h"

#include "cli/failure.h"
#include "vela/kernel/settings.h"

namespace evalapp::cli {

uint32_t hex_argument(std::string_view text, uint32_t max, const std::string& what) {
    if (const auto value = parse_hex(text, max)) return *value;
    usage_error(what + " " + vela::settings::quoted(text) + " is not a hexadecimal number from 0x0 to " + hex(max, 1));
}

// The message offers both forms: for a max of 255 it asks for 0 to 255 in decimal, or the
// hexadecimal range.
uint32_t value_argument(std::string_view text, uint32_t max, const std::string& what) {
    if (const auto value = parse_value(text, max)) return *value;
    usage_error(what + " " + vela::settings::quoted(text) + " is out of range or not a number: give 0 to " +
                std::to_string(max) + " in decimal, or 0x0 to " + hex(max, 1) + " in hexadecimal");
}

}  // namespace evalapp::cli
