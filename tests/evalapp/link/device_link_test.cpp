/*
 * Tests the link layer's shared-state calls against the virtual machine. A caller fills fields of
 * link::shared(), such as the medium, device, register and write value, then calls read_register
 * or write_register, and a read leaves its result in read_value. The fixture gives the board chip
 * and the host chip different bytes at 0x39 so that each read shows which chip answered. Other
 * cases check port_out's range, how the port is reselected between transfers, and the error raised
 * when the COM registry has no registration.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "chip/chip.h"
#include "program_fixture.h"
#include "virtual_machine.h"

namespace {

using namespace evalapp;
using evalapp::test::ProgramTest;

// The link over the virtual machine: a board chip on the parallel port and one on the host bus,
// told apart by what each holds in its high limit register.
class DeviceLink : public ProgramTest {
protected:
    // This sets port 0x378 non-inverted with repeated start, so every case begins on the same
    // board settings.
    void SetUp() override {
        ProgramTest::SetUp();
        board_chip().poke(0x39, 0x11);
        host_chip().poke(0x39, 0x22);
        link::SharedState& s = link::shared();
        s.port_address = 0x378;
        link::check(link::engine()->put_DataInverted(VARIANT_FALSE), "DataInverted");
        link::check(link::engine()->put_RepeatedStart(VARIANT_TRUE), "RepeatedStart");
    }
    // Fills the three shared arguments, runs read_register and returns read_value as a float.
    float read(uint8_t medium, uint8_t device, uint8_t reg) {
        link::shared().comms_medium = medium;
        link::shared().device_address = device;
        link::shared().register_pointer = reg;
        link::read_register();
        return link::shared().read_value;
    }
};

TEST_F(DeviceLink, MediumOneIsTheParallelPortAnythingElseTheHost) {
    struct Case {
        uint8_t medium, device;
        float value;
    } cases[] = {{1, 0x5C, 0x11}, {0, 0x2E, 0x22}, {2, 0x2E, 0x22}, {255, 0x2E, 0x22}};
    for (const Case& c : cases) EXPECT_EQ(read(c.medium, c.device, 0x39), c.value) << int(c.medium);
}

TEST_F(DeviceLink, EveryTransferSelectsThePortAgain) {
    EXPECT_EQ(read(1, 0x5C, 0x3E), 0x41);
    link::check(link::engine()->put_PortAddress(0x278), "PortAddress");  // someone selected the empty port
    // The read still reaches the board after PortAddress was changed to 0x278, so each transfer
    // sets the port again from port_address.
    EXPECT_EQ(read(1, 0x5C, 0x3E), 0x41);
    link::shared().write_value = 0x33;
    link::check(link::engine()->put_PortAddress(0x278), "PortAddress");
    link::write_register();
    EXPECT_EQ(board_chip().peek(0x3E), 0x41);
    EXPECT_EQ(board_chip().peek(0x39), 0x11);  // register_pointer was still 0x3E
}

TEST_F(DeviceLink, WriteLeavesTheSharedArgumentsAlone) {
    // The same arguments are written over both media, and afterwards the shared fields must still
    // hold them.
    for (uint8_t medium : {1, 0}) {
        link::shared().comms_medium = medium;
        link::shared().device_address = medium == 1 ? 0x5C : 0x2E;
        link::shared().register_pointer = 0x3A;
        link::shared().write_value = 0xF6;
        link::write_register();
        EXPECT_EQ(link::shared().register_pointer, 0x3A);
        EXPECT_EQ(link::shared().write_value, 0xF6);
        EXPECT_EQ((medium == 1 ? board_chip() : host_chip()).peek(0x3A), 0xF6);
    }
}

TEST_F(DeviceLink, ReadValueHoldsTheWholeByte) {
    for (uint8_t byte : {0x00, 0x7F, 0x80, 0xFF}) {
        board_chip().poke(0x38, byte);
        // 0x80 and 0xFF must come back as 128 and 255, not as negative values.
        EXPECT_EQ(read(1, 0x5C, 0x38), float(byte)) << int(byte);
    }
}

TEST_F(DeviceLink, PortOutRefusesAValueBeyondAByte) {
    world().port(0).reset_stats();
    // 256 and -1 each fall outside 0 to 255.
    for (int16_t value : {int16_t(256), int16_t(-1)}) {
        try {
            link::port_out(0x378, value);
            ADD_FAILURE() << "accepted " << value;
        } catch (const link::LinkError& e) {
            EXPECT_EQ(e.code(), CTL_E_OVERFLOW);
        }
    }
    link::port_out(0x378, 0x03);  // between transfers the port is not claimed: nothing is written
    EXPECT_EQ(link::port_in(0x379), 0);
    // The stats were reset at the start of this case, so zero here covers the refused values and
    // the 0x03 write alike.
    EXPECT_EQ(world().port(0).stats().data_writes, 0u);
}

TEST_F(DeviceLink, MissingRegistrationNamesTheError) {
    const std::string empty = vela::test::scratch_path("empty-registry");
    std::filesystem::remove(empty);
    const std::string registry = getenv("VELA_COM_REGISTRY");
    // The registry points at a path that was just removed, so no class is registered there.
    setenv("VELA_COM_REGISTRY", empty.c_str(), 1);
    // Resetting makes com_port build its root anew instead of reusing one from earlier cases.
    link::reset_shared_state();
    try {
        link::com_port();
        ADD_FAILURE() << "made a root without a registration";
    } catch (const link::LinkError& e) {
        EXPECT_EQ(e.code(), REGDB_E_CLASSNOTREG);
        EXPECT_NE(std::string(e.what()).find("REGDB_E_CLASSNOTREG"), std::string::npos) << e.what();
    }
    // The original registry is restored so later cases in this process still find the
    // registration.
    setenv("VELA_COM_REGISTRY", registry.c_str(), 1);
}

}  // namespace
