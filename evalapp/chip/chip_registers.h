#pragma once
// What the display and the tool read and write together: the registers behind each channel,
// both temperatures of a tick, a channel's limit pair, Configuration's START bit and the
// interrupt status. Each is a fixed sequence of single-register accesses on one chip.

#include <array>
#include <cstdint>

#include "chip/chip.h"
#include "chip/register_map.h"

namespace evalapp::chip {

inline constexpr int kInternal = 0;
inline constexpr int kExternal = 1;
inline constexpr int kChannelCount = 2;

struct ChannelRegisters {
    uint8_t temperature;
    uint8_t low_limit;
    uint8_t high_limit;
    uint8_t lamp_bit;  // in Interrupt Status (0x41) and Interrupt Mask (0x43)
};

inline constexpr std::array<ChannelRegisters, kChannelCount> kChannels{{
    {reg::kInternalTemp, reg::kInternalLow, reg::kInternalHigh, reg::kInternalError},
    {reg::kExternalTemp, reg::kExternalLow, reg::kExternalHigh, reg::kExternalError},
}};

inline const ChannelRegisters& channel_registers(int channel) { return kChannels.at(std::size_t(channel)); }

// Temperature bytes as the chip holds them (decode_temperature gives degrees).
struct TemperatureBytes {
    uint8_t internal;
    uint8_t external;
};
// Internal first, then external.
TemperatureBytes read_temperatures(Chip& chip);

struct LimitBytes {
    uint8_t low;
    uint8_t high;
};
// Low first, then high.
LimitBytes read_limits(Chip& chip, int channel);
void write_limits(Chip& chip, int channel, LimitBytes limits);

bool start_bit_set(Chip& chip);
// Reads Configuration and writes it back with START set, the other bits as they were.
void set_start_bit(Chip& chip);

uint8_t read_interrupt_status(Chip& chip);

}  // namespace evalapp::chip
