#pragma once
// The registers behind each channel of the visual display, and the Interrupt Status and
// Interrupt Mask bit of its lamp.

#include <array>
#include <cstdint>

#include "registers/register_map.h"

namespace evalapp::visual {

inline constexpr int kInternal = 0;
inline constexpr int kExternal = 1;
inline constexpr int kChannelCount = 2;

struct ChannelRegisters {
    uint8_t temperature;
    uint8_t low_limit;
    uint8_t high_limit;
    uint8_t lamp_bit;  // in Interrupt Status (0x41) and Interrupt Mask (0x43)
};

namespace reg = registers::reg;

inline constexpr std::array<ChannelRegisters, kChannelCount> kChannels{{
    {reg::kInternalTemp, reg::kInternalLow, reg::kInternalHigh, 0x01},  // "Int.Temp.Error"
    {reg::kExternalTemp, reg::kExternalLow, reg::kExternalHigh, 0x20},  // "Ext.Temp Error"
}};

inline const ChannelRegisters& channel_registers(int channel) { return kChannels.at(std::size_t(channel)); }

}  // namespace evalapp::visual
