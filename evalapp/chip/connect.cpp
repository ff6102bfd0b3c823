#include "chip/connect.h"

#include "chip/acknowledge.h"
#include "chip/bus_choice.h"
#include "chip/failure.h"
#include "chip/link_description.h"
#include "chip/link_error.h"
#include "chip/no_answer.h"
#include "chip/numbers.h"
#include "chip/register_map.h"

namespace evalapp::chip {

namespace {

using reg::kCompanyId;
using reg::kCompanyIdValue;

std::string text(std::string_view words) { return std::string(words); }

// Nobody watches a bar here.
class NoProgress : public SearchProgress {
public:
    void start(int) override {}
    void advance(int) override {}
};

void use_host_base(Library& library, std::optional<int32_t> base) {
    if (base) check(library.host_adapter()->put_SMBusBaseAddress(*base), "SMBusBaseAddress");
}

// Selects the port whose base address is `base`; the ports the machine has otherwise.
void select_port(Library& library, uint16_t base, const Wording& w) {
    const auto printer_port = library.printer_port();
    uint8_t count = 0;
    check(printer_port->get_PrinterPortsDetected(&count), "PrinterPortsDetected");
    std::string bases;
    for (uint8_t index = 0; index < count; ++index) {
        int16_t address = 0;
        check(printer_port->put_PortAddressIndex(index), "PortAddressIndex");
        check(printer_port->get_PortAddress(&address), "PortAddress");
        if (uint16_t(address) == base) return;
        bases += (bases.empty() ? "" : ", ") + hex(uint16_t(address), 3);
    }
    throw Failure(FailureKind::not_found, "no parallel port at " + hex(base, 3) + "; " +
                                              (bases.empty() ? "this machine has none" : "this machine has " + bases) +
                                              " (" + text(w.detect) + " searches them all)");
}

// The engine as the search leaves it, then the board's polarity and the chip's address.
Link use_parallel_port(Library& library, const LinkChoice& choice, const Wording& w) {
    select_port(library, choice.port, w);
    const auto engine = library.engine();
    const uint8_t address8 = uint8_t(choice.address7 << 1);
    check(engine->put_BitsToStayHigh(0), "BitsToStayHigh");
    check(engine->put_RepeatedStart(VARIANT_TRUE), "RepeatedStart");
    check(engine->put_DataInverted(choice.inverted ? VARIANT_TRUE : VARIANT_FALSE), "DataInverted");
    check(engine->put_DeviceAddress(address8), "DeviceAddress");
    check(library.root().put_PortType(kPortTypeParallel), "PortType");
    int16_t port_address = 0;
    check(engine->get_PortAddress(&port_address), "PortAddress");
    return {.medium = Medium::printer_port,
            .port_address = port_address,
            .device_address = address8,
            .data_inverted = choice.inverted};
}

Link use_host_smbus(Library& library, const LinkChoice& choice) {
    use_host_base(library, choice.base);
    check(library.host_adapter()->put_DeviceAddress(choice.address7), "DeviceAddress");
    check(library.root().put_PortType(kPortTypeSmbus), "PortType");
    return {.medium = Medium::host_smbus, .device_address = choice.address7};
}

Link use_adapter(Library& library, const LinkChoice& choice, const Wording& w) {
    const Adapter adapter = find_bus(list_adapters(library), choice.bus, w);
    check(library.i2c_bus()->put_BusNumber(adapter.number), "BusNumber");
    check(library.root().put_PortType(kPortTypeI2cAdapter), "PortType");
    return {.medium = Medium::i2c_adapter, .device_address = choice.address7, .adapter = adapter};
}

// From here on a transfer the chip does not acknowledge fails, instead of reading as 0xFF: no
// value the chip did not send is ever reported. The host SMBus fails such transfers anyway.
std::unique_ptr<Chip> insisting_on_acknowledge(std::unique_ptr<Chip> chip) {
    if (chip->link().on_printer_port()) require_acknowledge(chip->library(), true);
    return chip;
}

void require_tmx7410(Chip& chip, const Wording& w) {
    const LinkDescription where = describe(chip);
    const std::string detect = ", or let " + text(w.detect) + " search";
    uint8_t company_id = 0;
    try {
        company_id = chip.read(kCompanyId);
    } catch (const LinkError& error) {
        if (!nobody_answered(error)) throw;
        throw Failure(FailureKind::not_found, "no TMX7410 answers on " + plain_text(where) + ": " + error.reason() +
                                                  "; check " + text(w.address) + " and " +
                                                  text(where.medium == Medium::i2c_adapter ? w.bus : w.base) + detect);
    }
    if (company_id == kCompanyIdValue) return;
    const std::string hint =
        where.medium == Medium::printer_port
            ? "check the board and its cable, try " + text(where.inverted.value_or(false) ? w.normal : w.inverted)
        : where.medium == Medium::i2c_adapter
            ? "check the wiring to the adapter, " + text(w.address) + " and " + text(w.bus)
            : "check " + text(w.address) + " and " + text(w.base);
    throw Failure(FailureKind::not_found, "no TMX7410 answers on " + plain_text(where) + ": its Company ID (" + hex(kCompanyId) +
                                              ") reads " + hex(company_id) + ", a TMX7410's reads " +
                                              hex(kCompanyIdValue) + "; " + hint + detect);
}

}  // namespace

ChipSearch::ChipSearch(Library library, const SearchMedia& media, std::optional<int32_t> base)
    : search_(std::move(library)) {
    // The search counts a failure as "nothing found there"; a library that cannot even be
    // created is not that.
    search_.library().root();
    if (media.smbus) use_host_base(search_.library(), base);
    NoProgress progress;
    search_.run_search(media, progress);
    list_ = search_.fill_result_list();
}

std::unique_ptr<Chip> ChipSearch::use(int index) {
    const Link link = search_.finish_search(list_.entries.at(index), index);
    return std::make_unique<Chip>(search_.library(), link);
}

std::unique_ptr<Chip> connect(const LinkChoice& choice, const Wording& w, bool require_chip) {
    Library library;
    Link link;
    switch (choice.medium) {
    case LinkChoice::Medium::parallel_port: link = use_parallel_port(library, choice, w); break;
    case LinkChoice::Medium::smbus: link = use_host_smbus(library, choice); break;
    case LinkChoice::Medium::adapter: link = use_adapter(library, choice, w); break;
    case LinkChoice::Medium::first_found: {
        ChipSearch search(library, {.parallel_port = true, .smbus = true, .usb = true}, choice.base);
        if (search.count() == 0) {
            std::string found = "no TMX7410 found on the parallel ports, the host SMBus or the other I2C adapters";
            for (const QString& cause : search.causes()) found += "\n  " + cause.toStdString();
            throw Failure(FailureKind::not_found, found + "\ncheck the connections, or name the chip with " +
                                                      text(w.port) + ", " + text(w.smbus) + " or " + text(w.bus));
        }
        return insisting_on_acknowledge(search.use(0));
    }
    }
    auto chip = std::make_unique<Chip>(library, link);
    if (require_chip) require_tmx7410(*chip, w);
    return insisting_on_acknowledge(std::move(chip));
}

}  // namespace evalapp::chip
