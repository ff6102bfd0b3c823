#include "cli/connection.h"

#include "cli/failure.h"
#include "cli/numbers.h"
#include "link/device_link.h"
#include "registers/register_map.h"
#include "visual/register_access.h"

namespace evalapp::cli {

namespace {

using link::check;
using registers::reg::kCompanyId;
using registers::reg::kCompanyIdValue;

// A script has no bar to watch.
class NoProgress : public search::SearchProgress {
public:
    void start(int) override {}
    void advance(int) override {}
};

void use_host_base(std::optional<int32_t> base) {
    if (base) check(link::host_adapter()->put_SMBusBaseAddress(*base), "SMBusBaseAddress");
}

// Selects the port whose base address is `base`; the ports the machine has otherwise.
void select_port(uint16_t base) {
    const auto printer_port = link::printer_port();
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
void use_parallel_port(const LinkChoice& choice) {
    select_port(choice.port);
    const auto engine = link::engine();
    const uint8_t address8 = uint8_t(choice.address7 << 1);
    check(engine->put_BitsToStayHigh(0), "BitsToStayHigh");
    check(engine->put_RepeatedStart(VARIANT_TRUE), "RepeatedStart");
    check(engine->put_DataInverted(choice.inverted ? VARIANT_TRUE : VARIANT_FALSE), "DataInverted");
    check(engine->put_DeviceAddress(address8), "DeviceAddress");
    check(link::com_port().put_PortType(link::kPortTypeParallel), "PortType");
    int16_t port_address = 0;
    check(engine->get_PortAddress(&port_address), "PortAddress");
    link::SharedState& s = link::shared();
    s.comms_medium = link::kParallelPort;
    s.port_address = port_address;
    s.device_address = address8;
}

void use_host_smbus(const LinkChoice& choice) {
    use_host_base(choice.base);
    check(link::host_adapter()->put_DeviceAddress(choice.address7), "DeviceAddress");
    check(link::com_port().put_PortType(link::kPortTypeSmbus), "PortType");
    link::shared().comms_medium = link::kHostSmbus;
    link::shared().device_address = choice.address7;
}

// What the link is set up for now.
Connection current_connection() {
    const link::SharedState& s = link::shared();
    Connection connection;
    connection.parallel_port = s.comms_medium == link::kParallelPort;
    if (connection.parallel_port) {
        VARIANT_BOOL inverted = VARIANT_FALSE;
        check(link::engine()->get_DataInverted(&inverted), "DataInverted");
        connection.port = uint16_t(s.port_address);
        connection.inverted = inverted != VARIANT_FALSE;
        connection.address7 = uint8_t(s.device_address >> 1);
    } else {
        connection.port = uint16_t(link::host_smbus_base_address());
        connection.address7 = s.device_address;
    }
    return connection;
}

void require_tmx7410(const Connection& connection) {
    const uint8_t company_id = read_chip(kCompanyId);
    if (company_id == kCompanyIdValue) return;
    std::string hint = connection.parallel_port ? std::string("check the board and its cable, try ") +
                                                      (connection.inverted ? "--normal" : "--inverted")
                                                : std::string("check --address and --base");
    throw Failure(Exit::not_found, "no TMX7410 answers on " + describe(connection) + ": its Company ID (0x3E) reads " +
                                       hex(company_id) + ", a TMX7410's reads 0x41; " + hint +
                                       ", or let tmx7410 detect search");
}

}  // namespace

std::string describe(const Connection& c) {
    if (c.parallel_port)
        return "printer port " + hex(c.port, 3) + " (" + (c.inverted ? "inverted" : "normal") + " polarity), address " +
               hex(c.address7);
    return "the host SMBus at " + hex(c.port, 3) + ", address " + hex(c.address7);
}

ChipSearch::ChipSearch(bool parallel_port, bool smbus, std::optional<int32_t> base) {
    // The search counts a failure as "nothing found there"; a library that cannot even be
    // created is not that.
    link::com_port();
    if (smbus) use_host_base(base);
    NoProgress progress;
    search_.run_search({.parallel_port = parallel_port, .smbus = smbus}, progress);
    list_ = search_.fill_result_list();
}

Connection ChipSearch::use(int index) {
    search_.finish_search(list_.entries.at(index), index);
    return current_connection();
}

Connection connect(const LinkChoice& choice, bool require_chip) {
    switch (choice.medium) {
    case LinkChoice::Medium::parallel_port: use_parallel_port(choice); break;
    case LinkChoice::Medium::smbus: use_host_smbus(choice); break;
    case LinkChoice::Medium::first_found: {
        ChipSearch search(true, true, choice.base);
        if (search.count() == 0) {
            std::string text = "no TMX7410 found on the parallel ports or the host SMBus";
            for (const QString& cause : search.causes()) text += "\n  " + cause.toStdString();
            throw Failure(Exit::not_found, text + "\ncheck the connections, or name the chip with --port or --smbus");
        }
        return search.use(0);
    }
    }
    const Connection connection = current_connection();
    if (require_chip) require_tmx7410(connection);
    return connection;
}

uint8_t read_chip(uint8_t reg) { return visual::read_byte(reg); }

void write_chip(uint8_t reg, uint8_t value) { visual::write_byte(reg, value); }

}  // namespace evalapp::cli
