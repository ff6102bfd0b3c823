/*
 * Checks the SMBus engine's bit-level signalling on the virtual port. The tests cover which line
 * codes DataInverted picks, what a byte costs in port accesses, the bit order of writes, how reads
 * turn status samples into bits, the held bits in every write, and when standalone port access
 * reaches the port. data_writes logs the port only while a body runs and keeps the writes to
 * offset 0, the data register.
 */
#include <gtest/gtest.h>

#include "library_fixture.h"
#include "smbus/smbus_protocall.h"

namespace {

using namespace vela::comlib;
using vela::test::LibraryOnVirtualMachine;

class Signalling : public LibraryOnVirtualMachine {
protected:
    void SetUp() override { start(); }
    // The data-register values written while `body` ran.
    template <class Body>
    std::vector<uint8_t> data_writes(Body body, std::size_t p = 0) {
        port(p).set_logging(true);
        body();
        port(p).set_logging(false);
        std::vector<uint8_t> values;
        for (const sim::PortAccess& a : port(p).log())
            if (a.kind == sim::PortAccess::write && a.offset == 0) values.push_back(a.value);
        return values;
    }
    // One engine serves all of a test's cases, so each setting carries into the next case.
    SMBusProtocall engine_;
};

// The cases run in order on one engine. A VARIANT_BOOL that is neither true nor false sets the
// flag from its low byte but keeps the codes from the last true or false, as 5 after VARIANT_FALSE
// shows.
TEST_F(Signalling, DataInvertedSelectsTheCodes) {
    struct Case {
        VARIANT_BOOL let;
        LineCodes codes;
        VARIANT_BOOL get;
    } cases[] = {
        {VARIANT_TRUE, {{0, 2, 3, 1}}, VARIANT_TRUE},
        {VARIANT_FALSE, {{3, 1, 0, 2}}, VARIANT_FALSE},
        {VARIANT_BOOL(5), {{3, 1, 0, 2}}, VARIANT_TRUE},      // codes stay, flag set
        {VARIANT_BOOL(0x100), {{3, 1, 0, 2}}, VARIANT_FALSE},  // only the low byte is kept as the flag
        {VARIANT_TRUE, {{0, 2, 3, 1}}, VARIANT_TRUE},
    };
    EXPECT_EQ(SMBusProtocall().line_codes(), (LineCodes{{0, 2, 3, 1}}));  // a new engine starts inverted
    for (const Case& c : cases) {
        SCOPED_TRACE(c.let);
        engine_.put_DataInverted(c.let);
        EXPECT_EQ(engine_.line_codes(), c.codes);
        EXPECT_EQ(engine_.get_DataInverted(), c.get);
    }
}

// A written byte costs 32 data writes, four per bit, and no reads. A read byte costs 25 writes and
// one status sample per bit.
TEST_F(Signalling, ByteCosts) {
    uint8_t data = 0xA5;
    port(0).reset_stats();
    engine_.WriteData(data);
    EXPECT_EQ(port(0).stats().data_writes, 32u);
    EXPECT_EQ(port(0).stats().status_reads, 0u);
    port(0).reset_stats();
    engine_.ReadData();
    EXPECT_EQ(port(0).stats().data_writes, 25u);
    EXPECT_EQ(port(0).stats().status_reads, 8u);
}

// Records SDA (bit 1) at each rising SCL edge, where bit 0 goes from 0 to 1. 0xA5 = 1010 0101 must
// come out in that order, and the by-reference byte must be left as it was.
TEST_F(Signalling, WriteDataClocksMostSignificantBitFirst) {
    engine_.put_DataInverted(VARIANT_FALSE);  // bit 0 is SCL, bit 1 is SDA, a set bit raises
    uint8_t data = 0xA5;
    const auto writes = data_writes([&] { engine_.WriteData(data); });
    std::vector<int> clocked;
    uint8_t before = 0;
    for (uint8_t now : writes) {
        if (!(before & 1) && (now & 1)) clocked.push_back(now >> 1 & 1);
        before = now;
    }
    EXPECT_EQ(clocked, (std::vector<int>{1, 0, 1, 0, 0, 1, 0, 1}));
    EXPECT_EQ(data, 0xA5);
}

TEST_F(Signalling, ReadDataComplementsTheStatusInput) {
    start("port 0x378 board; port 0x278");
    engine_.put_DataInverted(VARIANT_FALSE);
    EXPECT_EQ(engine_.ReadData(), 0xFF);  // idle SDA high: status bit 4 reads 0 at every sample
    engine_.put_PortAddress(0x278);       // nothing plugged: status bit 4 reads 1 at every sample
    EXPECT_EQ(engine_.ReadData(), 0x00);
}

// Setting BitsToStayHigh writes the value to the port at once. After that, every data write of a
// full PortWrite and of a StopBit keeps the upper six bits set.
TEST_F(Signalling, HeldBitsGoIntoEveryWrite) {
    const auto let = data_writes([&] { engine_.put_BitsToStayHigh(0xFC); });
    EXPECT_EQ(let, std::vector<uint8_t>{0xFC});  // the let writes the bits alone
    uint8_t reg = 0x39, value = 0x3C;
    const auto writes = data_writes([&] { engine_.PortWrite(0x5C, reg, value); });
    ASSERT_GT(writes.size(), 100u);
    for (uint8_t w : writes) EXPECT_EQ(w & 0xFC, 0xFC);
    const auto stop = data_writes([&] { engine_.StopBit(); });
    ASSERT_EQ(stop.size(), 3u);
    for (uint8_t w : stop) EXPECT_EQ(w & 0xFC, 0xFC);
    EXPECT_EQ(SMBusProtocall().get_BitsToStayHigh(), 0);  // a new engine clears them
}

// Until ClaimPort has marked the port, Portin answers 0 and Portout's write never reaches the
// port. After the claim, the write lands and reads back.
TEST_F(Signalling, StandalonePortAccessNeedsAClaim) {
    EXPECT_EQ(engine_.Portin(0x379), 0);
    port(0).reset_stats();
    engine_.Portout(0x378, 0x55);
    EXPECT_EQ(port(0).stats().data_writes, 0u);
    ASSERT_TRUE(ClaimPort());
    engine_.Portout(0x378, 0x03);
    EXPECT_EQ(port(0).stats().data_writes, 1u);
    EXPECT_EQ(engine_.Portin(0x378), 0x03);
    ReleasePort();
}

}  // namespace
