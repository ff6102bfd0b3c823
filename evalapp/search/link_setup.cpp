/*
 * Captures and restores the library's link settings around a search. capture_link_setup reads each
 * setting through reported, which turns a read that throws a std::exception into an empty value.
 * restore_link_setup writes back only the values that were read, each through put_back, which
 * swallows a failing write so that the next write still runs.
 */
#include "search/link_setup.h"

#include <exception>

#include "chip/chip.h"
#include "chip/link_error.h"

namespace evalapp::search {

namespace {

using chip::check;

// The read fills value by reference, and the value is returned only if the read did not throw.
template <class Value, class Read>
std::optional<Value> reported(Read read) {
    try {
        Value value{};
        read(value);
        return value;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// An empty value means the setting could not be read, so nothing is written for it.
template <class Value, class Write>
void put_back(const std::optional<Value>& value, Write write) {
    if (!value) return;
    try {
        write(*value);
    } catch (const std::exception&) {
    }
}

}  // namespace

LinkSetup capture_link_setup(chip::Library& library, const chip::Chip* running) {
    LinkSetup setup;
    // Only a running chip supplies a port address; with none it stays 0, and restore skips it.
    if (running) setup.port_address = running->link().port_address;
    setup.data_inverted = reported<bool>([&](bool& v) {
        VARIANT_BOOL inverted = VARIANT_FALSE;
        check(library.engine()->get_DataInverted(&inverted), "DataInverted");
        // Any non-zero VARIANT_BOOL counts as inverted, not only VARIANT_TRUE.
        v = inverted != VARIANT_FALSE;
    });
    setup.engine_device_address =
        reported<uint8_t>([&](uint8_t& v) { check(library.engine()->get_DeviceAddress(&v), "DeviceAddress"); });
    setup.host_device_address =
        reported<uint8_t>([&](uint8_t& v) { check(library.host_adapter()->get_DeviceAddress(&v), "DeviceAddress"); });
    setup.port_type = reported<int16_t>([&](int16_t& v) { check(library.root().get_PortType(&v), "PortType"); });
    setup.smbus_base_address = reported<int32_t>([&](int32_t& v) { v = library.host_smbus_base_address(); });
    return setup;
}

void restore_link_setup(chip::Library& library, const LinkSetup& setup) {
    // The chip object hands its port's address to the engine before every transfer;
    // selecting it now puts the printer port's own selection back as well.
    if (setup.port_address != 0)
        put_back(std::optional<int32_t>(setup.port_address),
                 [&](int32_t base) { check(library.engine()->put_PortAddress(int16_t(base)), "PortAddress"); });
    // The remaining settings are written in the order they were captured, each independently of
    // the others.
    put_back(setup.data_inverted, [&](bool inverted) {
        check(library.engine()->put_DataInverted(inverted ? VARIANT_TRUE : VARIANT_FALSE), "DataInverted");
    });
    put_back(setup.engine_device_address,
             [&](uint8_t a) { check(library.engine()->put_DeviceAddress(a), "DeviceAddress"); });
    put_back(setup.host_device_address,
             [&](uint8_t a) { check(library.host_adapter()->put_DeviceAddress(a), "DeviceAddress"); });
    put_back(setup.port_type, [&](int16_t t) { check(library.root().put_PortType(t), "PortType"); });
    put_back(setup.smbus_base_address,
             [&](int32_t b) { check(library.host_adapter()->put_SMBusBaseAddress(b), "SMBusBaseAddress"); });
}

}  // namespace evalapp::search
