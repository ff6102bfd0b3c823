// The printer port's register objects and port selection on the wire: each row one operation
// and everything it does to the ports. Unless a row says otherwise the system claims ports (NT).
// Notation: port_log.h.

#include <gtest/gtest.h>

#include <functional>

#include "com/printer_port.h"
#include "library_fixture.h"
#include "port/port_service.h"
#include "port/port_state.h"
#include "port_log.h"
#include "smbus/smbus_protocall.h"
#include "virtual_machine.h"
#include "vela/com/object.h"

namespace {

using namespace vela::comlib;
using vela::com::ComPtr;
using vela::test::expand_log;
using vela::test::Failing;
using vela::test::LibraryOnVirtualMachine;
using vela::test::PortLog;

constexpr int kNoResult = -1;
struct Outcome {
    HRESULT hr;
    int result = kNoResult;
};
using Op = std::function<Outcome(PrinterPort&)>;

// Chooses which of the printer port's three register objects on_register fetches.
enum class Register { data, status, control };

// The register object of the printer port, through its interface.
template <class Call>
HRESULT on_register(PrinterPort& p, Register r, Call call) {
    // Each case fetches a different interface type, so call must be generic (auto&) and is
    // instantiated once per interface. Control is the default branch: any value that is neither
    // data nor status reaches the control register. The HRESULT of get_*Port is not checked before
    // reg is dereferenced.
    switch (r) {
        case Register::data: {
            ComPtr<_DataPort> reg;
            p.get_DataPort(reg.put());
            return call(*reg);
        }
        case Register::status: {
            ComPtr<_StatusPort> reg;
            p.get_StatusPort(reg.put());
            return call(*reg);
        }
        default: {
            ComPtr<_ControlPort> reg;
            p.get_ControlPort(reg.put());
            return call(*reg);
        }
    }
}

// Captures the register and value by copy, so the Op can run later, inside run(). The Outcome's
// result stays kNoResult because a let yields no value.
Op value_let(Register r, uint8_t value) {
    return [=](PrinterPort& p) { return Outcome{on_register(p, r, [&](auto& reg) { return reg.put_Value(value); })}; };
}
Op value_get(Register r) {
    return [=](PrinterPort& p) {
        // 0xEE is a sentinel for a get_Value that fails without writing. The row "the port does
        // not answer" expects exactly 0xEE.
        uint8_t value = 0xEE;
        const HRESULT hr = on_register(p, r, [&](auto& reg) { return reg.get_Value(&value); });
        return Outcome{hr, value};
    };
}

// The defaults describe the usual row: S_OK, PortClaimed clear afterwards, NT, no preparation and
// no injected failure. The initialisation is positional, so a row that sets a later field must
// spell out every field before it, as the DataPort get row does.
struct RegisterRow {
    const char* what;
    const char* topology;
    Op op;
    const char* log;
    int result = kNoResult;
    HRESULT hr = S_OK;
    bool marked = false;  // PortClaimed after the operation
    const char* os = "nt4";
    void (*prepare)(sim::World&) = nullptr;  // before the log starts
    // Passed as kind and from to fail_from on port 0. For example, {read, 1} makes the reads fail
    // from the count given as from, which gives the row "claim R!".
    Failing failing = {};
};

// Sets the data register before the log starts. A get then reads 0xA5, which the machine holds,
// rather than a value the operation itself wrote.
void data_register_A5(sim::World& w) { w.port(0).write(0, 0xA5); }
// Offset 2 is the control register, so ControlPort get reads back 0x0B, which the log shows as
// "C:B".
void control_register_B(sim::World& w) { w.port(0).write(2, 0x0B); }

class RegistersWire : public LibraryOnVirtualMachine {
protected:
    // The order matters. The machine starts first and the printer port is created on it.
    // Preparation and failure injection come next, and only then does recording begin. As a
    // result, the log holds the operation's port accesses alone.
    void run(const RegisterRow& row) {
        SCOPED_TRACE(row.what);
        start(row.topology, row.os);
        auto printer_port = vela::com::make_object<PrinterPort>();
        if (row.prepare) row.prepare(world());
        // An empty topology leaves the machine with no ports, so port(0) may only be touched when
        // at least one exists.
        if (world().port_count()) port(0).fail_from(row.failing.kind, row.failing.from);
        Outcome outcome{E_UNEXPECTED};
        std::string log;
        {
            PortLog recorder(world());
            outcome = row.op(*printer_port);
            log = recorder.text();
        }
        EXPECT_EQ(log, expand_log(row.log));
        EXPECT_EQ(outcome.result, row.result);
        EXPECT_EQ(outcome.hr, row.hr);
        // The claim mark is checked after the operation. Only the row whose read fails is expected
        // to leave it set, even though that row also releases nothing.
        EXPECT_EQ(port_state().PortClaimed, row.marked);
    }
};

TEST_F(RegistersWire, EveryValueAccessOnThePort) {
    const char* const kBoard = "port 0x378 board";
    // In the busy rows the claim is refused, yet a release still follows and a get yields 0. With
    // no port at all, nothing is logged and a get also yields 0.
    const RegisterRow rows[] = {
        {"DataPort let", kBoard, value_let(Register::data, 0x5A), "claim W5A release"},
        {"DataPort get", kBoard, value_get(Register::data), "claim D:A5 release", 0xA5, S_OK, false, "nt4",
         data_register_A5},
        {"StatusPort let", kBoard, value_let(Register::status, 0x12), "claim S=12 release"},
        {"StatusPort get: SDA low at power-up reads bit 4 set", kBoard, value_get(Register::status),
         "claim R:7F release", 0x7F},
        {"ControlPort let", kBoard, value_let(Register::control, 0x04), "claim C=4 release"},
        {"ControlPort get", kBoard, value_get(Register::control), "claim C:B release", 0x0B, S_OK, false, "nt4",
         control_register_B},
        {"ControlPort let without claims", kBoard, value_let(Register::control, 0x04), "C=4", kNoResult, S_OK, false,
         "98se"},
        {"StatusPort get, claim refused: released all the same", "port 0x378 board busy", value_get(Register::status),
         "refused release", 0},
        {"DataPort let, claim refused: released all the same", "port 0x378 board busy",
         value_let(Register::data, 0x5A), "refused release"},
        {"StatusPort get, no port detected", "", value_get(Register::status), "", 0},
        {"StatusPort get, the port does not answer", kBoard, value_get(Register::status), "claim R!", 0xEE,
         CTL_E_DEVICEIOERROR, true, "nt4", nullptr, {sim::PortAccess::read, 1}},
    };
    for (const RegisterRow& row : rows) run(row);
}

// Selecting a port; a status read afterwards shows which port the selection reaches.
struct SelectionRow {
    const char* what;
    const char* topology;  // when the printer port is created
    const char* later;     // the machine's ports after that (null: as they were)
    Op op;
    // The value the operation yields. This is a count for ports_detected and kNoResult for the
    // lets.
    int result;
    // The index and address read back after the operation, checked against get_PortAddressIndex
    // and get_PortAddress.
    uint8_t index;
    int16_t address;
    const char* log;  // of the status read after the operation
};

Op index_let(uint8_t index) {
    return [=](PrinterPort& p) { return Outcome{p.put_PortAddressIndex(index)}; };
}
Op address_let(int16_t address) {
    return [=](PrinterPort& p) { return Outcome{p.put_PortAddress(address)}; };
}
// Puts the count of detected ports into result, so a row can compare it with the ports the machine
// has at that moment.
Op ports_detected() {
    return [](PrinterPort& p) {
        uint8_t count = 0;
        const HRESULT hr = p.get_PrinterPortsDetected(&count);
        return Outcome{hr, count};
    };
}

class SelectionWire : public LibraryOnVirtualMachine {
protected:
    void run(const SelectionRow& row) {
        SCOPED_TRACE(row.what);
        start(row.topology, "nt4");
        auto printer_port = vela::com::make_object<PrinterPort>();
        // When later is set, the machine is swapped after the printer port is created. The
        // operation then meets ports that the object did not see at creation, and the status read
        // is logged on that new machine.
        sim::World& machine = row.later ? vela::test::use_virtual_machine(row.later) : world();
        const Outcome outcome = row.op(*printer_port);
        // Every selection row expects S_OK, including an index beyond the last port.
        EXPECT_EQ(outcome.hr, S_OK);
        EXPECT_EQ(outcome.result, row.result);
        // The sentinels 0xEE and -1 make a getter that writes nothing show up as a mismatch.
        uint8_t index = 0xEE;
        int16_t address = -1;
        printer_port->get_PortAddressIndex(&index);
        printer_port->get_PortAddress(&address);
        EXPECT_EQ(index, row.index);
        EXPECT_EQ(address, row.address);
        // Recording starts after the getters, so the log holds only the status read. That read's
        // outcome is ignored; only its accesses are compared.
        PortLog recorder(machine);
        value_get(Register::status)(*printer_port);
        EXPECT_EQ(recorder.text(), expand_log(row.log));
    }
};

TEST_F(SelectionWire, ByIndexAndByAddress) {
    // Port index 0 is at 0x378, with the board. Index 1 is at 0x278.
    const char* const kTwoPorts = "port 0x378 board; port 0x278";
    // Here is the fourth row traced through. The new machine has ports at 0x3BC and 0x278. 0x2BC
    // matches neither, so index 0 is kept, and its address reads 0x3BC, which is port 0's address
    // on the new machine.
    const SelectionRow rows[] = {
        {"index 1 is the second port",
         kTwoPorts, nullptr, index_let(1), kNoResult, 1, 0x278, "@278 claim R:7F release"},
        {"index 2 of two ports is beyond them: kept, the address unchanged",
         kTwoPorts, nullptr, index_let(2), kNoResult,
         2, 0x378, ""},  // port number 3 is no port's: nothing reaches a port
        {"an address of a detected port selects it", kTwoPorts, nullptr, address_let(0x278), kNoResult, 1, 0x278,
         "@278 claim R:7F release"},
        {"an address of no port keeps the selection, its address read afresh", kTwoPorts,
         "port 0x3BC board; port 0x278", address_let(0x2BC), kNoResult, 0, 0x3BC, "claim R:7F release"},
        {"an address let counts the ports afresh", "", kTwoPorts, address_let(0x278), kNoResult, 1, 0x278,
         "@278 claim R:7F release"},
        {"PrinterPortsDetected counts the ports now", kTwoPorts, "port 0x378 board; port 0x278; port 0x3BC",
         ports_detected(), 3, 0, 0x378, "claim R:7F release"},
    };
    for (const SelectionRow& row : rows) run(row);
}

// Two ports listed at one address: the lower port number is taken.
TEST_F(SelectionWire, FirstOfTwoPortsAtOneAddress) {
    start();
    // Switches to the port service that lists both of its ports at 0x378. The inventory is then
    // taken again, so the library sees two ports at one address.
    rebind_port_service("libparport2k_twin.so");
    take_port_inventory();
    auto printer_port = vela::com::make_object<PrinterPort>();
    ASSERT_EQ(printer_port->put_PortAddressIndex(1), S_OK);
    // Selects by address in two ways: through the printer port, and through a separate
    // SMBusProtocall object. Both are checked through the index of the printer port, so each must
    // reach the shared port state.
    for (const Op& select : {address_let(0x378), Op([](PrinterPort&) {
                                 SMBusProtocall().put_PortAddress(0x378);
                                 return Outcome{S_OK};
                             })}) {
        // Resets the shared index to the second port before each selection. Each way then has to
        // move it back to 0 by itself.
        port_state().PortAddressIndex = 1;
        EXPECT_EQ(select(*printer_port).hr, S_OK);
        uint8_t index = 0xEE;
        printer_port->get_PortAddressIndex(&index);
        EXPECT_EQ(index, 0);
    }
}

}  // namespace
