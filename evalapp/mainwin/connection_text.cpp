#include "mainwin/connection_text.h"

#include <exception>

#include "link/device_link.h"
#include "search/search_texts.h"

namespace evalapp::mainwin {

namespace {

using search::hex_text;

QString polarity_text(const std::optional<bool>& inverted) {
    if (!inverted) return {};
    return *inverted ? QStringLiteral(", inverted") : QStringLiteral(", non-inverted");
}

template <class Value, class Read>
std::optional<Value> reported(Read read) {
    try {
        return Value(read());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

QString connection_text(const Connection& c) {
    const QString device = search::kChipName + QStringLiteral(" at ") + hex_text(c.address7) + QStringLiteral("h");
    switch (c.medium) {
        case Connection::Medium::printer_port:
            return device + QStringLiteral(" on printer port ") + hex_text(c.port_address) + QStringLiteral("h") +
                   polarity_text(c.data_inverted);
        case Connection::Medium::host_smbus:
            return device + QStringLiteral(" on the on-board SMBus") +
                   (c.smbus_base ? QStringLiteral(" at ") + hex_text(*c.smbus_base) + QStringLiteral("h") : QString());
        case Connection::Medium::none: break;
    }
    return QStringLiteral("No ") + search::kChipName + QStringLiteral(" chosen yet");
}

Connection current_connection() {
    const link::SharedState& s = link::shared();
    Connection c;
    if (s.device_address == 0) return c;
    if (s.comms_medium == link::kParallelPort) {
        c.medium = Connection::Medium::printer_port;
        c.address7 = uint8_t(s.device_address >> 1);
        c.port_address = uint16_t(s.port_address);
        c.data_inverted = reported<bool>([] {
            VARIANT_BOOL inverted = VARIANT_FALSE;
            link::check(link::engine()->get_DataInverted(&inverted), "DataInverted");
            return inverted != VARIANT_FALSE;
        });
    } else {
        c.medium = Connection::Medium::host_smbus;
        c.address7 = s.device_address;
        c.smbus_base = reported<uint16_t>([] { return uint16_t(link::host_smbus_base_address()); });
    }
    return c;
}

}  // namespace evalapp::mainwin
