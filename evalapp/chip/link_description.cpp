/*
 * Records where a chip is from its Link, and for a chip on the host SMBus also the controller's
 * base the library reports. The record is then worded for each audience: plain text for the tool
 * and Python, the program's title or short link text, detect's fields and line, and the chip's
 * name. Each renderer branches on the medium, and the host SMBus is handled after the switch.
 */
#include "chip/link_description.h"

#include <cstdio>
#include <exception>

#include "chip/numbers.h"
#include "chip/search_texts.h"

namespace evalapp::chip {

namespace {

// What the library cannot say stays unknown.
template <class Value, class Read>
std::optional<Value> reported(Read read) {
    // Any std::exception from the read leaves the value unknown instead of failing the
    // description.
    try {
        return Value(read());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// `full` adds the board's polarity, when known, and the host base, when reported; link_text leaves
// both out.
QString program_text(const LinkDescription& where, bool full) {
    const QString device = kChipName + QStringLiteral(" at ") + hex_text(where.address7) + QStringLiteral("h");
    // host_smbus breaks out so that it shares the text after the switch.
    switch (where.medium) {
    case Medium::printer_port: {
        QString text = device + QStringLiteral(" on printer port ") + hex_text(where.port) + QStringLiteral("h");
        if (full && where.inverted) text += *where.inverted ? QStringLiteral(", inverted") : QStringLiteral(", non-inverted");
        return text;
    }
    case Medium::i2c_adapter:
        return device + QStringLiteral(" on ") + adapter_text(where.adapter.number, where.adapter.name, where.adapter.kind);
    case Medium::host_smbus: break;
    }
    QString text = device + QStringLiteral(" on the on-board SMBus");
    if (full && where.host_base) text += QStringLiteral(" at ") + hex_text(*where.host_base) + QStringLiteral("h");
    return text;
}

}  // namespace

LinkDescription describe(const Link& link) {
    // Only the fields of the link's own medium are filled; the others keep their defaults.
    LinkDescription where{.medium = link.medium, .address7 = link.address7()};
    if (link.on_printer_port()) {
        where.port = uint16_t(link.port_address);
        where.inverted = link.data_inverted;
    } else if (link.medium == Medium::i2c_adapter) {
        where.adapter = link.adapter;
    }
    return where;
}

LinkDescription describe(Chip& chip) {
    LinkDescription where = describe(chip.link());
    if (where.medium == Medium::host_smbus)
        where.host_base = reported<uint16_t>([&] { return chip.library().host_smbus_base_address(); });
    return where;
}

std::string plain_text(const LinkDescription& where) {
    const std::string address = ", address " + hex(where.address7);
    switch (where.medium) {
    case Medium::printer_port: {
        // An unrecorded polarity reads "unknown" here.
        const std::string polarity = !where.inverted ? "unknown" : *where.inverted ? "inverted" : "normal";
        return "printer port " + hex(where.port, 3) + " (" + polarity + " polarity)" + address;
    }
    case Medium::i2c_adapter:
        return adapter_text(where.adapter.number, where.adapter.name, where.adapter.kind).toStdString() + address;
    case Medium::host_smbus: break;
    }
    // For example "the host SMBus at 0xB00, address 0x2E"; without a base, "the host SMBus,
    // address 0x2E".
    return "the host SMBus" + (where.host_base ? " at " + hex(*where.host_base, 3) : std::string()) + address;
}

QString title_text(const LinkDescription& where) { return program_text(where, true); }

QString link_text(const Link& link) { return program_text(describe(link), false); }

std::string_view medium_name(Medium medium) {
    switch (medium) {
    case Medium::printer_port: return "parallel";
    case Medium::i2c_adapter: return "i2c";
    case Medium::host_smbus: break;
    }
    return "smbus";
}

int32_t detect_port(const LinkDescription& where) {
    switch (where.medium) {
    case Medium::printer_port: return where.port;
    case Medium::i2c_adapter: return where.adapter.number;
    case Medium::host_smbus: break;
    }
    // An unreported host base is given as 0.
    return where.host_base.value_or(0);
}

std::optional<std::string_view> polarity_name(const LinkDescription& where) {
    if (where.medium != Medium::printer_port) return std::nullopt;
    // Unlike plain_text, an unknown polarity is given as "normal" here.
    return where.inverted.value_or(false) ? "inverted" : "normal";
}

std::string detect_line(const LinkDescription& where, uint8_t revision) {
    std::string line(medium_name(where.medium));
    // The adapter's number is decimal ("i2c 7"), the other ports hex ("parallel 0x378").
    if (where.medium == Medium::i2c_adapter) line += ' ' + std::to_string(detect_port(where));
    else line += ' ' + hex(uint32_t(detect_port(where)), 3);
    line += ' ' + std::string(polarity_name(where).value_or("-"));
    return line + ' ' + hex(where.address7) + ' ' + hex(revision);
}

std::string chip_name(const LinkDescription& where) {
    const bool adapter = where.medium == Medium::i2c_adapter;
    char text[64];
    // Adapters keep a decimal number and other ports a lower-case hex one, so port 0x378 gives
    // "tmx7410-parallel-378-2e" and adapter 7 gives "tmx7410-i2c-7-2e".
    std::snprintf(text, sizeof text, adapter ? "tmx7410-%s-%d-%02x" : "tmx7410-%s-%x-%02x",
                  std::string(medium_name(where.medium)).c_str(), unsigned(detect_port(where)), where.address7);
    return text;
}

}  // namespace evalapp::chip
