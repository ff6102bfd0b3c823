/*
 * Holds the checks run before a register write and the judgment of its read-back. Each check
 * either returns or raises a usage Failure. Its text names the register by address and key, and it
 * uses the interface's Wording so the advice reads in that interface's own terms.
 */
#include "chip/register_writes.h"

#include "chip/failure.h"
#include "chip/numbers.h"
#include "chip/register_lookup.h"

namespace evalapp::chip {

std::string register_label(const RegisterEntry& entry) { return hex(entry.address) + " " + key_of(entry); }

void require_writable(const RegisterEntry& entry) {
    if (!is_writable(entry)) usage_error(register_label(entry) + " is read-only; nothing was written");
}

void require_bytes_or_degrees(bool raw, bool celsius, const Wording& wording) {
    if (raw && celsius)
        usage_error(std::string(wording.raw) + " writes bytes, " + std::string(wording.celsius) + " degrees: choose one");
}

void require_temperature(const RegisterEntry& entry, const Wording& wording) {
    if (!holds_temperature(entry.address))
        usage_error(register_label(entry) + " holds no temperature; " + std::string(wording.celsius) +
                    " takes the measured temperatures and their limits");
}

void refuse_negative_byte(const RegisterEntry& entry, uint8_t byte, bool raw, const Wording& wording) {
    // Only a byte of 0x80 or more for a temperature register, without raw, is refused. For
    // example, 0xF6 is reported as 246 (0xF6), which reads as -10 C.
    if (raw || !holds_temperature(entry.address) || byte < 0x80) return;
    std::string example(wording.degrees_example);
    // Only the first {} in the example is replaced by the register's key.
    if (const auto key = example.find("{}"); key != std::string::npos) example.replace(key, 2, key_of(entry));
    usage_error(std::to_string(byte) + " (" + hex(byte) + ") written to " + register_label(entry) + " reads as " +
                std::to_string(decode_temperature(byte)) + " C; give degrees with " + std::string(wording.celsius) + " (" +
                example + "), or " + std::string(wording.raw) + " to write the byte as it is; nothing was written");
}

bool read_back_differs(const RegisterEntry& entry, uint8_t written, uint8_t held) {
    return held != written && !clears_on_one(entry);
}

}  // namespace evalapp::chip
