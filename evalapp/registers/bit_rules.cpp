#include "registers/bit_rules.h"

#include <array>

namespace evalapp::registers {

namespace {

struct BitRule {
    uint8_t clear_normal;     // AND
    uint8_t clear_interrupt;  // AND
    uint8_t set_normal;       // OR
    // Set in interrupt-status mode: (read AND keep) OR the bit; none writes nothing.
    std::optional<uint8_t> set_interrupt_keep;
};

// One row per bit, bit 0 first.
constexpr std::array<BitRule, 8> kBitRules{{
    {0xFE, 0x07, 0x01, std::nullopt},
    {0xFD, 0x04, 0x02, 0x04},
    {0xFB, 0x02, 0x04, 0x02},
    {0xF7, 0x0E, 0x08, std::nullopt},
    {0xEF, 0x16, 0x10, std::nullopt},
    {0xDF, 0x26, 0x20, std::nullopt},
    {0xBF, 0x46, 0x40, std::nullopt},
    {0x7F, 0x7F, 0x80, std::nullopt},
}};

}  // namespace

std::optional<uint8_t> bit_click_value(uint8_t read, int bit, bool digit_shows_one, bool interrupt_status_mode) {
    if (bit < 0 || bit > 7) return std::nullopt;
    const BitRule& rule = kBitRules[std::size_t(bit)];
    if (digit_shows_one) return uint8_t(read & (interrupt_status_mode ? rule.clear_interrupt : rule.clear_normal));
    if (!interrupt_status_mode) return uint8_t(read | rule.set_normal);
    if (!rule.set_interrupt_keep) return std::nullopt;
    return uint8_t((read & *rule.set_interrupt_keep) | rule.set_normal);
}

}  // namespace evalapp::registers
