/*
 * Reads the library's I2C adapter list into Adapter values. list_adapters asks the bus for its
 * count, then builds one Adapter per index through adapter_at, which makes four calls: number,
 * kind, functionality and name. A failing call ends the listing with an exception through check,
 * so callers get no partial list. other_adapters keeps every kind except the chipset's, and
 * adapter_text formats one adapter for the user.
 */
#include "chip/adapters.h"

#include "chip/link_error.h"
#include "vela/com/bstr.h"

namespace evalapp::chip {

namespace {

std::string name_at(_I2CBus& bus, int16_t index) {
    BSTR name = nullptr;
    check(bus.AdapterName(index, &name), "AdapterName");
    const vela::com::UniqueBstr owned(name);
    return vela::com::to_utf8(owned.get());
}

Adapter adapter_at(_I2CBus& bus, int16_t index) {
    Adapter adapter;
    int16_t kind = 0;
    check(bus.AdapterNumber(index, &adapter.number), "AdapterNumber");
    check(bus.AdapterKind(index, &kind), "AdapterKind");
    check(bus.AdapterFunctionality(index, &adapter.functionality), "AdapterFunctionality");
    adapter.kind = Adapter::Kind(kind);
    adapter.name = name_at(bus, index);
    return adapter;
}

}  // namespace

std::vector<Adapter> list_adapters(Library& library) {
    const auto bus = library.i2c_bus();
    int16_t count = 0;
    check(bus->get_AdapterCount(&count), "AdapterCount");
    std::vector<Adapter> adapters;
    for (int16_t index = 0; index < count; ++index) adapters.push_back(adapter_at(*bus, index));
    return adapters;
}

std::vector<Adapter> other_adapters(Library& library) {
    std::vector<Adapter> others;
    for (Adapter& adapter : list_adapters(library))
        if (adapter.kind != Adapter::Kind::chipset) others.push_back(std::move(adapter));
    return others;
}

QString adapter_text(int32_t number, const std::string& name, Adapter::Kind kind) {
    // Example: 7, "bridge" and usb give "i2c-7, bridge USB-I2C"; any other kind adds no suffix.
    return QStringLiteral("i2c-") + QString::number(number) + QStringLiteral(", ") + QString::fromStdString(name) +
           (kind == Adapter::Kind::usb ? QStringLiteral(" USB-I2C") : QString());
}

}  // namespace evalapp::chip
