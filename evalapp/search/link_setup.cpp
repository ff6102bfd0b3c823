#include "search/link_setup.h"

#include <exception>

#include "link/device_link.h"

namespace evalapp::search {

namespace {

using link::check;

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

template <class Value, class Write>
void put_back(const std::optional<Value>& value, Write write) {
    if (!value) return;
    try {
        write(*value);
    } catch (const std::exception&) {
    }
}

}  // namespace

LinkSetup capture_link_setup() {
    const link::SharedState& s = link::shared();
    LinkSetup setup;
    setup.comms_medium = s.comms_medium;
    setup.port_address = s.port_address;
    setup.device_address = s.device_address;
    setup.data_inverted = reported<bool>([](bool& v) {
        VARIANT_BOOL inverted = VARIANT_FALSE;
        check(link::engine()->get_DataInverted(&inverted), "DataInverted");
        v = inverted != VARIANT_FALSE;
    });
    setup.engine_device_address =
        reported<uint8_t>([](uint8_t& v) { check(link::engine()->get_DeviceAddress(&v), "DeviceAddress"); });
    setup.host_device_address =
        reported<uint8_t>([](uint8_t& v) { check(link::host_adapter()->get_DeviceAddress(&v), "DeviceAddress"); });
    setup.port_type = reported<int16_t>([](int16_t& v) { check(link::com_port().get_PortType(&v), "PortType"); });
    setup.smbus_base_address = reported<int32_t>([](int32_t& v) { v = link::host_smbus_base_address(); });
    return setup;
}

void restore_link_setup(const LinkSetup& setup) {
    link::SharedState& s = link::shared();
    s.comms_medium = setup.comms_medium;
    s.port_address = setup.port_address;
    s.device_address = setup.device_address;
    // The link hands the port's address to the engine before every transfer; selecting it
    // now puts the printer port's own selection back as well.
    if (setup.port_address != 0)
        put_back(std::optional<int32_t>(setup.port_address),
                 [](int32_t base) { check(link::engine()->put_PortAddress(int16_t(base)), "PortAddress"); });
    put_back(setup.data_inverted, [](bool inverted) {
        check(link::engine()->put_DataInverted(inverted ? VARIANT_TRUE : VARIANT_FALSE), "DataInverted");
    });
    put_back(setup.engine_device_address, [](uint8_t a) { check(link::engine()->put_DeviceAddress(a), "DeviceAddress"); });
    put_back(setup.host_device_address,
             [](uint8_t a) { check(link::host_adapter()->put_DeviceAddress(a), "DeviceAddress"); });
    put_back(setup.port_type, [](int16_t t) { check(link::com_port().put_PortType(t), "PortType"); });
    put_back(setup.smbus_base_address,
             [](int32_t b) { check(link::host_adapter()->put_SMBusBaseAddress(b), "SMBusBaseAddress"); });
}

}  // namespace evalapp::search
