#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <filesystem>

#include "chip/chip.h"
#include "chip/link_error.h"
#include "chip/link_description.h"
#include "sim/i2c_adapter.h"
#include "sim/tmx7410.h"
#include "i2c_trace.h"
#include "program_fixture.h"
#include "vela/kernel/pump.h"
#include "virtual_machine.h"

namespace {

using namespace evalapp;
using evalapp::test::ProgramTest;
using Events = std::vector<std::string>;

// Chip objects over the virtual machine: the board chip on the parallel port and the one on
// the host bus, told apart by what each holds in its high limit register.
class ChipObject : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        board_chip().poke(0x39, 0x11);
        host_chip().poke(0x39, 0x22);
    }
    // What the board's lines carried while `act` ran, one transfer per entry.
    std::vector<Events> wire_during(const std::function<void()>& act) {
        const std::string path = vela::test::scratch_path("chip-bus.vcd");
        world().start_trace(path);
        act();
        world().stop_trace();
        return vela::test::split_transfers(vela::test::decode_i2c(vela::test::read_vcd_lines(path)));
    }
};

const Events kReadHighLimit = {"start", "0x5C", "ack", "0x39", "ack", "repeated start", "0x5D", "ack", "0x11", "nack",
                               "stop"};

TEST_F(ChipObject, EachMediumReachesItsOwnChip) {
    const auto board = board_chip_on_parallel_port();
    const auto host = host_chip_on_smbus();
    EXPECT_EQ(board->read(0x39), 0x11);
    EXPECT_EQ(host->read(0x39), 0x22);
    board->write(0x3A, 0xF6);
    host->write(0x3A, 0x0A);
    EXPECT_EQ(board_chip().peek(0x3A), 0xF6);
    EXPECT_EQ(host_chip().peek(0x3A), 0x0A);
}

TEST_F(ChipObject, ReadAndWriteOnTheBoardsLines) {
    const auto board = board_chip_on_parallel_port();
    uint8_t value = 0;
    EXPECT_EQ(wire_during([&] { value = board->read(0x39); }), std::vector<Events>{kReadHighLimit});
    EXPECT_EQ(value, 0x11);
    const Events write = {"start", "0x5C", "ack", "0x3A", "ack", "0xF6", "ack", "stop"};
    EXPECT_EQ(wire_during([&] { board->write(0x3A, 0xF6); }), std::vector<Events>{write});
}

TEST_F(ChipObject, WholeBytesBothWays) {
    const auto board = board_chip_on_parallel_port();
    for (uint8_t byte : {0x00, 0x7F, 0x80, 0xFF}) {
        board_chip().poke(0x38, byte);
        EXPECT_EQ(board->read(0x38), byte) << int(byte);
    }
}

// The library's port selection is shared: a search, or another chip object, may have moved it.
TEST_F(ChipObject, EveryTransferSelectsItsPortAgain) {
    const auto board = board_chip_on_parallel_port();
    chip::check(library().engine()->put_PortAddress(0x278), "PortAddress");
    EXPECT_EQ(board->read(0x3E), 0x41);
    chip::check(library().engine()->put_PortAddress(0x278), "PortAddress");
    board->write(0x39, 0x33);
    EXPECT_EQ(board_chip().peek(0x39), 0x33);
}

// The library's I2CBus chooses one adapter at a time: each chip object chooses its own again
// before every transfer, whatever another did in between.
TEST_F(ChipObject, ChipsOnTwoAdaptersEachReachTheirOwn) {
    machine("i2c 7 name=CH341 chip; i2c 8 name=FT260 kind=other chip");
    const auto on = [&](int number, const char* name, chip::Adapter::Kind kind) {
        return std::make_unique<chip::Chip>(
            library(), chip::Link{.medium = chip::Medium::i2c_adapter, .device_address = 0x2E,
                                  .adapter = {.number = number, .name = name, .kind = kind}});
    };
    const auto first = on(7, "CH341", chip::Adapter::Kind::usb);
    const auto second = on(8, "FT260", chip::Adapter::Kind::other);
    first->write(0x39, 0x11);
    second->write(0x39, 0x22);
    EXPECT_EQ(first->read(0x39), 0x11);
    EXPECT_EQ(second->read(0x39), 0x22);
    EXPECT_EQ(world().adapter_numbered(7)->chip()->peek(0x39), 0x11);
    EXPECT_EQ(world().adapter_numbered(8)->chip()->peek(0x39), 0x22);
    EXPECT_EQ(chip::link_text(first->link()), "TMX7410 at 2Eh on i2c-7, CH341 USB-I2C");
    EXPECT_EQ(chip::link_text(second->link()), "TMX7410 at 2Eh on i2c-8, FT260");
}

TEST_F(ChipObject, AFailureOfTheLibraryReachesTheCaller) {
    machine("port 0x378 board chip; host 0xB00");  // nobody on the host bus
    const auto host = host_chip_on_smbus();
    for (const auto& access : std::vector<std::function<void()>>{[&] { host->read(0x3E); },
                                                                 [&] { host->write(0x39, 0x50); }}) {
        try {
            access();
            ADD_FAILURE() << "a transfer to nobody succeeded";
        } catch (const chip::LinkError& e) {
            EXPECT_TRUE(FAILED(e.code()));
            EXPECT_FALSE(e.reason().empty());
        }
    }
    EXPECT_FALSE(host->busy());  // a failed transfer leaves the bus free
}

TEST_F(ChipObject, PortOutRefusesAValueBeyondAByte) {
    world().port(0).reset_stats();
    for (int16_t value : {int16_t(256), int16_t(-1)}) {
        try {
            library().port_out(0x378, value);
            ADD_FAILURE() << "accepted " << value;
        } catch (const chip::LinkError& e) {
            EXPECT_EQ(e.code(), CTL_E_OVERFLOW);
        }
    }
    library().port_out(0x378, 0x03);  // between transfers the port is not claimed: nothing is written
    EXPECT_EQ(library().port_in(0x379), 0);
    EXPECT_EQ(world().port(0).stats().data_writes, 0u);
}

TEST_F(ChipObject, MissingRegistrationNamesTheError) {
    const std::string empty = vela::test::scratch_path("empty-registry");
    std::filesystem::remove(empty);
    const std::string registry = getenv("VELA_COM_REGISTRY");
    setenv("VELA_COM_REGISTRY", empty.c_str(), 1);
    chip::Library fresh;
    try {
        fresh.root();
        ADD_FAILURE() << "made a root without a registration";
    } catch (const chip::LinkError& e) {
        EXPECT_EQ(e.code(), REGDB_E_CLASSNOTREG);
        EXPECT_NE(std::string(e.what()).find("REGDB_E_CLASSNOTREG"), std::string::npos) << e.what();
    }
    setenv("VELA_COM_REGISTRY", registry.c_str(), 1);
}

// With a delay set, every wait of the engine lets the event loop run in the middle of a
// transfer; an access from there must be refused whole, never start on the bus.
class SlowTransfers : public ChipObject {
protected:
    void SetUp() override {
        ChipObject::SetUp();
        vela::kernel::set_message_pump([](void*) { QCoreApplication::processEvents(); }, nullptr);
        const auto engine = library().engine();
        chip::check(engine->put_RelativeDelayOn(VARIANT_TRUE), "RelativeDelayOn");
        chip::check(engine->put_Delay(2.0f), "Delay");  // two yields at every bit
    }
    void TearDown() override {
        const auto engine = library().engine();
        chip::check(engine->put_Delay(0.0f), "Delay");
        chip::check(engine->put_RelativeDelayOn(VARIANT_FALSE), "RelativeDelayOn");
        vela::kernel::set_message_pump(nullptr, nullptr);
        ChipObject::TearDown();
    }
};

TEST_F(SlowTransfers, AnAccessFromInsideATransferIsRefusedAndTouchesNothing) {
    const auto board = board_chip_on_parallel_port();
    const auto other = board_chip_on_parallel_port();  // another object on the same library
    int refused = 0, attempts = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++attempts;
        try {
            other->write(0x3A, 0x77);
        } catch (const chip::ChipBusy&) {
            ++refused;
        }
    });
    const auto wire = wire_during([&] {
        tick.start();
        const uint8_t value = board->read(0x39);
        tick.stop();
        EXPECT_EQ(value, 0x11);
    });
    ASSERT_GT(attempts, 0) << "the engine's waits never let the event loop run";
    EXPECT_EQ(refused, attempts);
    EXPECT_EQ(wire, std::vector<Events>{kReadHighLimit});
    EXPECT_EQ(board_chip().peek(0x3A), 0x00);
    EXPECT_FALSE(board->busy());
}

}  // namespace
