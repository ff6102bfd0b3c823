/*
 * Runs whole SMBus transactions against a virtual board whose chip sits at 0x5C and answers 0x41
 * from register 0x3E. The tests cover the id read over every OS, polarity and repeated-start
 * choice, setups where no chip may answer, recovery after a mismatched read, which registers a
 * write reaches, a refused claim, a missing port service, and the values engines share. Each test
 * rebuilds the machine with start, and engine() puts every setting again before use.
 */
#include <gtest/gtest.h>

#include "library_fixture.h"
#include "port/port_service.h"
#include "vela/com/error.h"
#include "sim/board.h"
#include "sim/tmx7410.h"
#include "smbus/smbus_protocall.h"

namespace {

using namespace vela::comlib;
using vela::test::LibraryOnVirtualMachine;

constexpr uint8_t kChip = 0x5C;
constexpr uint8_t kCompanyId = 0x3E;

class Transactions : public LibraryOnVirtualMachine {
protected:
    // An engine set up as the program sets it: polarity, held bits 0, repeated start chosen.
    SMBusProtocall& engine(bool inverted, bool repeated_start) {
        // All three settings are put on each call, so a case never inherits the previous case's
        // polarity or repeated-start choice.
        engine_.put_DataInverted(inverted ? VARIANT_TRUE : VARIANT_FALSE);
        engine_.put_BitsToStayHigh(0);
        engine_.put_RepeatedStart(repeated_start ? VARIANT_TRUE : VARIANT_FALSE);
        return engine_;
    }
    // Valid only while the current topology puts a chip on port 0's board.
    sim::Tmx7410& chip() { return *port(0).board()->chip(); }
    SMBusProtocall engine_;
};

// Each combination rebuilds the machine with a board whose polarity matches the engine. The read
// must give 0x41 and leave no claim mark, both where claims are not needed (98se) and where they
// are (nt4).
TEST_F(Transactions, CompanyIdWhenPolaritiesMatch) {
    for (const char* os : {"98se", "nt4"}) {
        for (bool inverted : {false, true}) {
            for (bool repeated : {true, false}) {
                SCOPED_TRACE(testing::Message() << os << (inverted ? " inverted" : " normal")
                                                << (repeated ? " repeated start" : " stop-start"));
                start(inverted ? "port 0x378 board=inverted chip" : "port 0x378 board chip", os);
                EXPECT_EQ(engine(inverted, repeated).PortRead(kChip, kCompanyId), 0x41);
                EXPECT_FALSE(port_state().PortClaimed);
            }
        }
    }
}

// Each case breaks one thing: polarity, an empty port, a board with only an EEPROM, the device
// address, or having any port at all. Each read runs twice, so a failed transaction must not leave
// anything that lets the next one answer.
TEST_F(Transactions, NeverTheCompanyIdWhereNoChipAnswers) {
    struct Case {
        const char* what;
        const char* topology;
        bool engine_inverted;
        int16_t port;
        uint8_t device;
    } cases[] = {
        {"normal board, inverted engine", "port 0x378 board chip", true, 0x378, kChip},
        {"inverted board, normal engine", "port 0x378 board=inverted chip", false, 0x378, kChip},
        {"empty port", "port 0x378 board chip; port 0x278", false, 0x278, kChip},
        {"board without chip", "port 0x378 board eeprom", false, 0x378, kChip},
        {"absent address", "port 0x378 board chip", false, 0x378, 0x5E},
        {"no port at all", "", false, 0, kChip},
    };
    for (const Case& c : cases) {
        for (bool repeated : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.what << (repeated ? ", repeated start" : ", stop-start"));
            start(c.topology);
            SMBusProtocall& e = engine(c.engine_inverted, repeated);
            e.put_PortAddress(c.port);
            EXPECT_NE(e.PortRead(c.device, kCompanyId), 0x41);
            EXPECT_NE(e.PortRead(c.device, kCompanyId), 0x41);  // and not on a second try
        }
    }
}

TEST_F(Transactions, ChipRecoversAfterAWrongPolarityRead) {
    start("port 0x378 board chip");
    engine(true, true).PortRead(kChip, kCompanyId);
    EXPECT_EQ(engine(false, true).PortRead(kChip, kCompanyId), 0x41);
}

// Each case writes, peeks the chip and reads back through the engine. The 0x3F expectation is
// peeked when the table is built, before any write, so that register must keep its power-up value.
TEST_F(Transactions, WriteReachesWritableRegistersOnly) {
    start();
    SMBusProtocall& e = engine(false, true);
    struct Case {
        uint8_t reg, value, after;
    } cases[] = {
        {0x39, 0x3C, 0x3C},  // internal high limit
        {0x3A, 0xF6, 0xF6},  // internal low limit, -10
        {0x19, 0x80, 0x80},  // fan drive
        {0x3E, 0x00, 0x41},  // company id is read-only
        {0x3F, 0x99, chip().peek(0x3F)},
    };
    for (Case c : cases) {
        SCOPED_TRACE(int(c.reg));
        uint8_t reg = c.reg, value = c.value;
        e.PortWrite(kChip, reg, value);
        EXPECT_EQ(chip().peek(c.reg), c.after);
        EXPECT_EQ(reg, c.reg);  // the by-reference arguments come back unchanged
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(e.PortRead(kChip, c.reg), c.after);
    }
}

// On NT with the port busy, the claim is refused. The read returns 0, the write returns quietly,
// neither makes a data write or status read, and register 0x39 keeps its value.
TEST_F(Transactions, RefusedClaimDoesNothing) {
    start("port 0x378 board chip busy", "nt4");
    SMBusProtocall& e = engine(false, true);
    port(0).reset_stats();
    uint8_t reg = 0x39, value = 0x10;
    EXPECT_EQ(e.PortRead(kChip, kCompanyId), 0);
    e.PortWrite(kChip, reg, value);
    EXPECT_EQ(port(0).stats().data_writes + port(0).stats().status_reads, 0u);
    EXPECT_NE(chip().peek(0x39), 0x10);
}

// The service is rebound after start, so the machine exists but the first call into the service
// fails. The error leaves PortRead as a thrown vela::com::Error.
TEST_F(Transactions, MissingServiceFailsTheOperationByName) {
    start();
    SMBusProtocall& e = engine(false, true);
    rebind_port_service("libparport2k-absent.so");
    try {
        e.PortRead(kChip, kCompanyId);
        FAIL() << "read without a port service";
    } catch (const vela::com::Error& err) {
        EXPECT_EQ(err.code(), CTL_E_FILENOTFOUND);
        EXPECT_NE(std::string(err.what()).find("libparport2k-absent.so"), std::string::npos);
    }
    EXPECT_TRUE(port_state().PortClaimed);  // the failed transaction kept its claim mark
}

// DeviceAddress and PortAddress are shared by all engines, and an unknown port address is ignored.
// TotalSpeed stores nothing, and Detect answers 0 even for -1.
TEST_F(Transactions, SharedValuesAndInertMembers) {
    start();
    SMBusProtocall a, b;
    a.put_DeviceAddress(0x5C);
    EXPECT_EQ(b.get_DeviceAddress(), 0x5C);
    a.put_PortAddress(0x278);
    EXPECT_EQ(b.get_PortAddress(), 0x278);
    a.put_PortAddress(0x3BC);  // no such port
    EXPECT_EQ(b.get_PortAddress(), 0x278);
    a.put_TotalSpeed(100);
    EXPECT_EQ(a.get_TotalSpeed(), 0);
    EXPECT_EQ(a.Detect(0x378), 0);
    EXPECT_EQ(a.Detect(-1), 0);
}

}  // namespace
