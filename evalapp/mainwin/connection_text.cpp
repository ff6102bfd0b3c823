#include "mainwin/connection_text.h"

#include <exception>

#include "chip/chip.h"
#include "chip/search_texts.h"

namespace evalapp::mainwin {

namespace {

using chip::hex_text;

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
    const QString device = chip::kChipName + QStringLiteral(" at ") + hex_text(c.address7) + QStringLiteral("h");
    switch (c.medium) {
        case Connection::Medium::printer_port:
            return device + QStringLiteral(" on printer port ") + hex_text(c.port_address) + QStringLiteral("h") +
                   polarity_text(c.data_inverted);
        case Connection::Medium::host_smbus:
            return device + QStringLiteral(" on the on-board SMBus") +
                   (c.smbus_base ? QStringLiteral(" at ") + hex_text(*c.smbus_base) + QStringLiteral("h") : QString());
        case Connection::Medium::i2c_adapter: return device + QStringLiteral(" on ") + c.adapter;
        case Connection::Medium::none: break;
    }
    return QStringLiteral("No ") + chip::kChipName + QStringLiteral(" chosen yet");
}

Connection connection_of(chip::Chip& chip) {
    const chip::Link& link = chip.link();
    Connection c;
    if (link.device_address == 0) return c;  // the wizard's Finish could not set it up
    c.address7 = link.address7();
    if (link.on_printer_port()) {
        c.medium = Connection::Medium::printer_port;
        c.port_address = uint16_t(link.port_address);
        c.data_inverted = link.data_inverted;
    } else if (link.medium == chip::Medium::i2c_adapter) {
        c.medium = Connection::Medium::i2c_adapter;
        c.adapter = chip::adapter_text(link.adapter.number, link.adapter.name, link.adapter.kind);
    } else {
        c.medium = Connection::Medium::host_smbus;
        c.smbus_base = reported<uint16_t>([&] { return uint16_t(chip.library().host_smbus_base_address()); });
    }
    return c;
}

}  // namespace evalapp::mainwin
