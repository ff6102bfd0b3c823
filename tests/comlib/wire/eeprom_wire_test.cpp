// The board EEPROM driver on the wire: each row one operation and everything it does to the
// port, written out from the driver's bus routines. Codes not inverted: BothHigh 3, DataLow 1,
// BothLow 0, ClockLow 2; inverted (a new driver's): 0, 2, 3, 1. Unless a row says otherwise the
// system claims ports (NT), the board is inverted, DeviceAddress is 0xA0, every bit wait is one
// pass of the message loop and the frame wait two. Notation: port_log.h.

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

#include "com/eeprom_object.h"
#include "library_fixture.h"
#include "port/port_state.h"
#include "port_log.h"
#include "sim/board.h"
#include "sim/eeprom.h"
#include "smbus/smbus_protocall.h"
#include "vela/com/object.h"

namespace {

using namespace vela::comlib;
using vela::test::expand_log;
using vela::test::Failing;
using vela::test::LibraryOnVirtualMachine;
using vela::test::PortLog;

// The result for operations that report no value. Rows that expect none keep this default.
constexpr int kNoResult = -1;
// What one operation gave back: its HRESULT and, where it has an output, that output widened to
// int.
struct Outcome {
    HRESULT hr;
    int result = kNoResult;
};
using Op = std::function<Outcome(EEPROM&)>;

// Per-row settings. A row's designated initializers replace only the fields they name, so every
// row starts from the header's defaults.
struct Settings {
    const char* os = "nt4";
    const char* topology = "port 0x378 board=inverted eeprom";
    std::optional<VARIANT_BOOL> data_inverted = std::nullopt;  // none: a new driver's codes
    uint8_t device = 0xA0;
    uint8_t held = 0;  // BitsToStayHigh, let beforehand
    // With relative delays, this is the number of message-loop passes per bit wait. Zero or a
    // negative value waits none, as the -2 row shows.
    int16_t delay = 1;
    // Counted in passes and rounded up: 2.5 gives three dots in its row.
    float frame_delay = 2.0f;
    void (*prepare)(EEPROM&, sim::World&) = nullptr;  // runs last, before the log starts
    // Handed to the port's fail_from. {read, 2} fails from the second read on and {write, 5} from
    // the fifth write on, as the rows show.
    Failing failing = {};
};

// One operation: its settings, the expected port log in port_log.h notation, and the expected
// result, HRESULT and claim mark.
struct Row {
    const char* what;
    Settings setup;
    Op op;
    const char* log;
    int result = kNoResult;
    // The defaults describe an operation that completes and releases its claim.
    HRESULT hr = S_OK;
    bool marked = false;  // PortClaimed after the operation
};

// Each helper wraps one EEPROM method as an Op and captures its arguments by value, so the row
// table can hold it.
Op write_byte(uint8_t high, uint8_t low, uint8_t data) {
    return [=](EEPROM& e) { return Outcome{e.WriteByte(high, low, data)}; };
}
Op read_byte(uint8_t high, uint8_t low) {
    return [=](EEPROM& e) {
        // Preset so that a ReadByte that never writes its output would show 0xEE rather than a
        // plausible byte.
        uint8_t value = 0xEE;
        const HRESULT hr = e.ReadByte(high, low, &value);
        return Outcome{hr, value};
    };
}
// The command goes out before the two address bytes, as 0x80 does in the PageErase row.
Op page_erase(uint8_t command, uint8_t high, uint8_t low) {
    return [=](EEPROM& e) {
        // 7 is neither VARIANT_TRUE nor VARIANT_FALSE, so an expected VARIANT_FALSE, even in the
        // refused row, proves PageErase wrote the flag.
        VARIANT_BOOL erased = VARIANT_BOOL(7);
        const HRESULT hr = e.PageErase(command, high, low, &erased);
        return Outcome{hr, erased};
    };
}
// SetEEPROMAddress sends a 0x00 byte ahead of high and low and ends with a nack. SetAddress sends
// high and low alone, each acknowledged.
Op set_eeprom_address(uint8_t high, uint8_t low) {
    return [=](EEPROM& e) { return Outcome{e.SetEEPROMAddress(high, low)}; };
}
Op set_address(uint8_t high, uint8_t low) {
    return [=](EEPROM& e) { return Outcome{e.SetAddress(high, low)}; };
}
Op block_write(uint8_t high, uint8_t low, std::initializer_list<uint8_t> bytes) {
    // The bytes are copied into a vector when captured, because an initializer_list's backing
    // array doesn't outlive the call.
    return [=, data = std::vector<uint8_t>(bytes)](EEPROM& e) {
        VARIANT v;
        VariantInit(&v);
        // Builds a zero-based VT_UI1 SAFEARRAY of the bytes and passes their count by reference.
        // VariantClear frees the array once BlockWrite returns.
        v.vt = VT_ARRAY | VT_UI1;
        v.parray = SafeArrayCreateVector(VT_UI1, 0, uint32_t(data.size()));
        std::copy(data.begin(), data.end(), static_cast<uint8_t*>(v.parray->pvData));
        uint8_t count = uint8_t(data.size());
        const HRESULT hr = e.BlockWrite(high, low, &count, &v);
        VariantClear(&v);
        return Outcome{hr};
    };
}
// The result: the first byte of the block, or kNoResult when no bytes came back.
Op block_read(uint8_t high, uint8_t low) {
    return [=](EEPROM& e) {
        VARIANT block;
        VariantInit(&block);
        const HRESULT hr = e.BlockRead(high, low, &block);
        // Only a byte array counts as data. Any other variant, as after a refused claim, gives
        // kNoResult.
        const bool bytes = block.vt == (VT_ARRAY | VT_UI1);
        const int first = bytes ? static_cast<const uint8_t*>(block.parray->pvData)[0] : kNoResult;
        VariantClear(&block);
        return Outcome{hr, first};
    };
}
// Portout and Portin go straight to a port register with no claim or release around them, as their
// rows show.
Op port_out(int16_t address, int16_t value) {
    return [=](EEPROM& e) { return Outcome{e.Portout(address, value)}; };
}
Op port_in(int16_t address) {
    return [=](EEPROM& e) {
        int16_t value = -1;
        const HRESULT hr = e.Portin(address, &value);
        return Outcome{hr, value};
    };
}

// Gives the ReadByte row of 0x01, 0x02 a known byte to fetch: 0x5A at EEPROM address 0x0102.
void store_5A_at_0102(EEPROM&, sim::World& world) { world.port(0).board()->eeprom()->poke(0x0102, 0x5A); }
// Runs after the row's VARIANT_FALSE, so it shows that a flag of 1 leaves the non-inverted codes
// in place.
void data_inverted_1(EEPROM& e, sim::World&) { e.put_DataInverted(VARIANT_BOOL(1)); }

class EepromWire : public LibraryOnVirtualMachine {
protected:
    // Runs one row on a fresh machine and checks its port log, result, HRESULT and claim mark
    // together.
    void run(const Row& row) {
        SCOPED_TRACE(row.what);
        const Settings& s = row.setup;
        // Each row gets a new machine, port state and OS, so no claim or setting leaks from one
        // row into the next.
        start(s.topology, s.os);
        // Held bits are put through a temporary SMBusProtocall before the driver is made. The
        // held-bits row shows that the driver's writes then carry 0x80.
        if (s.held) SMBusProtocall().put_BitsToStayHigh(s.held);
        auto driver = vela::com::make_object<EEPROM>();
        EEPROM& e = *driver;
        // DataInverted is put only when the row names it, and before the other settings.
        if (s.data_inverted) e.put_DataInverted(*s.data_inverted);
        e.put_DeviceAddress(s.device);
        // Relative delays make every wait a count of message-loop passes, which the log shows as
        // dots.
        e.put_RelativeDelayOn(VARIANT_TRUE);
        e.put_Delay(s.delay);
        e.put_FrameDelay(s.frame_delay);
        // Because it runs after every setting, a prepare step can override one of them.
        if (s.prepare) s.prepare(e, world());
        port(0).fail_from(s.failing.kind, s.failing.from);
        Outcome outcome{E_UNEXPECTED};
        std::string log;
        {
            // The recorder lives only in this block, so the log holds exactly the operation's
            // accesses, from claim to release.
            PortLog recorder(world());
            outcome = row.op(e);
            log = recorder.text();
        }
        // expand_log turns the row's shorthand, including the (...)*n repeats of the BlockRead
        // row, into the recorder's text form.
        EXPECT_EQ(log, expand_log(row.log));
        EXPECT_EQ(outcome.result, row.result);
        EXPECT_EQ(outcome.hr, row.hr);
        // A refused claim or a failed write leaves PortClaimed set. A completed operation leaves
        // it clear, whether or not it claimed.
        EXPECT_EQ(port_state().PortClaimed, row.marked);
    }
};

// The rows read by the header's codes. A 1 bit is ClockLow, BothHigh, ClockLow, BothLow; a 0 bit
// is BothLow, DataLow, BothLow, BothLow. That is four writes per bit, with a bit wait before each
// pair. Inverted, this gives W1 W0 W1 W3 and W3 W2 W3 W3; not inverted, W2 W3 W2 W0 and W0 W1 W0
// W0. So 0xA0 = 1010 0000 opens every transaction, and on NT everything sits between claim and
// release.
TEST_F(EepromWire, EveryOperationOnThePort) {
    // A read sends the device address with bit 0 clear and the two address bytes, then a stop, a
    // start and the address with bit 0 set: device 0xA1 goes out as 0xA0, then 0xA1. Each received
    // bit is one status sample. R:7F gives a 0 and R:6F a 1, so the samples 7F 6F 7F 6F 6F 7F 6F
    // 7F make 0x5A. A fresh page's 0xFF is eight R:6F samples.
    const Row rows[] = {
        {"WriteByte", {}, write_byte(0x12, 0x34, 0x56),
         " claim"
         " W0 . W2 . W3"                                                        // start
         " . W1 W0 . W1 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3  . W3 W2 . W3 W3"  // 0xA0 1010
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3"  //      0000
         " . W1 W0 . W2 W3"                                                     // ack
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3"  // 0x12 0001
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3  . W3 W2 . W3 W3"  //      0010
         " . W1 W0 . W2 W3"                                                     // ack
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3  . W1 W0 . W1 W3"  // 0x34 0011
         " . W3 W2 . W3 W3  . W1 W0 . W1 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3"  //      0100
         " . W1 W0 . W2 W3"                                                     // ack
         " . W3 W2 . W3 W3  . W1 W0 . W1 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3"  // 0x56 0101
         " . W3 W2 . W3 W3  . W1 W0 . W1 W3  . W1 W0 . W1 W3  . W3 W2 . W3 W3"  //      0110
         " . W1 W0 . W2 W3"                                                     // ack
         " W3 . W2 . W0"                                                        // stop
         " . . release"},                                                       // frame wait, release
        {"WriteByte, not inverted, no waits, no claims",
         {.os = "98se", .topology = "port 0x378 board eeprom", .data_inverted = VARIANT_FALSE, .delay = 0,
          .frame_delay = 0},
         write_byte(0x12, 0x34, 0x56),
         " W3 W1 W0"                                            // start
         " W2 W3 W2 W0  W0 W1 W0 W0  W2 W3 W2 W0  W0 W1 W0 W0"  // 0xA0 1010
         " W0 W1 W0 W0  W0 W1 W0 W0  W0 W1 W0 W0  W0 W1 W0 W0"  //      0000
         " W2 W3 W1 W0"                                         // ack
         " W0 W1 W0 W0  W0 W1 W0 W0  W0 W1 W0 W0  W2 W3 W2 W0"  // 0x12 0001
         " W0 W1 W0 W0  W0 W1 W0 W0  W2 W3 W2 W0  W0 W1 W0 W0"  //      0010
         " W2 W3 W1 W0"                                         // ack
         " W0 W1 W0 W0  W0 W1 W0 W0  W2 W3 W2 W0  W2 W3 W2 W0"  // 0x34 0011
         " W0 W1 W0 W0  W2 W3 W2 W0  W0 W1 W0 W0  W0 W1 W0 W0"  //      0100
         " W2 W3 W1 W0"                                         // ack
         " W0 W1 W0 W0  W2 W3 W2 W0  W0 W1 W0 W0  W2 W3 W2 W0"  // 0x56 0101
         " W0 W1 W0 W0  W2 W3 W2 W0  W2 W3 W2 W0  W0 W1 W0 W0"  //      0110
         " W2 W3 W1 W0"                                         // ack
         " W0 W1 W3"},                                          // stop
        {"ReadByte from an odd device address", {.device = 0xA1, .prepare = store_5A_at_0102}, read_byte(0x01, 0x02),
         " claim"
         " W0 . W2 . W3"                                                                    // start
         " . W1 W0 . W1 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3  . W3 W2 . W3 W3"              // 0xA0 1010
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3"              //      0000
         " . W1 W0 . W2 W3"                                                                 // ack
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3"              // 0x01 0000
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3"              //      0001
         " . W1 W0 . W2 W3"                                                                 // ack
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3"              // 0x02 0000
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3  . W3 W2 . W3 W3"              //      0010
         " . W1 W0 . W2 W3"                                                                 // ack
         " W3 . W2 . W0 W0 . W2 . W3"                                                       // stop, start
         " . W1 W0 . W1 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3  . W3 W2 . W3 W3"              // 0xA1 1010
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3"              //      0001
         " . W1 W0 . W2 W3"                                                                 // ack
         " W3  . W1 W0 . R:7F W1  . W1 W0 . R:6F W1  . W1 W0 . R:7F W1  . W1 W0 . R:6F W1"  // receive
         " . W1 W0 . R:6F W1  . W1 W0 . R:7F W1  . W1 W0 . R:6F W1  . W1 W0 . R:7F W1"
         " W1 W0 . W1 W3"                                                                   // nack
         " W3 . W2 . W0"                                                                    // stop
         " . . release",                                                                    // frame wait, release
         0x5A},
        {"PageErase", {}, page_erase(0x80, 0x12, 0x34),
         " claim"
         " W0 . W2 . W3"                                                        // start
         " . W1 W0 . W1 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3  . W3 W2 . W3 W3"  // 0xA0 1010
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3"  //      0000
         " . W1 W0 . W2 W3"                                                     // ack
         " . W1 W0 . W1 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3"  // 0x80 1000
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3"  //      0000
         " . W1 W0 . W2 W3"                                                     // ack
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3"  // 0x12 0001
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3  . W3 W2 . W3 W3"  //      0010
         " . W1 W0 . W2 W3"                                                     // ack
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3  . W1 W0 . W1 W3"  // 0x34 0011
         " . W3 W2 . W3 W3  . W1 W0 . W1 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3"  //      0100
         " . W1 W0 . W2 W3"                                                     // ack
         " W3 . W2 . W0"                                                        // stop
         " . . release",                                                        // frame wait, release
         VARIANT_FALSE},
        {"SetEEPROMAddress", {}, set_eeprom_address(0x12, 0x34),
         " claim"
         " W0 . W2 . W3"                                                        // start
         " . W1 W0 . W1 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3  . W3 W2 . W3 W3"  // 0xA0 1010
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3"  //      0000
         " . W1 W0 . W2 W3"                                                     // ack
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3"  // 0x00 0000
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3"  //      0000
         " . W1 W0 . W2 W3"                                                     // ack
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3"  // 0x12 0001
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3  . W3 W2 . W3 W3"  //      0010
         " . W1 W0 . W2 W3"                                                     // ack
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3  . W1 W0 . W1 W3"  // 0x34 0011
         " . W3 W2 . W3 W3  . W1 W0 . W1 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3"  //      0100
         " W1 W0 . W1 W3"                                                       // nack
         " W3 . W2 . W0"                                                        // stop
         " . . release"},                                                       // frame wait, release
        {"SetAddress", {}, set_address(0x03, 0x21),
         " claim"
         " W0 . W2 . W3"                                                        // start
         " . W1 W0 . W1 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3  . W3 W2 . W3 W3"  // 0xA0 1010
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3"  //      0000
         " . W1 W0 . W2 W3"                                                     // ack
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3"  // 0x03 0000
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3  . W1 W0 . W1 W3"  //      0011
         " . W1 W0 . W2 W3"                                                     // ack
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3  . W3 W2 . W3 W3"  // 0x21 0010
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3"  //      0001
         " . W1 W0 . W2 W3"                                                     // ack
         " W3 . W2 . W0"                                                        // stop
         " . . release"},                                                       // frame wait, release
        {"BlockWrite", {}, block_write(0x00, 0x40, {0xC1, 0xC2}),
         " claim"
         " W0 . W2 . W3"                                                        // start
         " . W1 W0 . W1 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3  . W3 W2 . W3 W3"  // 0xA0 1010
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3"  //      0000
         " . W1 W0 . W2 W3"                                                     // ack
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3"  // 0x00 0000
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3"  //      0000
         " . W1 W0 . W2 W3"                                                     // ack
         " . W3 W2 . W3 W3  . W1 W0 . W1 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3"  // 0x40 0100
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3"  //      0000
         " . W1 W0 . W2 W3"                                                     // ack
         " . W1 W0 . W1 W3  . W1 W0 . W1 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3"  // 0xC1 1100
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3"  //      0001
         " . W1 W0 . W2 W3"                                                     // ack
         " . W1 W0 . W1 W3  . W1 W0 . W1 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3"  // 0xC2 1100
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3  . W3 W2 . W3 W3"  //      0010
         " . W1 W0 . W2 W3"                                                     // ack
         " W3 . W2 . W0"                                                        // stop
         " . . release"},                                                       // frame wait, release
        {"held bits in every write", {.held = 0x80}, set_eeprom_address(0x12, 0x34),
         " claim"
         " W80 . W82 . W83"                                                                     // start
         " . W81 W80 . W81 W83  . W83 W82 . W83 W83  . W81 W80 . W81 W83  . W83 W82 . W83 W83"  // 0xA0 1010
         " . W83 W82 . W83 W83  . W83 W82 . W83 W83  . W83 W82 . W83 W83  . W83 W82 . W83 W83"  //      0000
         " . W81 W80 . W82 W83"                                                                 // ack
         " . W83 W82 . W83 W83  . W83 W82 . W83 W83  . W83 W82 . W83 W83  . W83 W82 . W83 W83"  // 0x00 0000
         " . W83 W82 . W83 W83  . W83 W82 . W83 W83  . W83 W82 . W83 W83  . W83 W82 . W83 W83"  //      0000
         " . W81 W80 . W82 W83"                                                                 // ack
         " . W83 W82 . W83 W83  . W83 W82 . W83 W83  . W83 W82 . W83 W83  . W81 W80 . W81 W83"  // 0x12 0001
         " . W83 W82 . W83 W83  . W83 W82 . W83 W83  . W81 W80 . W81 W83  . W83 W82 . W83 W83"  //      0010
         " . W81 W80 . W82 W83"                                                                 // ack
         " . W83 W82 . W83 W83  . W83 W82 . W83 W83  . W81 W80 . W81 W83  . W81 W80 . W81 W83"  // 0x34 0011
         " . W83 W82 . W83 W83  . W81 W80 . W81 W83  . W83 W82 . W83 W83  . W83 W82 . W83 W83"  //      0100
         " W81 W80 . W81 W83"                                                                   // nack
         " W83 . W82 . W80"                                                                     // stop
         " . . release"},                                                                       // frame wait, release
        {"a bit wait of 3 passes, a frame wait of 2.5 is three",
         {.delay = 3, .frame_delay = 2.5f}, set_eeprom_address(0x12, 0x34),
         " claim"
         " W0 . . . W2 . . . W3"                                                                                // start
         " . . . W1 W0 . . . W1 W3  . . . W3 W2 . . . W3 W3  . . . W1 W0 . . . W1 W3  . . . W3 W2 . . . W3 W3"  // 0xA0 1010
         " . . . W3 W2 . . . W3 W3  . . . W3 W2 . . . W3 W3  . . . W3 W2 . . . W3 W3  . . . W3 W2 . . . W3 W3"  //      0000
         " . . . W1 W0 . . . W2 W3"                                                                             // ack
         " . . . W3 W2 . . . W3 W3  . . . W3 W2 . . . W3 W3  . . . W3 W2 . . . W3 W3  . . . W3 W2 . . . W3 W3"  // 0x00 0000
         " . . . W3 W2 . . . W3 W3  . . . W3 W2 . . . W3 W3  . . . W3 W2 . . . W3 W3  . . . W3 W2 . . . W3 W3"  //      0000
         " . . . W1 W0 . . . W2 W3"                                                                             // ack
         " . . . W3 W2 . . . W3 W3  . . . W3 W2 . . . W3 W3  . . . W3 W2 . . . W3 W3  . . . W1 W0 . . . W1 W3"  // 0x12 0001
         " . . . W3 W2 . . . W3 W3  . . . W3 W2 . . . W3 W3  . . . W1 W0 . . . W1 W3  . . . W3 W2 . . . W3 W3"  //      0010
         " . . . W1 W0 . . . W2 W3"                                                                             // ack
         " . . . W3 W2 . . . W3 W3  . . . W3 W2 . . . W3 W3  . . . W1 W0 . . . W1 W3  . . . W1 W0 . . . W1 W3"  // 0x34 0011
         " . . . W3 W2 . . . W3 W3  . . . W1 W0 . . . W1 W3  . . . W3 W2 . . . W3 W3  . . . W3 W2 . . . W3 W3"  //      0100
         " W1 W0 . . . W1 W3"                                                                                   // nack
         " W3 . . . W2 . . . W0"                                                                                // stop
         " . . . release"},  // frame wait, release
        {"DataInverted 1 after 0 keeps the codes; a negative delay waits not",
         {.topology = "port 0x378 board eeprom", .data_inverted = VARIANT_FALSE, .delay = -2,
          .prepare = data_inverted_1},
         set_eeprom_address(0x12, 0x34),
         " claim"
         " W3 W1 W0"                                            // start
         " W2 W3 W2 W0  W0 W1 W0 W0  W2 W3 W2 W0  W0 W1 W0 W0"  // 0xA0 1010
         " W0 W1 W0 W0  W0 W1 W0 W0  W0 W1 W0 W0  W0 W1 W0 W0"  //      0000
         " W2 W3 W1 W0"                                         // ack
         " W0 W1 W0 W0  W0 W1 W0 W0  W0 W1 W0 W0  W0 W1 W0 W0"  // 0x00 0000
         " W0 W1 W0 W0  W0 W1 W0 W0  W0 W1 W0 W0  W0 W1 W0 W0"  //      0000
         " W2 W3 W1 W0"                                         // ack
         " W0 W1 W0 W0  W0 W1 W0 W0  W0 W1 W0 W0  W2 W3 W2 W0"  // 0x12 0001
         " W0 W1 W0 W0  W0 W1 W0 W0  W2 W3 W2 W0  W0 W1 W0 W0"  //      0010
         " W2 W3 W1 W0"                                         // ack
         " W0 W1 W0 W0  W0 W1 W0 W0  W2 W3 W2 W0  W2 W3 W2 W0"  // 0x34 0011
         " W0 W1 W0 W0  W2 W3 W2 W0  W0 W1 W0 W0  W0 W1 W0 W0"  //      0100
         " W2 W3 W2 W0"                                         // nack
         " W0 W1 W3"                                            // stop
         " . . release"},                                       // frame wait, release
        {"ReadByte, samples fail after the first",
         {.topology = "port 0x378", .failing = {sim::PortAccess::read, 2}}, read_byte(0x01, 0x02),
         " claim"
         " W0 . W2 . W3"                                                              // start
         " . W1 W0 . W1 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3  . W3 W2 . W3 W3"        // 0xA0 1010
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3"        //      0000
         " . W1 W0 . W2 W3"                                                           // ack
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3"        // 0x01 0000
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3"        //      0001
         " . W1 W0 . W2 W3"                                                           // ack
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3"        // 0x02 0000
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3  . W3 W2 . W3 W3"        //      0010
         " . W1 W0 . W2 W3"                                                           // ack
         " W3 . W2 . W0 W0 . W2 . W3"                                                 // stop, start
         " . W1 W0 . W1 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3  . W3 W2 . W3 W3"        // 0xA1 1010
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3"        //      0001
         " . W1 W0 . W2 W3"                                                           // ack
         " W3  . W1 W0 . R:7F W1  . W1 W0 . R! W1  . W1 W0 . R! W1  . W1 W0 . R! W1"  // receive
         " . W1 W0 . R! W1  . W1 W0 . R! W1  . W1 W0 . R! W1  . W1 W0 . R! W1"
         " W1 W0 . W1 W3"                                                             // nack
         " W3 . W2 . W0"                                                              // stop
         " . . release",                                                              // frame wait, release
         0x00},
        // BlockRead of a fresh page: 32 bytes of 0xFF, each acknowledged by the master but the last.
        {"BlockRead", {}, block_read(0x00, 0x40),
         " claim W0 . W2 . W3"                                                  // start
         " . W1 W0 . W1 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3  . W3 W2 . W3 W3"  // 0xA0 1010
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3"  //      0000
         " . W1 W0 . W2 W3"                                                     // ack
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3"  // 0x00 0000
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3"  //      0000
         " . W1 W0 . W2 W3"                                                     // ack
         " . W3 W2 . W3 W3  . W1 W0 . W1 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3"  // 0x40 0100
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3"  //      0000
         " . W1 W0 . W2 W3"                                                     // ack
         " W3 . W2 . W0  W0 . W2 . W3"                                          // stop, start
         " . W1 W0 . W1 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3  . W3 W2 . W3 W3"  // 0xA1 1010
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W1 W0 . W1 W3"  //      0001
         " . W1 W0 . W2 W3"                                                     // ack
         " (W3 (. W1 W0 . R:6F W1)*8  W3 . W2 . W3)*31"                         // 0xFF, master ack
         " W3 (. W1 W0 . R:6F W1)*8  W1 W0 . W1 W3"                             // 0xFF, nack
         " W3 . W2 . W0  . . release",                                          // stop, frame wait
         0xFF},
        // The driver's own register access: no claim.
        {"Portout", {}, port_out(0x37A, 5), "C=5"},
        {"Portin", {}, port_in(0x379), "R:6F", 0x6F},
        // The port refuses the claim: nothing at all, not even a release.
        {"ReadByte, claim refused", {.topology = "port 0x378 board=inverted eeprom busy"}, read_byte(0x01, 0x02),
         "refused", 0, S_OK, true},
        {"WriteByte, claim refused", {.topology = "port 0x378 board=inverted eeprom busy"},
         write_byte(0x12, 0x34, 0x56), "refused", kNoResult, S_OK, true},
        {"PageErase, claim refused", {.topology = "port 0x378 board=inverted eeprom busy"},
         page_erase(0x80, 0x12, 0x34), "refused", VARIANT_FALSE, S_OK, true},
        {"SetEEPROMAddress, claim refused", {.topology = "port 0x378 board=inverted eeprom busy"},
         set_eeprom_address(0x12, 0x34), "refused", kNoResult, S_OK, true},
        {"SetAddress, claim refused", {.topology = "port 0x378 board=inverted eeprom busy"}, set_address(0x03, 0x21),
         "refused", kNoResult, S_OK, true},
        {"BlockWrite, claim refused", {.topology = "port 0x378 board=inverted eeprom busy"},
         block_write(0x00, 0x40, {0xC1, 0xC2}), "refused", kNoResult, S_OK, true},
        {"BlockRead, claim refused", {.topology = "port 0x378 board=inverted eeprom busy"}, block_read(0x00, 0x40),
         "refused", kNoResult, S_OK, true},
        // The port stops answering: the operation ends at the failed write, still claimed.
        {"WriteByte, the fifth write fails", {.failing = {sim::PortAccess::write, 5}}, write_byte(0x12, 0x34, 0x56),
         "claim W0 . W2 . W3  . W1 W0!", kNoResult, CTL_E_DEVICEIOERROR, true},
    };
    // The rows share nothing but the table, because each run starts its own machine. A refused
    // claim logs only refused, with ReadByte giving 0 and PageErase VARIANT_FALSE. Failing status
    // reads after the first 7F sample end as 0x00 with S_OK. A failing fifth write stops the
    // operation there with CTL_E_DEVICEIOERROR, with no stop and no release.
    for (const Row& row : rows) run(row);
}

}  // namespace
