// tmx7410 buses: the machine's I2C adapters, as i2cdetect -l lists them, with their kind.

#include <linux/i2c.h>

#include <iomanip>

#include "cli/verbs.h"
#include "chip/adapters.h"

namespace evalapp::cli {

namespace {

// The switch has no default, so each Kind has to be listed; a value outside the enum falls through
// to "other".
const char* kind_name(chip::Adapter::Kind kind) {
    switch (kind) {
        case chip::Adapter::Kind::chipset: return "chipset";
        case chip::Adapter::Kind::usb: return "usb";
        case chip::Adapter::Kind::other: break;
    }
    return "other";
}

// What i2cdetect -l says of the transfers an adapter carries.
const char* transfers(int32_t functionality) {
    // A negative functionality means the mask could not be read. Otherwise the I2C_FUNC_I2C bit
    // tells adapters that carry plain I2C transfers from SMBus-only ones.
    if (functionality < 0) return "unknown";
    if (functionality & I2C_FUNC_I2C) return "i2c";
    return "smbus";
}

}  // namespace

Exit run_buses(const Arguments& arguments, Output& output) {
    // An empty list allows no option at all.
    allow_only(arguments, {});
    if (!arguments.words.empty()) usage_error("buses takes no arguments; see tmx7410 buses --help");
    chip::Library library;
    const std::vector<chip::Adapter> adapters = chip::list_adapters(library);
    if (adapters.empty())
        throw Failure(FailureKind::not_found, "no I2C adapter found: load i2c-dev (sudo modprobe i2c-dev) and the adapter's "
                                       "driver; a USB-I2C bridge must be plugged in");
    // One tab-separated line per adapter: number, kind left-aligned in eight columns, name,
    // transfers.
    for (const chip::Adapter& a : adapters)
        output.out << "i2c-" << a.number << '\t' << std::left << std::setw(8) << kind_name(a.kind) << '\t' << a.name
                   << '\t' << transfers(a.functionality) << '\n';
    return Exit::ok;
}

}  // namespace evalapp::cli
