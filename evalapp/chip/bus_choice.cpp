/*
 * Resolves the user's text for an I2C adapter against a given adapter list, first as a number and
 * then as an exact kernel name. Each failure lists the adapters the machine has, so the message
 * itself shows a valid choice.
 */
#include "chip/bus_choice.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "chip/failure.h"
#include "vela/text/quoted.h"

namespace evalapp::chip {

namespace {

// "7", "i2c-7", "/dev/i2c-7" -> 7.
std::optional<int32_t> bus_number(std::string text) {
    for (const std::string prefix : {"/dev/i2c-", "i2c-"})
        if (text.starts_with(prefix)) {
            text.erase(0, prefix.size());
            break;
        }
    // Nine digits at most keep the value below 10^9, so stol cannot overflow and the int32_t cast
    // holds it. A bare "i2c-", signs and spaces give nullopt. Example: "/dev/i2c-12" loses its
    // prefix to "12" and gives 12.
    const bool digits = !text.empty() && text.size() <= 9 &&
                        std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (!digits) return std::nullopt;
    return int32_t(std::stol(text));
}

// "; tmx7410 buses lists them", when the interface has something that lists them.
std::string lister(const Wording& wording, std::string_view separator) {
    return wording.buses.empty() ? "" : std::string(separator) + std::string(wording.buses) + " lists them";
}

std::string what_there_is(const std::vector<Adapter>& adapters, const Wording& wording) {
    if (adapters.empty())
        return "this machine has no I2C adapter: load i2c-dev and the adapter's driver (README, \"Running on real hardware\")";
    std::string text = "this machine has";
    for (const Adapter& a : adapters)
        text += (&a == &adapters.front() ? " " : ", ") + ("i2c-" + std::to_string(a.number)) + " \"" + a.name + "\"";
    return text + lister(wording, "; ");
}

}  // namespace

Adapter find_bus(const std::vector<Adapter>& adapters, const std::string& text, const Wording& wording) {
    // Text that reads as a number is never tried as a name, so an adapter whose name is all digits
    // is found only by its number.
    if (const auto number = bus_number(text)) {
        const auto found = std::find_if(adapters.begin(), adapters.end(), [&](const Adapter& a) { return a.number == *number; });
        if (found != adapters.end()) return *found;
        throw Failure(FailureKind::not_found,
                      "no I2C adapter i2c-" + std::to_string(*number) + " (" + what_there_is(adapters, wording) + ")");
    }
    std::vector<Adapter> named;
    std::copy_if(adapters.begin(), adapters.end(), std::back_inserter(named), [&](const Adapter& a) { return a.name == text; });
    // Names match only whole and exactly. One match wins, none is not_found, and several go to
    // usage_error, since the name alone cannot pick one.
    if (named.size() == 1) return named.front();
    if (named.empty())
        throw Failure(FailureKind::not_found,
                      "no I2C adapter named " + vela::text::quoted(text) + " (" + what_there_is(adapters, wording) + ")");
    usage_error(std::to_string(named.size()) + " I2C adapters are named " + vela::text::quoted(text) +
                ": give the number instead" + (wording.buses.empty() ? "" : " (" + lister(wording, "") + ")"));
}

}  // namespace evalapp::chip
