// The engine on the wire: each row one operation and everything it does to the port, written
// out from the bus sequences. Codes not inverted: BothHigh 3, DataLow 1, BothLow 0, ClockLow 2;
// inverted: 0, 2, 3, 1. Unless a row says otherwise the system claims ports (NT), every bit
// wait is one pass of the message loop and the frame wait two. Notation: port_log.h.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "library_fixture.h"
#include "port/port_state.h"
#include "port_log.h"
#include "smbus/smbus_protocall.h"
#include "vela/com/error.h"

namespace {

using namespace vela::comlib;
using vela::test::expand_log;
using vela::test::Failing;
using vela::test::LibraryOnVirtualMachine;
using vela::test::PortLog;

// Value an Op returns when the operation gives nothing back. The write helpers return -2 when an
// argument comes back changed. Neither value can match a byte of 0 to 255 from ReadData, PortRead
// or Detect, so each row's result check tells all these cases apart.
constexpr int kNoResult = -1;
using Op = std::function<int(SMBusProtocall&)>;

// Rows build these with designated initializers, so each row names only the fields it changes and
// every other field keeps the default here. For example, {.delay = 2.5f} still runs on nt4 with a
// board and chip at 0x378 and non-inverted codes.
struct Settings {
    const char* os = "nt4";
    const char* topology = "port 0x378 board chip";
    std::optional<VARIANT_BOOL> data_inverted = VARIANT_FALSE;  // none: a new engine's codes
    uint8_t held = 0;                                           // BitsToStayHigh, let beforehand
    float delay = 1.0f;                                         // passes per bit wait
    float frame_delay = 2.0f;                                   // passes per frame wait
    // When false, PortRead ends the first phase with stop, one bit wait, start. When true, it
    // releases SDA, raises SCL and starts again with no stop between, as the two PortRead rows
    // show.
    bool repeated_start = false;
    // When true, the rows show the whole transaction still goes out on the wire. Only afterwards
    // does a missing acknowledge raise CTL_E_DEVICEIOERROR.
    bool check_for_ack = false;
    void (*prepare)(SMBusProtocall&) = nullptr;  // runs last, before the log starts
    // Kind and starting access are handed to port(0).fail_from after prepare has run. In "the
    // tenth write fails", counting from the operation's first write, W3 W1 W0 W0 W1 W0 W0 W2 W3
    // W2, the tenth (W2) carries the failure mark and the log stops there.
    Failing failing = {};
};

// One table entry. The name feeds SCOPED_TRACE and the log is in port_log notation before
// expand_log. Result, error and marked are the expected return value, the HRESULT caught, and
// PortClaimed once the operation ends.
struct Row {
    const char* what;
    Settings setup;
    Op op;
    const char* log;
    // Rows for void operations leave this out and rely on the kNoResult default.
    int result = kNoResult;
    // S_OK means no vela::com::Error is expected to escape the operation.
    HRESULT error = S_OK;
    bool marked = false;  // PortClaimed after the operation
};

// Adapts any void member taking no arguments. The comma operator calls it and then yields
// kNoResult, so the row's result check passes only if nothing throws before the lambda returns.
Op call(void (SMBusProtocall::*member)()) {
    return [member](SMBusProtocall& e) { return (e.*member)(), kNoResult; };
}
// WriteData gets a local copy of the byte. Comparing afterwards makes every WriteData row also
// check that the byte was handed back as it went in.
Op write_data(uint8_t byte) {
    return [byte](SMBusProtocall& e) {
        uint8_t data = byte;
        e.WriteData(data);
        return data == byte ? kNoResult : -2;  // the byte comes back unchanged
    };
}
// Widened to int so that a read byte of 0x00 stays distinct from kNoResult.
Op read_data() {
    return [](SMBusProtocall& e) { return int(e.ReadData()); };
}
// Captured by value, since the Op is stored in a Row and called long after this helper has
// returned.
Op port_read(uint8_t device, uint8_t pointer) {
    return [=](SMBusProtocall& e) { return int(e.PortRead(device, pointer)); };
}
// The locals are rebuilt on every call, so the Op can run more than once. Each of the two checked
// arguments must come back unchanged, or the Op returns -2.
Op port_write(uint8_t device, uint8_t pointer, uint8_t data) {
    return [=](SMBusProtocall& e) {
        uint8_t p = pointer, d = data;
        e.PortWrite(device, p, d);
        return p == pointer && d == data ? kNoResult : -2;  // both come back unchanged
    };
}
// The only Detect row expects an empty log and a result of 0 for port 0x378.
Op detect(int16_t port) {
    return [port](SMBusProtocall& e) { return int(e.Detect(port)); };
}
// Calls the setter on its own. The rows show that the setter itself claims the port and writes the
// held bits as a whole register value, for example "claim WFC release".
Op held_bits(uint8_t bits) {
    return [bits](SMBusProtocall& e) { return e.put_BitsToStayHigh(bits), kNoResult; };
}
// Called alone, PreStart produces only its two waits, with no claim and no writes. Inside an outer
// ClaimPort/ReleasePort pair its three writes reach the port, and the log shows that pair around
// them.
Op pre_start_inside_a_claim() {
    return [](SMBusProtocall& e) {
        ClaimPort();
        e.PreStart();
        ReleasePort();
        return kNoResult;
    };
}

// Leaves the chip about to send its Company ID, the port claimed as in a transaction.
void address_company_id_for_reading(SMBusProtocall& e) {
    // The claim is left open on purpose. The ReadData row that uses this helper therefore has no
    // claim or release in its log and expects PortClaimed to be true afterwards.
    ClaimPort();
    // The bytes are lvalues because WriteData takes a variable. Read is write with the low bit
    // set, the same 0x5C then 0x5D pair the PortRead rows show on the wire.
    uint8_t write = 0x5C, pointer = 0x3E, read = 0x5D;
    e.StartBit();
    e.WriteData(write);
    e.Ack();
    e.WriteData(pointer);
    e.Ack();
    // Stop then start between the pointer byte and the read address: the stop-and-start form, not
    // a repeated start.
    e.StopBit();
    e.StartBit();
    e.WriteData(read);
    e.Ack();
}

// Gives each test the simulated machine. start builds the topology and OS, port(0) arms failures,
// world feeds the recorder, and port_state exposes PortClaimed.
class EngineWire : public LibraryOnVirtualMachine {
protected:
    // Order matters here. All settings and prepare run before the recorder exists, so their port
    // accesses stay out of the compared log. Failures are armed after prepare, so prepare's own
    // accesses are not the ones made to fail.
    void run(const Row& row) {
        SCOPED_TRACE(row.what);
        const Settings& s = row.setup;
        // Called once per row with that row's topology and OS string; "98se" is the row that runs
        // without claims.
        start(s.topology, s.os);
        SMBusProtocall engine;
        // Left unset for std::nullopt. The row "a new engine writes the inverted codes" expects W0
        // W2 W3 for StartBit, so a fresh engine starts with the inverted codes. That is why every
        // other row sets the codes explicitly through the VARIANT_FALSE default.
        if (s.data_inverted) engine.put_DataInverted(*s.data_inverted);
        // Relative delays make Delay and FrameDelay count passes of the message loop. The rows fix
        // the rounding: 2.5 gives three passes per bit wait, while 0 and -3 give none.
        engine.put_RelativeDelayOn(VARIANT_TRUE);
        engine.put_Delay(s.delay);
        engine.put_FrameDelay(s.frame_delay);
        engine.put_RepeatedStart(s.repeated_start ? VARIANT_TRUE : VARIANT_FALSE);
        engine.put_CheckForAck(s.check_for_ack ? VARIANT_TRUE : VARIANT_FALSE);
        // Skipped when zero. Setting held bits writes to the port under its own claim, and that
        // happens here, before recording starts.
        if (s.held) engine.put_BitsToStayHigh(s.held);
        // Runs after every setter, so a prepare that changes DataInverted (the value-5 rows) or
        // addresses the chip sees the final configuration.
        if (s.prepare) s.prepare(engine);
        port(0).fail_from(s.failing.kind, s.failing.from);
        int result = kNoResult;
        HRESULT error = S_OK;
        std::string log;
        {
            // Scoped so recording covers only the operation. The text is taken inside the block,
            // before the recorder goes away.
            PortLog recorder(world());
            // A thrown vela::com::Error skips the assignment to result, so it stays kNoResult.
            // That is why the CheckForAck rows expect kNoResult together with CTL_E_DEVICEIOERROR.
            try {
                result = row.op(engine);
            } catch (const vela::com::Error& e) {
                error = e.code();
            }
            log = recorder.text();
        }
        // expand_log unfolds repetition shorthand such as "(. W2 W3 . R:6F W2)*8" into eight
        // copies, so a row can be written short and still be compared exactly.
        EXPECT_EQ(log, expand_log(row.log));
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(error, row.error);
        // Checked after the recorder is gone. Refused claims and the open claim left by
        // address_company_id_for_reading both expect true.
        EXPECT_EQ(port_state().PortClaimed, row.marked);
    }
};

// Every engine operation is run through run, one row each, and the full port log, result, error
// and claim flag are compared.
TEST_F(EngineWire, EveryOperationOnThePort) {
    // Reading a bit in the non-inverted rows: a 1 is ". W2 . W3 . W2 . W0" (SDA high, clock up,
    // clock down, both low) and a 0 is ". W0 W1 . W0 W0". Bits go out MSB first, so 0xA5 sends
    // 1,0,1,0 then 0,1,0,1. On reads, R:7F samples as 0 and R:6F as 1. Samples
    // 7F,6F,7F,7F,7F,7F,7F,6F give 0100 0001 = 0x41. Every sample at 6F gives 0xFF.
    const Row rows[] = {
        // Bus conditions, not inverted: BothHigh 3, DataLow 1, BothLow 0, ClockLow 2.
        {"StartBit", {}, call(&SMBusProtocall::StartBit), "claim W3 . W1 . W0 release"},
        {"StopBit", {}, call(&SMBusProtocall::StopBit), "claim W0 . W1 . W3 release"},
        {"Ack: nobody holds SDA low", {}, call(&SMBusProtocall::Ack), "claim . W2 W3 . R:6F W1 W0 release"},
        {"NAck", {}, call(&SMBusProtocall::NAck), "claim W2 W3 . W2 W0 release"},
        {"PreStart inside a claim", {}, pre_start_inside_a_claim(), "claim W0 . W2 . W3 release"},
        {"PreStart alone waits but reaches no register", {}, call(&SMBusProtocall::PreStart), ". ."},
        // Inverted: BothHigh 0, DataLow 2, BothLow 3, ClockLow 1.
        {"StartBit, inverted", {.data_inverted = VARIANT_TRUE}, call(&SMBusProtocall::StartBit),
         "claim W0 . W2 . W3 release"},
        {"StopBit, inverted", {.data_inverted = VARIANT_TRUE}, call(&SMBusProtocall::StopBit),
         "claim W3 . W2 . W0 release"},
        {"Ack, inverted", {.data_inverted = VARIANT_TRUE}, call(&SMBusProtocall::Ack), "claim . W1 W0 . R:7F W2 W3 release"},
        {"NAck, inverted", {.data_inverted = VARIANT_TRUE}, call(&SMBusProtocall::NAck), "claim W1 W0 . W1 W3 release"},
        {"PreStart inside a claim, inverted", {.data_inverted = VARIANT_TRUE}, pre_start_inside_a_claim(),
         "claim W3 . W1 . W0 release"},
        // Bytes.
        {"WriteData 0xA5", {}, write_data(0xA5),
         " claim"
         " . W2 . W3 . W2 . W0  . W0 W1 . W0 W0  . W2 . W3 . W2 . W0  . W0 W1 . W0 W0"  // 0xA5 1010
         " . W0 W1 . W0 W0  . W2 . W3 . W2 . W0  . W0 W1 . W0 W0  . W2 . W3 . W2 . W0"  //      0101
         " release"},
        {"WriteData 0xA5, inverted", {.data_inverted = VARIANT_TRUE}, write_data(0xA5),
         " claim"
         " . W1 . W0 . W1 . W3  . W3 W2 . W3 W3  . W1 . W0 . W1 . W3  . W3 W2 . W3 W3"  // 0xA5 1010
         " . W3 W2 . W3 W3  . W1 . W0 . W1 . W3  . W3 W2 . W3 W3  . W1 . W0 . W1 . W3"  //      0101
         " release"},
        {"ReadData, SDA high at every sample", {.topology = "port 0x378 board"}, read_data(),
         " claim"
         " W0  . W2 W3 . R:6F W2  . W2 W3 . R:6F W2  . W2 W3 . R:6F W2  . W2 W3 . R:6F W2"  // ReadData
         " . W2 W3 . R:6F W2  . W2 W3 . R:6F W2  . W2 W3 . R:6F W2  . W2 W3 . R:6F W2"
         " release",
         0xFF},
        {"ReadData, status bit 4 set at every sample (no board)", {.topology = "port 0x378"}, read_data(),
         " claim"
         " W0  . W2 W3 . R:7F W2  . W2 W3 . R:7F W2  . W2 W3 . R:7F W2  . W2 W3 . R:7F W2"  // ReadData
         " . W2 W3 . R:7F W2  . W2 W3 . R:7F W2  . W2 W3 . R:7F W2  . W2 W3 . R:7F W2"
         " release",
         0x00},
        {"ReadData inside a transaction, inverted",
         {.topology = "port 0x378 board=inverted chip", .data_inverted = VARIANT_TRUE,
          .prepare = address_company_id_for_reading},
         read_data(),
         " W3  . W1 W0 . R:7F W1  . W1 W0 . R:6F W1  . W1 W0 . R:7F W1  . W1 W0 . R:7F W1"  // ReadData
         " . W1 W0 . R:7F W1  . W1 W0 . R:7F W1  . W1 W0 . R:7F W1  . W1 W0 . R:6F W1",
         0x41, S_OK, true},
        // Transactions.
        {"PortRead, repeated start", {.repeated_start = true}, port_read(0x5C, 0x3E),
         " claim"
         " W3 . W1 . W0"                                                                    // start
         " . W0 W1 . W0 W0  . W2 . W3 . W2 . W0  . W0 W1 . W0 W0  . W2 . W3 . W2 . W0"      // 0x5C 0101
         " . W2 . W3 . W2 . W0  . W2 . W3 . W2 . W0  . W0 W1 . W0 W0  . W0 W1 . W0 W0"      //      1100
         " . W2 W3 . R:7F W1 W0"                                                               // ack
         " . W0 W1 . W0 W0  . W0 W1 . W0 W0  . W2 . W3 . W2 . W0  . W2 . W3 . W2 . W0"      // 0x3E 0011
         " . W2 . W3 . W2 . W0  . W2 . W3 . W2 . W0  . W2 . W3 . W2 . W0  . W0 W1 . W0 W0"  //      1110
         " . W2 W3 . R:7F W1 W0"                                                               // ack
         " W2 . W3"                                                                         // release SDA, raise SCL
         " W3 . W1 . W0"                                                                    // start
         " . W0 W1 . W0 W0  . W2 . W3 . W2 . W0  . W0 W1 . W0 W0  . W2 . W3 . W2 . W0"      // 0x5D 0101
         " . W2 . W3 . W2 . W0  . W2 . W3 . W2 . W0  . W0 W1 . W0 W0  . W2 . W3 . W2 . W0"  //      1101
         " . W2 W3 . R:7F W1 W0"                                                               // ack
         " W0  . W2 W3 . R:7F W2  . W2 W3 . R:6F W2  . W2 W3 . R:7F W2  . W2 W3 . R:7F W2"  // ReadData
         " . W2 W3 . R:7F W2  . W2 W3 . R:7F W2  . W2 W3 . R:7F W2  . W2 W3 . R:6F W2"
         " . W2 W3 . W2 W0 ."                                                               // wait, nack, wait
         " W0 . W1 . W3"                                                                    // stop
         " . . release",                                                                    // frame wait, release
         0x41},
        {"PortRead, stop and start", {}, port_read(0x5C, 0x3E),
         " claim"
         " W3 . W1 . W0"                                                                    // start
         " . W0 W1 . W0 W0  . W2 . W3 . W2 . W0  . W0 W1 . W0 W0  . W2 . W3 . W2 . W0"      // 0x5C 0101
         " . W2 . W3 . W2 . W0  . W2 . W3 . W2 . W0  . W0 W1 . W0 W0  . W0 W1 . W0 W0"      //      1100
         " . W2 W3 . R:7F W1 W0"                                                               // ack
         " . W0 W1 . W0 W0  . W0 W1 . W0 W0  . W2 . W3 . W2 . W0  . W2 . W3 . W2 . W0"      // 0x3E 0011
         " . W2 . W3 . W2 . W0  . W2 . W3 . W2 . W0  . W2 . W3 . W2 . W0  . W0 W1 . W0 W0"  //      1110
         " . W2 W3 . R:7F W1 W0"                                                               // ack
         " W0 . W1 . W3 ."                                                                  // stop, wait
         " W3 . W1 . W0"                                                                    // start
         " . W0 W1 . W0 W0  . W2 . W3 . W2 . W0  . W0 W1 . W0 W0  . W2 . W3 . W2 . W0"      // 0x5D 0101
         " . W2 . W3 . W2 . W0  . W2 . W3 . W2 . W0  . W0 W1 . W0 W0  . W2 . W3 . W2 . W0"  //      1101
         " . W2 W3 . R:7F W1 W0"                                                               // ack
         " W0  . W2 W3 . R:7F W2  . W2 W3 . R:6F W2  . W2 W3 . R:7F W2  . W2 W3 . R:7F W2"  // ReadData
         " . W2 W3 . R:7F W2  . W2 W3 . R:7F W2  . W2 W3 . R:7F W2  . W2 W3 . R:6F W2"
         " . W2 W3 . W2 W0 ."                                                               // wait, nack, wait
         " W0 . W1 . W3"                                                                    // stop
         " . . release",                                                                    // frame wait, release
         0x41},
        {"PortRead, repeated start, inverted",
         {.topology = "port 0x378 board=inverted chip", .data_inverted = VARIANT_TRUE, .repeated_start = true},
         port_read(0x5C, 0x3E),
         " claim"
         " W0 . W2 . W3"                                                                    // start
         " . W3 W2 . W3 W3  . W1 . W0 . W1 . W3  . W3 W2 . W3 W3  . W1 . W0 . W1 . W3"      // 0x5C 0101
         " . W1 . W0 . W1 . W3  . W1 . W0 . W1 . W3  . W3 W2 . W3 W3  . W3 W2 . W3 W3"      //      1100
         " . W1 W0 . R:7F W2 W3"                                                               // ack
         " . W3 W2 . W3 W3  . W3 W2 . W3 W3  . W1 . W0 . W1 . W3  . W1 . W0 . W1 . W3"      // 0x3E 0011
         " . W1 . W0 . W1 . W3  . W1 . W0 . W1 . W3  . W1 . W0 . W1 . W3  . W3 W2 . W3 W3"  //      1110
         " . W1 W0 . R:7F W2 W3"                                                               // ack
         " W1 . W0"                                                                         // release SDA, raise SCL
         " W0 . W2 . W3"                                                                    // start
         " . W3 W2 . W3 W3  . W1 . W0 . W1 . W3  . W3 W2 . W3 W3  . W1 . W0 . W1 . W3"      // 0x5D 0101
         " . W1 . W0 . W1 . W3  . W1 . W0 . W1 . W3  . W3 W2 . W3 W3  . W1 . W0 . W1 . W3"  //      1101
         " . W1 W0 . R:7F W2 W3"                                                               // ack
         " W3  . W1 W0 . R:7F W1  . W1 W0 . R:6F W1  . W1 W0 . R:7F W1  . W1 W0 . R:7F W1"  // ReadData
         " . W1 W0 . R:7F W1  . W1 W0 . R:7F W1  . W1 W0 . R:7F W1  . W1 W0 . R:6F W1"
         " . W1 W0 . W1 W3 ."                                                               // wait, nack, wait
         " W3 . W2 . W0"                                                                    // stop
         " . . release",                                                                    // frame wait, release
         0x41},
        {"PortRead of an odd address sends it unchanged in both phases",
         {.topology = "port 0x378 board", .repeated_start = true}, port_read(0x5D, 0x3E),
         " claim"
         " W3 . W1 . W0"                                                                    // start
         " . W0 W1 . W0 W0  . W2 . W3 . W2 . W0  . W0 W1 . W0 W0  . W2 . W3 . W2 . W0"      // 0x5D 0101
         " . W2 . W3 . W2 . W0  . W2 . W3 . W2 . W0  . W0 W1 . W0 W0  . W2 . W3 . W2 . W0"  //      1101
         " . W2 W3 . R:6F W1 W0"                                                               // ack
         " . W0 W1 . W0 W0  . W0 W1 . W0 W0  . W2 . W3 . W2 . W0  . W2 . W3 . W2 . W0"      // 0x3E 0011
         " . W2 . W3 . W2 . W0  . W2 . W3 . W2 . W0  . W2 . W3 . W2 . W0  . W0 W1 . W0 W0"  //      1110
         " . W2 W3 . R:6F W1 W0"                                                               // ack
         " W2 . W3"                                                                         // release SDA, raise SCL
         " W3 . W1 . W0"                                                                    // start
         " . W0 W1 . W0 W0  . W2 . W3 . W2 . W0  . W0 W1 . W0 W0  . W2 . W3 . W2 . W0"      // 0x5D 0101
         " . W2 . W3 . W2 . W0  . W2 . W3 . W2 . W0  . W0 W1 . W0 W0  . W2 . W3 . W2 . W0"  //      1101
         " . W2 W3 . R:6F W1 W0"                                                               // ack
         " W0  . W2 W3 . R:6F W2  . W2 W3 . R:6F W2  . W2 W3 . R:6F W2  . W2 W3 . R:6F W2"  // ReadData
         " . W2 W3 . R:6F W2  . W2 W3 . R:6F W2  . W2 W3 . R:6F W2  . W2 W3 . R:6F W2"
         " . W2 W3 . W2 W0 ."                                                               // wait, nack, wait
         " W0 . W1 . W3"                                                                    // stop
         " . . release",                                                                    // frame wait, release
         0xFF},
        {"PortWrite", {}, port_write(0x5C, 0x0A, 0x7F),
         " claim"
         " W3 . W1 . W0"                                                                        // start
         " . W0 W1 . W0 W0  . W2 . W3 . W2 . W0  . W0 W1 . W0 W0  . W2 . W3 . W2 . W0"          // 0x5C 0101
         " . W2 . W3 . W2 . W0  . W2 . W3 . W2 . W0  . W0 W1 . W0 W0  . W0 W1 . W0 W0"          //      1100
         " . W2 W3 . R:7F W1 W0"                                                                   // ack
         " . W0 W1 . W0 W0  . W0 W1 . W0 W0  . W0 W1 . W0 W0  . W0 W1 . W0 W0"                  // 0x0A 0000
         " . W2 . W3 . W2 . W0  . W0 W1 . W0 W0  . W2 . W3 . W2 . W0  . W0 W1 . W0 W0"          //      1010
         " . W2 W3 . R:7F W1 W0"                                                                   // ack
         " . W0 W1 . W0 W0  . W2 . W3 . W2 . W0  . W2 . W3 . W2 . W0  . W2 . W3 . W2 . W0"      // 0x7F 0111
         " . W2 . W3 . W2 . W0  . W2 . W3 . W2 . W0  . W2 . W3 . W2 . W0  . W2 . W3 . W2 . W0"  //      1111
         " . W2 W3 . R:7F W1 W0"                                                                   // ack
         " W0 . W1 . W3"                                                                        // stop
         " . . release"},                                                                       // frame wait, release
        {"Detect", {}, detect(0x378),
         "", 0},
        // DataInverted: -1 and 0 choose the codes, any other value keeps them.
        {"a new engine writes the inverted codes", {.data_inverted = std::nullopt}, call(&SMBusProtocall::StartBit),
         "claim W0 . W2 . W3 release"},
        {"DataInverted 5 after 0 keeps the codes",
         {.prepare = [](SMBusProtocall& e) { e.put_DataInverted(VARIANT_BOOL(5)); }},
         call(&SMBusProtocall::StartBit), "claim W3 . W1 . W0 release"},
        {"DataInverted 5 after -1 keeps the codes",
         {.data_inverted = VARIANT_TRUE, .prepare = [](SMBusProtocall& e) { e.put_DataInverted(VARIANT_BOOL(5)); }},
         call(&SMBusProtocall::StartBit), "claim W0 . W2 . W3 release"},
        // Held-high bits.
        {"BitsToStayHigh let writes the bits alone", {}, held_bits(0xFC), "claim WFC release"},
        {"held bits in every write of a stop", {.held = 0xFC}, call(&SMBusProtocall::StopBit),
         "claim WFC . WFD . WFF release"},
        {"held bits in every write of an ack, inverted", {.data_inverted = VARIANT_TRUE, .held = 0x80},
         call(&SMBusProtocall::Ack), "claim . W81 W80 . R:7F W82 W83 release"},
        // Waits.
        {"a bit wait of 2.5 is three passes", {.delay = 2.5f}, call(&SMBusProtocall::StartBit),
         "claim W3 . . . W1 . . . W0 release"},
        {"no delay, no pass", {.delay = 0.0f}, call(&SMBusProtocall::StartBit), "claim W3 W1 W0 release"},
        {"a negative delay, no pass", {.delay = -3.0f}, call(&SMBusProtocall::StopBit), "claim W0 W1 W3 release"},
        // A system that reaches ports without claiming.
        {"StartBit without claims", {.os = "98se"}, call(&SMBusProtocall::StartBit), "W3 . W1 . W0"},
        // The port refuses the claim (another driver holds it): nothing, not even a release.
        {"StartBit, claim refused", {.topology = "port 0x378 board chip busy"}, call(&SMBusProtocall::StartBit),
         "refused", kNoResult, S_OK, true},
        {"WriteData, claim refused", {.topology = "port 0x378 board chip busy"}, write_data(0xA5), "refused",
         kNoResult, S_OK, true},
        {"ReadData, claim refused", {.topology = "port 0x378 board chip busy"}, read_data(), "refused", 0, S_OK,
         true},
        {"PortRead, claim refused", {.topology = "port 0x378 board chip busy"}, port_read(0x5C, 0x3E), "refused", 0,
         S_OK, true},
        {"PortWrite, claim refused", {.topology = "port 0x378 board chip busy"}, port_write(0x5C, 0x0A, 0x7F),
         "refused", kNoResult, S_OK, true},
        {"BitsToStayHigh, claim refused: released all the same", {.topology = "port 0x378 board chip busy"},
         held_bits(0xFC), "refused release"},
        // CheckForAck: the whole sequence goes out, then a transaction nobody acknowledged fails.
        {"PortRead with CheckForAck, nobody answers",
         {.topology = "port 0x378 board", .repeated_start = true, .check_for_ack = true}, port_read(0x5C, 0x3E),
         " claim"
         " W3 . W1 . W0"                                                                    // start
         " . W0 W1 . W0 W0  . W2 . W3 . W2 . W0  . W0 W1 . W0 W0  . W2 . W3 . W2 . W0"      // 0x5C 0101
         " . W2 . W3 . W2 . W0  . W2 . W3 . W2 . W0  . W0 W1 . W0 W0  . W0 W1 . W0 W0"      //      1100
         " . W2 W3 . R:6F W1 W0"                                                            // no ack
         " . W0 W1 . W0 W0  . W0 W1 . W0 W0  . W2 . W3 . W2 . W0  . W2 . W3 . W2 . W0"      // 0x3E 0011
         " . W2 . W3 . W2 . W0  . W2 . W3 . W2 . W0  . W2 . W3 . W2 . W0  . W0 W1 . W0 W0"  //      1110
         " . W2 W3 . R:6F W1 W0"                                                            // no ack
         " W2 . W3"                                                                         // release SDA, raise SCL
         " W3 . W1 . W0"                                                                    // start
         " . W0 W1 . W0 W0  . W2 . W3 . W2 . W0  . W0 W1 . W0 W0  . W2 . W3 . W2 . W0"      // 0x5D 0101
         " . W2 . W3 . W2 . W0  . W2 . W3 . W2 . W0  . W0 W1 . W0 W0  . W2 . W3 . W2 . W0"  //      1101
         " . W2 W3 . R:6F W1 W0"                                                            // no ack
         " W0  (. W2 W3 . R:6F W2)*8"                                                       // ReadData
         " . W2 W3 . W2 W0 ."                                                               // wait, nack, wait
         " W0 . W1 . W3"                                                                    // stop
         " . . release",                                                                    // frame wait, release
         kNoResult, CTL_E_DEVICEIOERROR},
        {"PortWrite with CheckForAck, claim refused", {.topology = "port 0x378 board chip busy", .check_for_ack = true},
         port_write(0x5C, 0x0A, 0x7F), "refused", kNoResult, CTL_E_DEVICEIOERROR, true},
        // The port stops answering: a transaction ends at the failed access, still claimed.
        {"PortWrite, the tenth write fails", {.failing = {sim::PortAccess::write, 10}}, port_write(0x5C, 0x0A, 0x7F),
         "claim W3 . W1 . W0  . W0 W1 . W0 W0  . W2 . W3 . W2!", kNoResult, CTL_E_DEVICEIOERROR, true},
        // ReadData goes on past every failure; a failed sample is the one before it.
        {"ReadData, samples fail after the first", {.topology = "port 0x378", .failing = {sim::PortAccess::read, 2}},
         read_data(), "claim W0 . W2 W3 . R:7F W2  (. W2 W3 . R! W2)*7 release", 0x00},
        {"ReadData, every sample fails: status 0", {.topology = "port 0x378", .failing = {sim::PortAccess::read, 1}},
         read_data(), "claim W0 (. W2 W3 . R! W2)*8 release", 0xFF},
        {"ReadData, writes fail after the first", {.topology = "port 0x378", .failing = {sim::PortAccess::write, 2}},
         read_data(), "claim W0 (. W2! W3! . R:7F W2!)*8 release", 0x00},
    };
    // One world per row, run in table order. SCOPED_TRACE in run names the failing row in each
    // expectation message.
    for (const Row& row : rows) run(row);
}

// After a transaction ThereWasNoAck says whether an acknowledge was missing; CheckForAck turns
// that into a failure whose text names the device, the port and what to check.
TEST_F(EngineWire, EveryAcknowledgeIsSampled) {
    // no_ack_after is the ThereWasNoAck value expected once the transaction ends; error is the
    // HRESULT expected to escape it.
    struct Case {
        const char* what;
        const char* topology;
        bool check_for_ack;
        bool write;
        VARIANT_BOOL no_ack_after;
        HRESULT error;
    } cases[] = {
        {"the chip answers a read", "port 0x378 board chip", true, false, VARIANT_FALSE, S_OK},
        {"the chip answers a write", "port 0x378 board chip", true, true, VARIANT_FALSE, S_OK},
        {"nobody, unchecked: a read succeeds as it always did", "port 0x378 board", false, false, VARIANT_TRUE, S_OK},
        {"nobody, unchecked: a write too", "port 0x378 board", false, true, VARIANT_TRUE, S_OK},
        {"nobody, checked: a read fails", "port 0x378 board", true, false, VARIANT_TRUE, CTL_E_DEVICEIOERROR},
        {"nobody, checked: a write fails", "port 0x378 board", true, true, VARIANT_TRUE, CTL_E_DEVICEIOERROR},
    };
    // Each case gets a fresh start and a fresh engine, so the flag states of the cases stay apart.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.topology, "nt4");
        SMBusProtocall engine;
        // Only DataInverted, RepeatedStart and CheckForAck are set; delays keep the engine's own
        // values.
        engine.put_DataInverted(VARIANT_FALSE);
        engine.put_RepeatedStart(VARIANT_TRUE);
        engine.put_CheckForAck(c.check_for_ack ? VARIANT_TRUE : VARIANT_FALSE);
        // Preloading the opposite of the expected value means the check at the end passes only if
        // the transaction itself writes ThereWasNoAck, both when setting and when clearing it.
        engine.put_ThereWasNoAck(c.no_ack_after == VARIANT_FALSE ? VARIANT_TRUE : VARIANT_FALSE);  // the opposite
        HRESULT error = S_OK;
        std::string text;
        try {
            // Lvalues because PortWrite takes variables; these values are only written and are not
            // checked afterwards.
            uint8_t reg = 0x39, data = 0x50;
            if (c.write)
                engine.PortWrite(0x5C, reg, data);
            else
                engine.PortRead(0x5C, 0x3E);
        } catch (const vela::com::Error& e) {
            error = e.code();
            text = e.what();
        }
        EXPECT_EQ(error, c.error);
        // The flag is set for an unanswered transaction whether or not CheckForAck turned it into
        // an error, as the two unchecked cases show.
        EXPECT_EQ(engine.get_ThereWasNoAck(), c.no_ack_after);
        // The claim is released after both successful and failed transactions, unlike the
        // refused-claim rows of the table.
        EXPECT_FALSE(port_state().PortClaimed);
        // The text is compared only when a failure is expected; on success text stays empty and is
        // not checked.
        if (FAILED(c.error)) {
            // The device address 2Eh is the address byte 5Ch shifted right by one bit. Only the
            // operation name differs between the read and write messages.
            EXPECT_EQ(text, std::string(c.write ? "PortWrite" : "PortRead") +
                                ": no acknowledge from the device at 2Eh (address byte 5Ch) on the printer port at "
                                "378h; check that the board is plugged in and powered, its polarity, and the address");
        }
    }
}

}  // namespace
