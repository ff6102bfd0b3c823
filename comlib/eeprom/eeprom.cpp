/*
 * Drives a serial EEPROM by bit-banging the selected parallel port through the shared bus
 * sequences. Each public operation runs inside transaction. Transaction claims the shared port and
 * plays start, address and data sequences through a Lines adapter. It then waits FrameDelay and
 * releases the port. Every line write ORs in the shared BitsToStayHigh, and DataInverted chooses
 * the line codes used by all later writes.
 */
#include "eeprom/eeprom.h"

#include "port/checked.h"
#include "port/port_service.h"
#include "port/port_state.h"

namespace vela::comlib {

namespace {

// Address for writes clears bit 0, for example 0xA1 becomes 0xA0.
uint8_t write_address() { return port_state().DeviceAddress & 0xFE; }
// Address for reads sets bit 0, for example 0xA0 becomes 0xA1.
uint8_t read_address() { return port_state().DeviceAddress | 0x01; }

}  // namespace

void EEPROMDriver::Lines::write(Line line) {
    // Writes the data-register pattern for the requested line levels, with BitsToStayHigh ORed in
    // so those bits stay set through every step.
    port_service().OutByte(port_state().PortAddress, driver.codes_[line] | port_state().BitsToStayHigh);
}

void EEPROMDriver::Lines::wait() { bus_wait(driver.Delay_, driver.RelativeDelayOn_ != VARIANT_FALSE); }

// Reads the status register at base + 1, where receive_byte finds SDA on bit 4.
uint8_t EEPROMDriver::Lines::sample() { return port_service().InByte(register_address(port_state().PortAddress, 1)); }

void EEPROMDriver::FrameWait() { bus_wait(FrameDelay_, RelativeDelayOn_ != VARIANT_FALSE); }

template <class Body>
bool EEPROMDriver::transaction(Body body) {
    // A refused claim returns false before any line is touched, so no frame wait or release
    // follows.
    if (!ClaimPort()) return false;
    Lines lines{*this};
    body(lines);
    // FrameDelay separates this transaction from the next before the port is given back.
    FrameWait();
    ReleasePort();
    return true;
}

void EEPROMDriver::send(Lines& lines, uint8_t byte) {
    // Uses the EEPROM one-bit sequence, which waits only around the clock pulse, then clocks the
    // acknowledge.
    send_byte(lines, byte, sequence::kEepromOneBit);
    play(lines, sequence::kAck);
}

void EEPROMDriver::address_phase(Lines& lines, uint8_t high, uint8_t low) {
    play(lines, sequence::kStart);
    send(lines, write_address());
    send(lines, high);
    send(lines, low);
}

// A dummy write sets the memory pointer; a fresh start with the read address then clocks one byte
// in. A refused claim returns the initial 0.
uint8_t EEPROMDriver::ReadByte(uint8_t HighByte, uint8_t LowByte) {
    uint8_t value = 0;
    transaction([&](Lines& lines) {
        address_phase(lines, HighByte, LowByte);
        play(lines, sequence::kStop);
        play(lines, sequence::kStart);
        send(lines, read_address());
        value = receive_byte(lines);
        play(lines, sequence::kNAck);
        play(lines, sequence::kStop);
    });
    return value;
}

void EEPROMDriver::WriteByte(uint8_t HighByte, uint8_t LowByte, uint8_t Data) {
    transaction([&](Lines& lines) {
        address_phase(lines, HighByte, LowByte);
        send(lines, Data);
        play(lines, sequence::kStop);
    });
}

void EEPROMDriver::PageErase(uint8_t CommandByte, uint8_t HighByte, uint8_t LowByte) {
    transaction([&](Lines& lines) {
        play(lines, sequence::kStart);
        send(lines, write_address());
        send(lines, CommandByte);
        send(lines, HighByte);
        send(lines, LowByte);
        play(lines, sequence::kStop);
    });
}

void EEPROMDriver::SetEEPROMAddress(uint8_t HighByte, uint8_t LowByte) {
    transaction([&](Lines& lines) {
        play(lines, sequence::kStart);
        send(lines, write_address());
        // A zero byte precedes the two address bytes, and the low byte ends with a nack clock
        // instead of an ack.
        send(lines, 0x00);
        send(lines, HighByte);
        send_byte(lines, LowByte, sequence::kEepromOneBit);
        play(lines, sequence::kNAck);
        play(lines, sequence::kStop);
    });
}

void EEPROMDriver::SetAddress(uint8_t HighByte, uint8_t LowByte) {
    transaction([&](Lines& lines) {
        address_phase(lines, HighByte, LowByte);
        play(lines, sequence::kStop);
    });
}

void EEPROMDriver::BlockWrite(uint8_t HighByte, uint8_t LowByte, std::span<const uint8_t> bytes) {
    transaction([&](Lines& lines) {
        address_phase(lines, HighByte, LowByte);
        for (uint8_t byte : bytes) send(lines, byte);
        play(lines, sequence::kStop);
    });
}

std::optional<std::vector<uint8_t>> EEPROMDriver::BlockRead(uint8_t HighByte, uint8_t LowByte) {
    std::vector<uint8_t> block(kBlockReadLength);
    const bool read = transaction([&](Lines& lines) {
        address_phase(lines, HighByte, LowByte);
        play(lines, sequence::kStop);
        play(lines, sequence::kStart);
        send(lines, read_address());
        for (uint32_t i = 0; i < block.size(); ++i) {
            block[i] = receive_byte(lines);
            // The master acknowledges every byte but the last: with 32 bytes, i = 31 gives 32 < 32
            // false, so byte 32 gets kNAck.
            play(lines, i + 1 < block.size() ? Sequence(sequence::kMasterAck) : sequence::kNAck);
        }
        play(lines, sequence::kStop);
    });
    // An empty result tells a refused claim apart from a page that really reads as zeros.
    if (!read) return std::nullopt;
    return block;
}

void EEPROMDriver::put_DeviceAddress(uint8_t value) { port_state().DeviceAddress = value; }

uint8_t EEPROMDriver::get_DeviceAddress() const { return port_state().DeviceAddress; }

// Direct access without claiming the port; the result is always 0 to 255.
int16_t EEPROMDriver::Portin(int16_t CurrentPortAddress) { return int16_t(port_service().InByte(CurrentPortAddress)); }

void EEPROMDriver::Portout(int16_t CurrentPortAddress, int16_t Value) {
    port_service().OutByte(CurrentPortAddress, uint8_t(Value));
}

void EEPROMDriver::put_DataInverted(VARIANT_BOOL value) {
    // Keeps only the low byte, so -1 is stored as 0xFF and reads back as true.
    port_state().DataInvertedFlag = uint8_t(value & 0xFF);
    // Only -1 and 0 change the codes; any other value updates the flag but keeps the current line
    // codes.
    if (const LineCodes* codes = codes_for_data_inverted(value)) codes_ = *codes;
}

VARIANT_BOOL EEPROMDriver::get_DataInverted() const { return to_variant_bool(port_state().DataInvertedFlag != 0); }

}  // namespace vela::comlib
