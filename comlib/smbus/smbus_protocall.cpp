/*
 * Drives an SMBus master by bit-banging the lines of a parallel port. Each bit operation plays a
 * line sequence through Lines, which writes with Portout at the port's base address and samples
 * with Portin one register above it. Both reach the hardware only while port_state().PortClaimed
 * is set. PortRead and PortWrite claim the port once in begin_transaction, run their bit
 * operations inside that claim, release it, and let end_transaction report any missing
 * acknowledge. A bit operation called on its own claims and releases the port through on_bus. The
 * port, device address, held-high bits and polarity flag are shared by the process through
 * port_state(), while line codes, delays and acknowledge flags belong to each object.
 */
#include "smbus/smbus_protocall.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "port/bus_wait.h"
#include "port/checked.h"
#include "port/port_service.h"
#include "port/port_state.h"
#include "vela/com/error.h"

namespace vela::comlib {

namespace {

// Formats in upper-case hex with an "h" suffix, for example 92 gives "5Ch". snprintf truncates
// anything that does not fit the 16-byte buffer.
std::string hex_text(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "%Xh", value);
    return text;
}

// "2Eh (address byte 5Ch) on the printer port at 378h"
std::string device_on_port(uint8_t address_byte) {
    // Casting to uint16_t first stops a negative int16_t port address from sign-extending into
    // eight hex digits.
    return hex_text(address_byte >> 1) + " (address byte " + hex_text(address_byte) + ") on the printer port at " +
           hex_text(uint16_t(port_state().PortAddress));
}

}  // namespace

// BitsToStayHigh lives in port_state(), so clearing it here also clears it for every other engine
// in the process.
SMBusProtocall::SMBusProtocall() { port_state().BitsToStayHigh = 0; }

uint8_t SMBusProtocall::Portin(int16_t CurrentPortAddress) {
    // Without a claim this reads 0, so a sample taken outside a claim sees every status bit clear.
    if (!port_state().PortClaimed) return 0;
    return port_service().InByte(CurrentPortAddress);
}

void SMBusProtocall::Portout(int16_t CurrentPortAddress, uint8_t Value) {
    // Writes made without a claim are dropped silently.
    if (port_state().PortClaimed) port_service().OutByte(CurrentPortAddress, Value);
}

// The value is stored before it is written, so every later Lines::write also ORs it in.
// ReleasePort runs whether or not ClaimPort succeeded.
void SMBusProtocall::put_BitsToStayHigh(uint8_t value) {
    port_state().BitsToStayHigh = value;
    if (ClaimPort()) Portout(port_state().PortAddress, value);
    ReleasePort();
}

uint8_t SMBusProtocall::get_BitsToStayHigh() const { return port_state().BitsToStayHigh; }

void SMBusProtocall::put_PortAddress(int16_t value) { SelectPortByAddress(value); }
int16_t SMBusProtocall::get_PortAddress() const { return port_state().PortAddress; }
void SMBusProtocall::put_DeviceAddress(uint8_t value) { port_state().DeviceAddress = value; }
uint8_t SMBusProtocall::get_DeviceAddress() const { return port_state().DeviceAddress; }

void SMBusProtocall::put_DataInverted(VARIANT_BOOL value) {
    // A null result from codes_for_data_inverted keeps the current codes, but the flag is still
    // stored. VARIANT_TRUE (-1) is kept as FFh, and get_DataInverted treats any nonzero flag as
    // true.
    if (const LineCodes* codes = codes_for_data_inverted(value)) codes_ = *codes;
    port_state().DataInvertedFlag = uint8_t(value & 0xFF);
}

VARIANT_BOOL SMBusProtocall::get_DataInverted() const {
    return to_variant_bool(port_state().DataInvertedFlag != 0);
}

int16_t SMBusProtocall::Detect(int16_t) const { return 0; }

// Inside a transaction the port is already held; a lone bit operation claims it for itself.
template <class Body>
void SMBusProtocall::on_bus(Body body) {
    // Inside a claim the body runs without claiming or releasing, so the claim of the running
    // transaction stays in place. If ClaimPort fails, the body never runs and the bit operation
    // does nothing.
    if (port_state().PortClaimed) return body();
    if (!ClaimPort()) return;
    body();
    ReleasePort();
}

void SMBusProtocall::Lines::write(Line line) {
    // The line code depends on the polarity chosen in put_DataInverted, and the held-high bits are
    // ORed into every write. For example, a code of 01h with BitsToStayHigh 80h writes 81h.
    engine.Portout(port_state().PortAddress, engine.codes_[line] | port_state().BitsToStayHigh);
}

uint8_t SMBusProtocall::Lines::sample() { return engine.Portin(register_address(port_state().PortAddress, 1)); }

void SMBusProtocall::play(Sequence steps) {
    Lines lines{*this};
    comlib::play(lines, steps);
}

void SMBusProtocall::StartBit() { on_bus([&] { play(sequence::kStart); }); }
void SMBusProtocall::StopBit() { on_bus([&] { play(sequence::kStop); }); }
// The status input reads SDA inverted: its bit set means the device holds SDA low.
void SMBusProtocall::Ack() {
    on_bus([&] {
        play(sequence::kAckRise);
        Lines lines{*this};
        // The status input is read between the rising and falling halves of the ninth clock, while
        // the device still drives SDA.
        const bool acknowledged = (lines.sample() & kSdaStatusBit) == kSdaStatusBit;
        play(sequence::kAckFall);
        // ThereWasNoAck_ describes only this clock. unacknowledged_ stays set for the rest of the
        // transaction, so a miss on the first byte still counts when a later byte is acknowledged.
        ThereWasNoAck_ = to_variant_bool(!acknowledged);
        unacknowledged_ = unacknowledged_ || !acknowledged;
    });
}
void SMBusProtocall::NAck() { on_bus([&] { play(sequence::kNAck); }); }
void SMBusProtocall::PreStart() { play(sequence::kPreStart); }  // reaches the port only inside a claim
void SMBusProtocall::WriteData(uint8_t& Data) {
    on_bus([&] {
        Lines lines{*this};
        // Sends the eight data bits, each with the kOneBit sequence; the acknowledge clock is a
        // separate Ack call.
        send_byte(lines, Data, sequence::kOneBit);
    });
}

uint8_t SMBusProtocall::ReadData() {
    // Stays 0 when the port cannot be claimed.
    uint8_t value = 0;
    on_bus([&] {
        Lines lines{*this};
        value = receive_byte(lines);
    });
    return value;
}

bool SMBusProtocall::begin_transaction(const char* operation, uint8_t DeviceAddress) {
    // Cleared before claiming, so a miss in the previous transaction does not carry over.
    unacknowledged_ = false;
    if (ClaimPort()) return true;
    if (CheckForAck_ != VARIANT_FALSE)
        throw com::Error(CTL_E_DEVICEIOERROR, std::string(operation) + ": the port is held by another driver, so " +
                                                  "nothing reached the device at " + device_on_port(DeviceAddress) +
                                                  "; close the program that uses the port and try again");
    // With CheckForAck off, a failed claim returns quietly: PortRead gives 0 and ThereWasNoAck
    // keeps its old value.
    return false;
}

// After the whole sequence, so that the lines are as they always are: the stop sent, the
// port released.
void SMBusProtocall::end_transaction(const char* operation, uint8_t DeviceAddress) {
    ThereWasNoAck_ = to_variant_bool(unacknowledged_);
    if (!unacknowledged_ || CheckForAck_ == VARIANT_FALSE) return;
    throw com::Error(CTL_E_DEVICEIOERROR, std::string(operation) + ": no acknowledge from the device at " +
                                              device_on_port(DeviceAddress) +
                                              "; check that the board is plugged in and powered, its polarity, "
                                              "and the address");
}

// Writes the register pointer, then restarts in read mode and reads one byte. Only the three
// address and pointer bytes are acknowledged by the device.
uint8_t SMBusProtocall::PortRead(uint8_t DeviceAddress, uint8_t AddressPointer) {
    if (!begin_transaction("PortRead", DeviceAddress)) return 0;
    StartBit();
    WriteData(DeviceAddress);
    Ack();
    WriteData(AddressPointer);
    Ack();
    if (RepeatedStart_) {
        // Repeated start: kRelease readies the lines so StartBit follows with no stop in between.
        play(sequence::kRelease);
    } else {
        StopBit();
        BitWait();
    }
    StartBit();
    // Sets the read/write bit, so address byte 5Ch becomes 5Dh for the read.
    uint8_t read_address = DeviceAddress | 1;
    WriteData(read_address);
    Ack();
    const uint8_t value = ReadData();
    BitWait();
    // The master does not acknowledge the single byte, which tells the device that the read is
    // over. Nothing is checked here.
    NAck();
    BitWait();
    StopBit();
    FrameWait();
    ReleasePort();
    end_transaction("PortRead", DeviceAddress);
    return value;
}

// Sends the address byte, the register pointer and the data byte, each followed by an acknowledge
// clock, then a stop.
void SMBusProtocall::PortWrite(uint8_t DeviceAddress, uint8_t& AddressPointer, uint8_t& Data) {
    if (!begin_transaction("PortWrite", DeviceAddress)) return;
    StartBit();
    WriteData(DeviceAddress);
    Ack();
    WriteData(AddressPointer);
    Ack();
    WriteData(Data);
    Ack();
    StopBit();
    FrameWait();
    ReleasePort();
    end_transaction("PortWrite", DeviceAddress);
}

// BitWait also paces each line step through Lines::wait. FrameWait pauses between whole
// transactions.
void SMBusProtocall::BitWait() { bus_wait(Delay_, RelativeDelayOn_ != VARIANT_FALSE); }
void SMBusProtocall::FrameWait() { bus_wait(FrameDelay_, RelativeDelayOn_ != VARIANT_FALSE); }

}  // namespace vela::comlib
