/*
 * Turns the text of --bus into one of the listed I2C adapters. Text that reads as a bus number is
 * matched by number only, and anything else is matched by the kernel's adapter name. When no
 * single adapter matches, a Failure is thrown whose message lists the adapters that exist, or says
 * there are none.
 */
#include "cli/bus.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "cli/failure.h"
#include "vela/kernel/settings.h"

namespace evalapp::cli {

namespace {

// "7", "i2c-7", "/dev/i2c-7" -> 7.
std::optional<int32_t> bus_number(std::string text) {
    // Only one prefix is stripped: "/dev/i2c-7" loses "/dev/i2c-" and the break stops there, so
    // "i2c-i2c-7" keeps "i2c-7" and is not a number.
    for (const std::string prefix : {"/dev/i2c-", "i2c-"})
        if (text.starts_with(prefix)) {
            text.erase(0, prefix.size());
            break;
        }
    // At most nine digits keeps std::stol within int32_t: 999999999 fits, and a tenth digit might
    // not. An empty rest, as from "i2c-", is no number.
    const bool digits = !text.empty() && text.size() <= 9 &&
                        std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (!digits) return std::nullopt;
    return int32_t(std::stol(text));
}

std::string what_there_is(const std::vector<chip::Adapter>& adapters) {
    if (adapters.empty())
        return "this machine has no I2C adapter: load i2c-dev and the adapter's driver (README, \"Running on real hardware\")";
    std::string text = "this machine has";
    for (const chip::Adapter& a : adapters)
        text += (&a == &adapters.front() ? " " : ", ") + ("i2c-" + std::to_string(a.number)) + " \"" + a.name + "\"";
    return text + "; tmx7410 buses lists them";
}

}  // namespace

chip::Adapter find_bus(const std::vector<chip::Adapter>& adapters, const std::string& text) {
    // Digit-only text is never tried as a name: a number that no adapter has fails right here.
    if (const auto number = bus_number(text)) {
        const auto found = std::find_if(adapters.begin(), adapters.end(),
                                        [&](const chip::Adapter& a) { return a.number == *number; });
        if (found != adapters.end()) return *found;
        throw Failure(Exit::not_found, "no I2C adapter i2c-" + std::to_string(*number) + " (" + what_there_is(adapters) + ")");
    }
    std::vector<chip::Adapter> named;
    std::copy_if(adapters.begin(), adapters.end(), std::back_inserter(named),
                 [&](const chip::Adapter& a) { return a.name == text; });
    if (named.size() == 1) return named.front();
    if (named.empty())
        throw Failure(Exit::not_found,
                      "no I2C adapter named " + vela::settings::quoted(text) + " (" + what_there_is(adapters) + ")");
    throw Failure(Exit::usage, std::to_string(named.size()) + " I2C adapters are named " + vela::settings::quoted(text) +
                                   ": give the number instead (tmx7410 buses lists them)");
}

}  // namespace evalapp::cli
