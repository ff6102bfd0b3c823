#pragma once
// What a register access must pass before anything reaches the bus, and how a write's read-back
// is judged: the same refusals for the command-line tool and Python, worded for each.

#include <cstdint>
#include <string>

#include "chip/register_map.h"
#include "chip/wording.h"

namespace evalapp::chip {

// "0x37 ext-temp-high": a register as messages name it.
std::string register_label(const RegisterEntry& entry);

// Usage Failures, nothing written: a read-only register; degrees asked of a register that holds
// no temperature; a byte of 0x80 or more for a temperature register, which the chip reads as
// below zero, unless `raw` says that byte is meant.
void require_writable(const RegisterEntry& entry);
// Bytes as they are (raw) or degrees (celsius), not both: a usage Failure.
void require_bytes_or_degrees(bool raw, bool celsius, const Wording& wording);
void require_temperature(const RegisterEntry& entry, const Wording& wording);
void refuse_negative_byte(const RegisterEntry& entry, uint8_t byte, bool raw, const Wording& wording);

// Whether the chip holding `held` after `written` is a mismatch: a register whose written 1s
// clear its flags (Interrupt Status) holds otherwise than written.
bool read_back_differs(const RegisterEntry& entry, uint8_t written, uint8_t held);

}  // namespace evalapp::chip
