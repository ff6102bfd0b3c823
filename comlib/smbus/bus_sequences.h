#pragma once
// The bus on the parallel port's data register: SCL on bit 0, SDA on bit 1, SDA read back on
// status bit 4. The wiring is data: four line codes per polarity, and every bus condition a
// fixed sequence of code writes and waits.

#include <array>
#include <cstdint>
#include <exception>
#include <span>

namespace vela::comlib {

enum class Line : uint8_t { both_high, data_low, both_low, clock_low };

// The data-register pattern for each combination of line levels.
struct LineCodes {
    std::array<uint8_t, 4> code;  // indexed by Line
    constexpr uint8_t operator[](Line line) const { return code[uint8_t(line)]; }
    constexpr bool operator==(const LineCodes&) const = default;
};

inline constexpr LineCodes kCodesNotInverted{{3, 1, 0, 2}};  // a set bit raises its line
inline constexpr LineCodes kCodesInverted{{0, 2, 3, 1}};     // a set bit pulls its line low

// The codes a DataInverted let selects: -1 the inverted set, 0 the other, anything else none.
inline constexpr const LineCodes* codes_for_data_inverted(int16_t value) {
    if (value == -1) return &kCodesInverted;
    if (value == 0) return &kCodesNotInverted;
    return nullptr;
}

inline constexpr uint8_t kSdaStatusBit = 0x10;

// One step of a bus sequence: a code write, or one bit wait.
enum class Step : uint8_t { both_high, data_low, both_low, clock_low, wait };
using Sequence = std::span<const Step>;

inline constexpr Line line_of(Step step) { return Line(uint8_t(step)); }

namespace sequence {
using enum Step;
// Start: SDA falls while SCL is high, then SCL falls.
inline constexpr Step kStart[] = {both_high, wait, data_low, wait, both_low};
// Stop: SCL rises with SDA low, then SDA rises.
inline constexpr Step kStop[] = {both_low, wait, data_low, wait, both_high};
// SDA released while SCL is low, then SCL rises: idle without a stop.
inline constexpr Step kPreStart[] = {both_low, wait, clock_low, wait, both_high};
// Ninth clock after a byte the master sent: SDA released while SCL rises, then driven low.
inline constexpr Step kAck[] = {wait, clock_low, both_high, wait, data_low, both_low};
// The same clock in two halves, for the engine, which samples SDA between them: the
// device acknowledges by holding SDA low while SCL is high.
inline constexpr Step kAckRise[] = {wait, clock_low, both_high, wait};
inline constexpr Step kAckFall[] = {data_low, both_low};
// Ninth clock with SDA released through the high phase, then SDA driven low.
inline constexpr Step kNAck[] = {clock_low, both_high, wait, clock_low, both_low};
// Data bits; each ends with both lines low. The engine waits around every edge of a one bit,
// the EEPROM driver only around the clock pulse.
inline constexpr Step kOneBit[] = {wait, clock_low, wait, both_high, wait, clock_low, wait, both_low};
inline constexpr Step kEepromOneBit[] = {wait, clock_low, both_high, wait, clock_low, both_low};
inline constexpr Step kZeroBit[] = {wait, both_low, data_low, wait, both_low, both_low};
// Ninth clock after a byte the master received, acknowledging it: SDA held low through it.
inline constexpr Step kMasterAck[] = {both_low, wait, data_low, wait, both_low};
// Turning the bus around for a repeated start: SDA released, then SCL raised.
inline constexpr Step kRelease[] = {clock_low, wait, both_high};
}  // namespace sequence

// A bus driver plays sequences on its own lines: Bus has write(Line), wait() and sample(),
// the last giving the status register.
template <class Bus>
void play(Bus& bus, Sequence steps) {
    for (Step step : steps) {
        if (step == Step::wait)
            bus.wait();
        else
            bus.write(line_of(step));
    }
}

template <class Bus>
void send_byte(Bus& bus, uint8_t byte, Sequence one_bit) {
    for (int bit = 7; bit >= 0; --bit) play(bus, byte >> bit & 1 ? one_bit : Sequence(sequence::kZeroBit));
}

// Clocks one byte in, most significant bit first. Every step goes on past a failure; a failed
// sample counts as the one before it. The status input reads SDA inverted, hence the complement.
template <class Bus>
uint8_t receive_byte(Bus& bus) {
    auto attempt = [](auto step) {
        try {
            step();
        } catch (const std::exception&) {
        }
    };
    uint8_t status = 0;
    uint8_t marked = 0;
    attempt([&] { bus.write(Line::both_low); });
    for (int bit = 7; bit >= 0; --bit) {
        bus.wait();
        attempt([&] { bus.write(Line::clock_low); });  // SDA released to the device
        attempt([&] { bus.write(Line::both_high); });
        bus.wait();
        attempt([&] { status = bus.sample(); });
        attempt([&] { bus.write(Line::clock_low); });
        if ((status & kSdaStatusBit) == kSdaStatusBit) marked |= uint8_t(1 << bit);
    }
    return uint8_t(~marked);
}
}  // namespace vela::comlib
