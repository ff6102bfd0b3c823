#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "i2c_trace.h"
#include "library_fixture.h"
#include "smbus/smbus_protocall.h"
#include "virtual_machine.h"

namespace {

using namespace vela::comlib;
using vela::test::LibraryOnVirtualMachine;

// What the wire carried, recorded by the virtual board and decoded like a logic analyser would.
class Trace : public LibraryOnVirtualMachine {
protected:
    std::string record_read(bool repeated_start) {
        start("port 0x378 board chip");
        const std::string path = vela::test::scratch_path(repeated_start ? "read-rs.vcd" : "read-stop.vcd");
        SMBusProtocall engine;
        engine.put_DataInverted(VARIANT_FALSE);
        engine.put_RepeatedStart(repeated_start ? VARIANT_TRUE : VARIANT_FALSE);
        world().start_trace(path);
        EXPECT_EQ(engine.PortRead(0x5C, 0x3E), 0x41);
        world().stop_trace();
        return path;
    }
};

// The port's data register powers up 0x00, both lines low on this board; the start's first
// write (both high, 3) raises both at once, and the board moves SCL first: the wire shows a
// stop on the idle bus before the start.
TEST_F(Trace, PortReadOnTheWire) {
    using Events = std::vector<std::string>;
    struct Case {
        bool repeated_start;
        Events events;
    } cases[] = {
        {true, {"stop", "start", "0x5C", "ack", "0x3E", "ack", "repeated start", "0x5D", "ack", "0x41", "nack", "stop"}},
        {false, {"stop", "start", "0x5C", "ack", "0x3E", "ack", "stop", "start", "0x5D", "ack", "0x41", "nack", "stop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repeated_start);
        const auto samples = vela::test::read_vcd_lines(record_read(c.repeated_start));
        EXPECT_EQ(vela::test::decode_i2c(samples), c.events);
    }
}

TEST_F(Trace, PortWriteOnTheWire) {
    start("port 0x378 board chip");
    const std::string path = vela::test::scratch_path("write.vcd");
    SMBusProtocall engine;
    engine.put_DataInverted(VARIANT_FALSE);
    uint8_t reg = 0x0A, value = 0x7F;
    world().start_trace(path);
    engine.PortWrite(0x5C, reg, value);
    world().stop_trace();
    // 0x0A is no register of the chip, but it takes the pointer and the byte like any other.
    // The leading stop: the lines rise from their power-up levels, as in PortReadOnTheWire.
    EXPECT_EQ(vela::test::decode_i2c(vela::test::read_vcd_lines(path)),
              (std::vector<std::string>{"stop", "start", "0x5C", "ack", "0x0A", "ack", "0x7F", "ack", "stop"}));
}

std::string run(const std::string& command) {
    std::string output;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return output;
    std::array<char, 256> buffer;
    while (fgets(buffer.data(), int(buffer.size()), pipe.get())) output += buffer.data();
    return output;
}

// The same recording through sigrok's own I2C decoder.
TEST_F(Trace, SigrokDecodesTheReadByteTransaction) {
    if (std::system("command -v sigrok-cli >/dev/null 2>&1") != 0) GTEST_SKIP() << "sigrok-cli not installed";
    const std::string path = record_read(true);
    const std::string decoded = run("sigrok-cli -I vcd -i '" + path +
                                    "' -P i2c:scl=SCL:sda=SDA -A i2c=start:repeat-start:stop:ack:nack:"
                                    "address-read:address-write:data-read:data-write 2>&1");
    std::vector<std::string> events;
    for (std::size_t at = 0, end; (end = decoded.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string line = decoded.substr(at, end - at);
        if (line.rfind("i2c-1: ", 0) != 0) continue;
        line = line.substr(7);
        if (line != "Write" && line != "Read") events.push_back(line);  // direction row, said again below
    }
    EXPECT_EQ(events, (std::vector<std::string>{"Start", "Address write: 2E", "ACK", "Data write: 3E", "ACK",
                                                "Start repeat", "Address read: 2E", "ACK", "Data read: 41",
                                                "NACK", "Stop"}))
        << decoded;
}

}  // namespace
