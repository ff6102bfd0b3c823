/*
 * Configures a chip library for the link a LinkChoice names and returns the chip object every verb
 * uses. connect picks by medium: a printer port is selected by its base and the engine is set up
 * for its polarity and address, the host SMBus gets its base and the 7-bit address, and an adapter
 * is found by find_bus. With first_found, a ChipSearch over all media takes its first find
 * instead. For an explicit choice, require_tmx7410 then reads the Company ID, and only after that
 * does insisting_on_acknowledge make a printer port fail unacknowledged transfers. describe and
 * connection_of turn a link into the text the Failures use.
 */
#include "cli/connection.h"

#include "cli/bus.h"
#include "cli/failure.h"
#include "cli/numbers.h"
#include "chip/acknowledge.h"
#include "chip/link_error.h"
#include "chip/register_map.h"

namespace evalapp::cli {

namespace {

using chip::check;
using chip::reg::kCompanyId;
using chip::reg::kCompanyIdValue;

// A script has no bar to watch.
class NoProgress : public chip::SearchProgress {
public:
    void start(int) override {}
    void advance(int) override {}
};

// Without a base the library keeps whatever host base it already holds.
void use_host_base(chip::Library& library, std::optional<int32_t> base) {
    if (base) check(library.host_adapter()->put_SMBusBaseAddress(*base), "SMBusBaseAddress");
}

// Selects the port whose base address is `base`; the ports the machine has otherwise.
void select_port(chip::Library& library, uint16_t base) {
    // Each port's address is read by first putting its index, so the two calls must stay in this
    // order. Returning on a match leaves that index selected, which is how the port gets chosen.
    // The signed address is compared as unsigned so that bases above 0x7FFF still match.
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
    throw Failure(Exit::not_found, "no parallel port at " + hex(base, 3) + "; " +
                                       (bases.empty() ? "this machine has none" : "this machine has " + bases) +
                                       " (tmx7410 detect searches them all)");
}

// The engine as the search leaves it, then the board's polarity and the chip's address.
chip::Link use_parallel_port(chip::Library& library, const LinkChoice& choice) {
    select_port(library, choice.port);
    const auto engine = library.engine();
    // The engine takes the 8-bit form of the address: 0x2E becomes 0x5C.
    const uint8_t address8 = uint8_t(choice.address7 << 1);
    check(engine->put_BitsToStayHigh(0), "BitsToStayHigh");
    check(engine->put_RepeatedStart(VARIANT_TRUE), "RepeatedStart");
    check(engine->put_DataInverted(choice.inverted ? VARIANT_TRUE : VARIANT_FALSE), "DataInverted");
    check(engine->put_DeviceAddress(address8), "DeviceAddress");
    // The port type is set only after the engine is configured, and the port address is then read
    // back from the engine rather than copied from the choice.
    check(library.root().put_PortType(chip::kPortTypeParallel), "PortType");
    int16_t port_address = 0;
    check(engine->get_PortAddress(&port_address), "PortAddress");
    return {.medium = chip::Medium::printer_port,
            .port_address = port_address,
            .device_address = address8,
            .data_inverted = choice.inverted};
}

chip::Link use_host_smbus(chip::Library& library, const LinkChoice& choice) {
    use_host_base(library, choice.base);
    // Unlike the engine, the host adapter is given the 7-bit address unchanged.
    check(library.host_adapter()->put_DeviceAddress(choice.address7), "DeviceAddress");
    check(library.root().put_PortType(chip::kPortTypeSmbus), "PortType");
    return {.medium = chip::Medium::host_smbus, .device_address = choice.address7};
}

chip::Link use_adapter(chip::Library& library, const LinkChoice& choice) {
    // The adapters are listed afresh; find_bus throws when the text matches none or several.
    const chip::Adapter adapter = find_bus(chip::list_adapters(library), choice.bus);
    check(library.i2c_bus()->put_BusNumber(adapter.number), "BusNumber");
    check(library.root().put_PortType(chip::kPortTypeI2cAdapter), "PortType");
    return {.medium = chip::Medium::i2c_adapter, .device_address = choice.address7, .adapter = adapter};
}

// From here on a transfer the chip does not acknowledge fails, instead of reading as 0xFF: a
// verb never reports a value the chip did not send. The host SMBus fails such transfers anyway.
std::unique_ptr<chip::Chip> insisting_on_acknowledge(std::unique_ptr<chip::Chip> chip) {
    if (chip->link().on_printer_port()) chip::require_acknowledge(chip->library(), true);
    return chip;
}

// The host SMBus and the adapters fail a transfer nobody acknowledged ("no device answered");
// the board's engine, not yet insisting on an acknowledge, reads 0xFF instead.
bool nobody_answered(const chip::LinkError& error) {
    // Only these two wordings count as nobody answering; the caller rethrows any other LinkError
    // unchanged.
    return error.reason().find("no device answered") != std::string::npos ||
           error.reason().find("no acknowledge") != std::string::npos;
}

void require_tmx7410(chip::Chip& chip) {
    // Taken before the read so that both messages can describe the link whatever the read does.
    const Connection connection = connection_of(chip);
    uint8_t company_id = 0;
    try {
        company_id = chip.read(kCompanyId);
    } catch (const chip::LinkError& error) {
        if (!nobody_answered(error)) throw;
        throw Failure(Exit::not_found, "no TMX7410 answers on " + describe(connection) + ": " + error.reason() +
                                           "; check --address" + (connection.adapter ? " and --bus" : " and --base") +
                                           ", or let tmx7410 detect search");
    }
    if (company_id == kCompanyIdValue) return;
    // The hint depends on the medium: a printer port suggests the opposite polarity flag to the
    // one in use, an adapter suggests the wiring and --bus, and the host SMBus suggests --base.
    std::string hint = connection.parallel_port ? std::string("check the board and its cable, try ") +
                                                      (connection.inverted ? "--normal" : "--inverted")
                       : connection.adapter ? std::string("check the wiring to the adapter, --address and --bus")
                                            : std::string("check --address and --base");
    throw Failure(Exit::not_found, "no TMX7410 answers on " + describe(connection) + ": its Company ID (0x3E) reads " +
                                       hex(company_id) + ", a TMX7410's reads 0x41; " + hint +
                                       ", or let tmx7410 detect search");
}

}  // namespace

std::string describe(const Connection& c) {
    // An adapter is checked first; otherwise parallel_port tells a printer port from the host
    // SMBus, whose base is shown from port.
    if (c.adapter)
        return chip::adapter_text(c.adapter->number, c.adapter->name, c.adapter->kind).toStdString() + ", address " +
               hex(c.address7);
    if (c.parallel_port)
        return "printer port " + hex(c.port, 3) + " (" + (c.inverted ? "inverted" : "normal") + " polarity), address " +
               hex(c.address7);
    return "the host SMBus at " + hex(c.port, 3) + ", address " + hex(c.address7);
}

Connection connection_of(chip::Chip& chip) {
    const chip::Link& link = chip.link();
    Connection connection;
    // The polarity is taken from the engine as it stands now, not from the link, and the host base
    // is taken from the library.
    connection.parallel_port = link.on_printer_port();
    connection.address7 = link.address7();
    if (connection.parallel_port) {
        VARIANT_BOOL inverted = VARIANT_FALSE;
        check(chip.library().engine()->get_DataInverted(&inverted), "DataInverted");
        connection.port = uint16_t(link.port_address);
        connection.inverted = inverted != VARIANT_FALSE;
    } else if (link.medium == chip::Medium::i2c_adapter) {
        connection.adapter = link.adapter;
    } else {
        connection.port = uint16_t(chip.library().host_smbus_base_address());
    }
    return connection;
}

ChipSearch::ChipSearch(chip::Library library, const chip::SearchMedia& media, std::optional<int32_t> base)
    : search_(std::move(library)) {
    // The search counts a failure as "nothing found there"; a library that cannot even be
    // created is not that.
    search_.library().root();
    // The base is set before the search, and only when the SMBus is among the media searched.
    if (media.smbus) use_host_base(search_.library(), base);
    NoProgress progress;
    search_.run_search(media, progress);
    list_ = search_.fill_result_list();
}

std::unique_ptr<chip::Chip> ChipSearch::use(int index) {
    // at() throws std::out_of_range for any index not below count().
    const chip::Link link = search_.finish_search(list_.entries.at(index), index);
    return std::make_unique<chip::Chip>(search_.library(), link);
}

std::unique_ptr<chip::Chip> connect(const LinkChoice& choice, bool require_chip) {
    chip::Library library;
    chip::Link link;
    switch (choice.medium) {
    case LinkChoice::Medium::parallel_port: link = use_parallel_port(library, choice); break;
    case LinkChoice::Medium::smbus: link = use_host_smbus(library, choice); break;
    case LinkChoice::Medium::adapter: link = use_adapter(library, choice); break;
    case LinkChoice::Medium::first_found: {
        // A search over all three media; what it finds is already a chip, so no Company ID check
        // follows on this path.
        ChipSearch search(library, {.parallel_port = true, .smbus = true, .usb = true}, choice.base);
        if (search.count() == 0) {
            std::string text = "no TMX7410 found on the parallel ports, the host SMBus or the other I2C adapters";
            for (const QString& cause : search.causes()) text += "\n  " + cause.toStdString();
            throw Failure(Exit::not_found, text + "\ncheck the connections, or name the chip with --port, --smbus or --bus");
        }
        return insisting_on_acknowledge(search.use(0));
    }
    }
    auto chip = std::make_unique<chip::Chip>(library, link);
    // The check runs before insisting_on_acknowledge, so on a printer port an absent chip is still
    // reported through its Company ID rather than as a failed transfer.
    if (require_chip) require_tmx7410(*chip);
    return insisting_on_acknowledge(std::move(chip));
}

}  // namespace evalapp::cli
