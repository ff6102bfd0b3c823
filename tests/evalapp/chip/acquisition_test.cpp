// The acquisition over the virtual machine: chips on several buses read by one worker per bus,
// the wire of each bus carrying whole readings, a silent chip and writes from another thread.
// Time is only ever bounded from below.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "chip/acquisition.h"
#include "chip/link_error.h"
#include "i2c_trace.h"
#include "program_fixture.h"
#include "sim/board.h"
#include "sim/i2c_adapter.h"
#include "sim/machine_lock.h"
#include "sim/tmx7410.h"
#include "virtual_machine.h"

namespace {

using namespace std::chrono_literals;
using evalapp::chip::Acquisition;
using evalapp::chip::Chip;
using evalapp::chip::Link;
using evalapp::chip::Medium;
using evalapp::chip::Reading;
using Events = std::vector<std::string>;

// Where a chip sits on the virtual machine, and the fan drive it holds to tell it apart.
struct Place {
    // Decides both the way chip_at links the chip and where model_of looks for its simulated twin.
    Medium medium;
    uint8_t address;  // as the link takes it: 8-bit on a port, 7-bit elsewhere
    // Used only with Medium::i2c_adapter, as the adapter's number.
    int adapter = -1;
};

class AcquisitionTest : public evalapp::test::ProgramTest {
protected:
    void TearDown() override {
        // Stops the acquisition before the fixture tears down the program and machine that its
        // workers use.
        acquisition.stop();
        evalapp::test::ProgramTest::TearDown();
    }

    std::shared_ptr<Chip> chip_at(const Place& place) {
        if (place.medium == Medium::printer_port) {
            // Before a printer-port chip is linked, the library's engine is set to uninverted data
            // and to repeated starts.
            const auto engine = library().engine();
            evalapp::chip::check(engine->put_DataInverted(VARIANT_FALSE), "DataInverted");
            evalapp::chip::check(engine->put_RepeatedStart(VARIANT_TRUE), "RepeatedStart");
        }
        // The port address is 0x378 for every medium; only an adapter link also gets a number and
        // a name.
        Link link{.medium = place.medium, .port_address = 0x378, .device_address = place.address};
        if (place.medium == Medium::i2c_adapter) link.adapter = {.number = place.adapter, .name = "bridge"};
        return std::make_shared<Chip>(library(), link);
    }

    sim::Tmx7410& model_of(const Place& place) {
        switch (place.medium) {
            case Medium::printer_port:
                // Scans the chips of the board on port 0 by address. If none matches, control
                // breaks out of the switch and reaches the throw.
                for (sim::Tmx7410* chip : world().port(0).board()->chips())
                    if (chip->address() == place.address) return *chip;
                break;
            case Medium::host_smbus: return *world().host_bus()->chip_at(place.address);
            case Medium::i2c_adapter: return *world().adapter_numbered(place.adapter)->chip_at(place.address);
        }
        throw std::logic_error("no such medium");
    }

    // Adds each chip, its fan drive set to 10 + its index so that a reading names its chip.
    void watch(const std::vector<Place>& places, std::chrono::nanoseconds interval) {
        for (const Place& place : places) {
            // acquisition.size() is read before add(), so it equals the chip's index. The third
            // place therefore gets 12 in register 0x19, which is read back as fan_drive.
            model_of(place).poke(0x19, uint8_t(10 + acquisition.size()));
            acquisition.add(chip_at(place), interval);
        }
        // The sink may be called from worker threads. The mutex guards the map, which is keyed by
        // the chip index in the reading.
        acquisition.on_reading([this](const Reading& reading) {
            const std::lock_guard lock(mutex);
            readings[reading.chip].push_back(reading);
        });
    }

    // Until every chip has `count` readings; a machine too slow for that within a minute fails.
    void wait_for_readings(std::size_t count, const std::vector<int>& chips) {
        // One minute is the only bound on the wait. The map is polled every millisecond.
        const auto give_up = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < give_up) {
            {
                const std::lock_guard lock(mutex);
                // readings[c] creates an empty entry for a chip with no readings yet, which counts
                // as too few.
                if (std::all_of(chips.begin(), chips.end(), [&](int c) { return readings[c].size() >= count; })) return;
            }
            std::this_thread::sleep_for(1ms);
        }
        // FAIL returns only from this helper; the calling test goes on with whatever readings
        // exist.
        FAIL() << "no " << count << " readings of every chip within a minute";
    }

    std::vector<int> all_chips() const {
        std::vector<int> chips;
        for (int c = 0; c < acquisition.size(); ++c) chips.push_back(c);
        return chips;
    }

    // Filled by watch() and by the tests. Its chip indexes are the keys of readings.
    Acquisition acquisition;
    std::mutex mutex;
    std::map<int, std::vector<Reading>> readings;
};

// A reading of read_watch_row: the four registers in the order of the columns.
const std::vector<uint8_t> kWatchRegisters = {0x27, 0x26, 0x19, 0x41};

TEST_F(AcquisitionTest, EveryChipOnEveryBusIsReadAndTheChipsOfABusTakeTurns) {
    machine("port 0x378 board chip chip=0x5E time=1500ns; host 0xB00 chip time=100us; "
            "i2c 7 name=CH341 chip chip=0x2F time=200us; i2c 8 name=FT260 chip time=200us");
    world().clock().set_real();
    // The place order is the chip index: 0 and 1 are on the port, 2 on the host bus, 3 and 4 on
    // i2c-7, and 5 on i2c-8. An interval of 0 reads each chip back to back.
    const std::vector<Place> places = {{Medium::printer_port, 0x5C}, {Medium::printer_port, 0x5E},
                                       {Medium::host_smbus, 0x2E},   {Medium::i2c_adapter, 0x2E, 7},
                                       {Medium::i2c_adapter, 0x2F, 7}, {Medium::i2c_adapter, 0x2E, 8}};
    watch(places, 0ns);
    acquisition.start();
    wait_for_readings(20, all_chips());
    acquisition.stop();

    // Each reading must be complete and carry its own fan drive. It must consist of exactly the
    // four watch registers read in order, and its stamp must not be earlier than the one before.
    for (const auto& [chip, taken] : readings) {
        SCOPED_TRACE("chip " + std::to_string(chip));
        for (std::size_t i = 0; i < taken.size(); ++i) {
            const Reading& r = taken[i];
            ASSERT_TRUE(r.row.values) << r.row.reason;
            EXPECT_EQ(r.chip, chip);
            EXPECT_EQ(r.row.values->fan_drive, 10 + chip) << "a reading of another chip";
            ASSERT_EQ(r.accesses.size(), kWatchRegisters.size());
            for (std::size_t a = 0; a < r.accesses.size(); ++a) {
                EXPECT_EQ(r.accesses[a].reg, kWatchRegisters[a]);
                EXPECT_FALSE(r.accesses[a].write);
            }
            if (i > 0) {
                EXPECT_LE(taken[i - 1].row.time, r.row.time);
            }
        }
    }
    // Both read as fast as their bus allows: turn about, so one is never more than one ahead.
    const auto difference = [&](int a, int b) { return std::abs(long(readings[a].size()) - long(readings[b].size())); };
    EXPECT_LE(difference(0, 1), 1) << "the two chips on the parallel ports";
    EXPECT_LE(difference(3, 4), 1) << "the two chips on i2c-7";
}

TEST_F(AcquisitionTest, EachChipWaitsItsIntervalBetweenReadings) {
    machine("host 0xB00 chip; i2c 7 chip");
    world().clock().set_real();
    watch({{Medium::host_smbus, 0x2E}, {Medium::i2c_adapter, 0x2E, 7}}, 20ms);
    // Overrides the 20 ms given to chip 1 by watch(), while chip 0 keeps 20 ms.
    acquisition.set_interval(1, 5ms);
    EXPECT_EQ(acquisition.interval(0), 20ms);
    EXPECT_EQ(acquisition.interval(1), 5ms);
    acquisition.start();
    wait_for_readings(6, all_chips());
    acquisition.stop();
    for (const auto& [chip, interval] : std::map<int, std::chrono::milliseconds>{{0, 20ms}, {1, 5ms}}) {
        const std::vector<Reading>& taken = readings[chip];
        for (std::size_t i = 1; i < taken.size(); ++i)  // the stamps' clock may step a little
            EXPECT_GE(taken[i].row.time - taken[i - 1].row.time, interval - 1ms) << "chip " << chip << " reading " << i;
    }
}

// With the machine's clock manual, only i2c-7 moves it: 1 ms a transfer. Its chip is silent from
// 20 to 40 ms, and nothing else is.
TEST_F(AcquisitionTest, ASilentChipGivesNoAnswerInItsStretchOnlyAndTheOthersGoOn) {
    machine("i2c 7 chip silent=0.02-0.04 time=1ms; i2c 8 chip; host 0xB00 chip");
    watch({{Medium::i2c_adapter, 0x2E, 7}, {Medium::i2c_adapter, 0x2E, 8}, {Medium::host_smbus, 0x2E}}, 0ns);
    // Chips 1 and 2 get a 1 ms interval; chip 0, on i2c-7, keeps 0.
    acquisition.set_interval(1, 1ms);
    acquisition.set_interval(2, 1ms);
    acquisition.start();
    wait_for_readings(30, all_chips());  // 40 ms of transfers at most: past the silence
    acquisition.stop();

    std::string statuses;  // one letter a reading: o answered, n not
    for (const Reading& r : readings[0]) statuses += r.row.values ? 'o' : 'n';
    // An expected pattern is "ooo…nnn…ooo". Chip 0 must answer at first, fall silent once, answer
    // again and never fall silent a second time.
    const auto first_silent = statuses.find('n');
    ASSERT_NE(first_silent, std::string::npos) << statuses;
    const auto back = statuses.find('o', first_silent);
    ASSERT_NE(back, std::string::npos) << "never answered again: " << statuses;
    EXPECT_GT(first_silent, 0u) << "silent from the start: " << statuses;
    EXPECT_EQ(statuses.find('n', back), std::string::npos) << "silent twice: " << statuses;
    EXPECT_GE(back - first_silent, 15u) << "20 ms of silence, one failed transfer of 1 ms a reading: " << statuses;
    for (const Reading& r : readings[0]) {
        if (!r.row.values) {
            // Every unanswered reading must give its reason as no device answering.
            EXPECT_NE(r.row.reason.find("no device answered"), std::string::npos) << r.row.reason;
        }
    }
    for (int other : {1, 2}) {
        for (const Reading& r : readings[other]) EXPECT_TRUE(r.row.values) << "chip " << other << ": " << r.row.reason;
    }
}

// A byte-data transaction of a board chip: its address and register, whether a read.
struct Transaction {
    std::string address;
    std::string reg;
    bool read;
};

// Classifies each transfer by the shape of its events. A read has 11 events: start, address, ack,
// register, ack, repeated start, address, ack, data, nack, stop. A write has 8: start, address,
// ack, register, ack, data, ack, stop. Either way, events 1 and 3 give the address and register.
// Any other shape throws, so a broken transfer fails the test.
std::vector<Transaction> transactions_of(const std::vector<Events>& transfers) {
    std::vector<Transaction> all;
    for (const Events& t : transfers) {
        const bool read = t.size() == 11 && t[0] == "start" && t[2] == "ack" && t[4] == "ack" &&
                          t[5] == "repeated start" && t[7] == "ack" && t[9] == "nack" && t[10] == "stop";
        const bool write = t.size() == 8 && t[0] == "start" && t[2] == "ack" && t[4] == "ack" && t[6] == "ack" &&
                           t[7] == "stop";
        if (!read && !write) throw std::runtime_error("not a whole transaction: " + testing::PrintToString(t));
        all.push_back({t[1], t[3], read});
    }
    return all;
}

TEST_F(AcquisitionTest, WritesFromAnotherThreadComeBetweenReadingsNeverInsideOne) {
    machine("port 0x378 board chip chip=0x5E eeprom; host 0xB00 chip");
    const std::vector<Place> places = {{Medium::printer_port, 0x5C}, {Medium::printer_port, 0x5E}};
    watch(places, 0ns);
    // A second Chip object for the chip at 0x5C. Its writes share the wire with the acquisition's
    // readings of that chip.
    const auto writer = chip_at({Medium::printer_port, 0x5C});  // the program's own chip object
    const std::string path = vela::test::scratch_path("acquisition-bus.vcd");
    world().start_trace(path);
    acquisition.start();
    wait_for_readings(3, all_chips());
    std::thread panel([&] {
        // Writes 0x40 to 0x5F to register 0x39: 0x20 writes, the last of them 0x5F.
        for (int limit = 0x40; limit < 0x60; ++limit) writer->write(0x39, uint8_t(limit));
    });
    panel.join();
    // Waits for three more readings of each chip after the writes, so that readings surround them
    // on the wire.
    wait_for_readings(readings[0].size() + 3, all_chips());
    acquisition.stop();
    world().stop_trace();

    const auto transfers = vela::test::split_transfers(vela::test::decode_i2c(vela::test::read_vcd_lines(path)));
    const std::vector<Transaction> wire = transactions_of(transfers);
    const std::vector<std::string> watch_registers = {"0x27", "0x26", "0x19", "0x41"};
    int writes = 0, whole_readings = 0;
    // Walks the decoded transactions. A write is counted on its own. A read must start a run of
    // four reads of one chip in watch-register order, otherwise it is a broken reading.
    for (std::size_t i = 0; i < wire.size();) {
        if (!wire[i].read) {
            EXPECT_EQ(wire[i].address, "0x5C");
            EXPECT_EQ(wire[i].reg, "0x39");
            ++writes, ++i;
            continue;
        }
        std::size_t n = 0;  // of the four reads of a reading, in their order, of one chip
        while (n < 4 && i + n < wire.size() && wire[i + n].read && wire[i + n].address == wire[i].address &&
               wire[i + n].reg == watch_registers[n])
            ++n;
        if (n == 4) {
            ++whole_readings;
            i += 4;
            continue;
        }
        // Only the reading under way when the trace began shows in part.
        ASSERT_EQ(whole_readings, 0) << "a reading broken at transaction " << i << ": " << wire[i].address << " "
                                     << wire[i].reg;
        ++i;
    }
    EXPECT_EQ(writes, 0x20);
    EXPECT_GT(whole_readings, 10);
    // The chip holds the value of the last write, 0x5F.
    EXPECT_EQ(model_of(places[0]).peek(0x39), 0x5F);
}

TEST_F(AcquisitionTest, StopReturnsWhileAnotherThreadHoldsTheBusAndNothingComesAfter) {
    machine("i2c 7 chip time=1ms; host 0xB00 chip");
    world().clock().set_real();
    watch({{Medium::i2c_adapter, 0x2E, 7}, {Medium::host_smbus, 0x2E}}, 0ns);
    acquisition.start();
    wait_for_readings(2, all_chips());
    {
        // The test thread holds chip 1's bus while stop() runs, so stop() must return even though
        // that chip's worker may be waiting on the bus. The hold ends when the block ends, after
        // stop().
        const auto held = acquisition.chip(1).lock_bus();  // a long transaction of the program's
        std::this_thread::sleep_for(5ms);
        acquisition.stop();
    }
    EXPECT_FALSE(acquisition.running());
    std::size_t counted = 0;
    {
        const std::lock_guard lock(mutex);
        for (const auto& [chip, taken] : readings) counted += taken.size();
    }
    // After 20 ms the total must be unchanged, so no reading may reach the sink once stop() has
    // returned.
    std::this_thread::sleep_for(20ms);
    const std::lock_guard lock(mutex);
    std::size_t after = 0;
    for (const auto& [chip, taken] : readings) after += taken.size();
    EXPECT_EQ(after, counted) << "readings after stop() returned";
}

TEST_F(AcquisitionTest, ReadNowIsOneReadingOnThisThreadAndASinkCannotStopItsOwnAcquisition) {
    machine("host 0xB00 chip");
    // A one-hour interval. read_now reads chip 0 on this thread, before start(), and must not call
    // the sink.
    watch({{Medium::host_smbus, 0x2E}}, 1h);
    const Reading now = acquisition.read_now(0);
    ASSERT_TRUE(now.row.values);
    EXPECT_EQ(now.row.values->fan_drive, 10);
    EXPECT_TRUE(readings.empty()) << "read_now told the sink";
    // Only chip 0 exists, so index 1 throws.
    EXPECT_THROW(acquisition.read_now(1), std::out_of_range);

    std::atomic<int> told = 0;
    // A sink that stops its own acquisition. The test expects no deadlock, and expects
    // sink_failure() to mention the sink.
    acquisition.on_reading([&](const Reading&) {
        ++told;
        acquisition.stop();
    });
    acquisition.start();
    while (told == 0) std::this_thread::sleep_for(1ms);
    acquisition.stop();
    EXPECT_NE(acquisition.sink_failure().find("sink"), std::string::npos) << acquisition.sink_failure();
}

}  // namespace
