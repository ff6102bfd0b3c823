// The board's bit-level slaves fed any sequence of line states: each input byte is written to
// the data register of a port whose board carries a TMX7410, an EEPROM and a watching device.
// Throughout, the wire is the wired-AND of the drives, devices move SDA only while SCL is low,
// a stop ends every transaction, and the devices hear their calls in an order a transaction
// allows. At the end, after the usual recovery (clocks until SDA is free, then a start and a
// stop), every device is out of its transaction and the chip and the EEPROM answer proper
// transactions again.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bus_master.h"
#include "sim/board.h"
#include "sim/eeprom.h"
#include "sim/port.h"
#include "sim/tmx7410.h"
#include "sim/world.h"

namespace {

using sim::test::LineCodes;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "bit slave: %s\n", what);
    std::abort();
}

void expect(bool holds, const char* what) {
    if (!holds) fail(what);
}

// A device that checks the order of the calls it hears. Whether it acknowledges comes from the
// input, so refusals of addresses and of bytes are exercised too.
class Watcher final : public sim::ByteDevice {
public:
    Watcher(uint8_t address, uint32_t answers) : address_(address), answers_(answers) {}

    uint8_t address() const override { return address_; }
    bool on_start(bool read) override {
        if (!answer()) {
            mode_ = Mode::none;  // a stop follows if it was in a transaction
            return false;
        }
        addressed_ = true;
        mode_ = read ? Mode::reading : Mode::writing;
        return true;
    }
    bool on_write(uint8_t) override {
        expect(mode_ == Mode::writing, "a byte written to a device outside its write transaction");
        if (answer()) return true;
        mode_ = Mode::none;  // a refused byte: nothing more until a new start
        return false;
    }
    uint8_t on_read() override {
        expect(mode_ == Mode::reading, "a byte read from a device outside its read transaction");
        return uint8_t(++reads_ * 37);
    }
    void on_stop() override {
        expect(addressed_, "a stop for a device that was not in a transaction");
        addressed_ = false;
        mode_ = Mode::none;
    }
    bool addressed() const { return addressed_; }

private:
    enum class Mode { none, writing, reading };
    bool answer() {
        answers_ = answers_ >> 1 | answers_ << 31;
        return answers_ & 1;
    }

    uint8_t address_;
    uint32_t answers_;
    Mode mode_ = Mode::none;
    bool addressed_ = false;
    unsigned reads_ = 0;
};

// The master's own drive from a data-register value (true = released), as the board reads it.
sim::Lines master_drive(uint8_t data, bool inverted) {
    return {((data & 1) != 0) != inverted, ((data & 2) != 0) != inverted};
}

// The port with its board, the master's last drive and the watcher.
struct Bus {
    sim::VirtualPort& port;
    bool inverted;
    const Watcher& watcher;
    sim::Lines drive;  // the master's, as the board reads the data register
};

void write_and_check(Bus& bus, uint8_t data) {
    const sim::Lines before = bus.port.board()->lines();
    const sim::Lines drive_before = bus.drive;
    bus.port.write(0, data);
    bus.drive = master_drive(data, bus.inverted);
    const sim::Lines wire = bus.port.board()->lines();
    expect(wire.scl == bus.drive.scl, "SCL is not the master's");
    expect(bus.drive.sda || !wire.sda, "SDA high while the master pulls it low");
    expect(((bus.port.read(1) & sim::kStatusSda) != 0) == !wire.sda, "status bit 4 does not show SDA");
    if (!before.scl || !wire.scl) return;
    // Devices move SDA only while SCL is low.
    if (drive_before.sda == bus.drive.sda) expect(wire.sda == before.sda, "a device moved SDA while SCL was high");
    if (!before.sda && wire.sda) expect(!bus.watcher.addressed(), "a device still in its transaction after a stop");
}

// Clocks with SDA released until a device lets it go, then a start and a stop.
void recover(Bus& bus, const LineCodes& codes) {
    for (int clock = 0; clock < 40; ++clock) {
        write_and_check(bus, codes.clock_low);
        write_and_check(bus, codes.both_high);
        if (!bus.port.board()->lines().sda) continue;
        write_and_check(bus, codes.data_low);
        write_and_check(bus, codes.both_high);
        return;
    }
    fail("a device holds SDA low through 40 clocks");
}

constexpr uint8_t kWatcherAddresses[] = {0x40, 0x42, 0x90, 0x5E, 0xA2, 0x10, 0xEE, 0x7C};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    const bool inverted = data[0] & 1;
    const uint8_t watcher_address = kWatcherAddresses[data[0] >> 1 & 7];
    const bool repeated_start = data[0] & 0x10;
    uint32_t answers = 0;
    for (int i = 4; i >= 1; --i) answers = answers << 8 | data[i];
    data += 5;
    size -= 5;

    sim::World world(inverted ? "port 0x378 board=inverted chip eeprom" : "port 0x378 board chip eeprom");
    world.clock().set_manual(0.0);
    sim::VirtualPort& port = world.port(0);
    auto owned = std::make_unique<Watcher>(watcher_address, answers);
    Watcher& watcher = *owned;
    port.board()->add_device(std::move(owned));
    Bus bus{port, inverted, watcher, master_drive(0, inverted)};  // the port writes 0 at power-up
    for (std::size_t i = 0; i < size; ++i) write_and_check(bus, data[i]);

    const LineCodes& codes = inverted ? sim::test::kInvertedCodes : sim::test::kNormalCodes;
    recover(bus, codes);
    expect(!watcher.addressed(), "a device still in a transaction after a start and a stop");
    sim::test::BusMaster master(port, codes);
    expect(master.port_read(sim::tmx7410::kDefaultAddress, sim::tmx7410::kCompanyId, repeated_start) ==
               sim::tmx7410::kCompanyIdValue,
           "the chip's company id reads wrong after recovery");
    sim::SerialEeprom& eeprom = *port.board()->eeprom();
    world.clock().advance(sim::SerialEeprom::kWriteCycle);  // a write in the input is done
    const uint16_t address = uint16_t(answers & 0x1FFF);
    const auto bytes = master.eeprom_read(sim::SerialEeprom::kDefaultAddress, address, 1 + (answers >> 29));
    for (std::size_t i = 0; i < bytes.size(); ++i)
        expect(bytes[i] == eeprom.peek(uint16_t(address + i)), "the EEPROM reads other than it holds after recovery");
    expect(port.board()->lines() == sim::Lines{}, "the bus is not free after the transactions");
    return 0;
}
