#include "smbus/smbus_protocall.h"

#include <algorithm>

#include "port/bus_wait.h"
#include "port/checked.h"
#include "port/port_service.h"
#include "port/port_state.h"

namespace vela::comlib {

SMBusProtocall::SMBusProtocall() { port_state().BitsToStayHigh = 0; }

uint8_t SMBusProtocall::Portin(int16_t CurrentPortAddress) {
    if (!port_state().PortClaimed) return 0;
    return port_service().InByte(CurrentPortAddress);
}

void SMBusProtocall::Portout(int16_t CurrentPortAddress, uint8_t Value) {
    if (port_state().PortClaimed) port_service().OutByte(CurrentPortAddress, Value);
}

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
    if (const LineCodes* codes = codes_for_data_inverted(value)) codes_ = *codes;
    port_state().DataInvertedFlag = uint8_t(value & 0xFF);
}

VARIANT_BOOL SMBusProtocall::get_DataInverted() const {
    return to_variant_bool(port_state().DataInvertedFlag != 0);
}

void SMBusProtocall::put_FrameDelay(float value) {
    FrameDelay_ = std::clamp(checked_delay(value, "FrameDelay"), 0.0f, 1e10f);
}

int16_t SMBusProtocall::Detect(int16_t) const { return 0; }

// Inside a transaction the port is already held; a lone bit operation claims it for itself.
template <class Body>
void SMBusProtocall::on_bus(Body body) {
    if (port_state().PortClaimed) return body();
    if (!ClaimPort()) return;
    body();
    ReleasePort();
}

void SMBusProtocall::Lines::write(Line line) {
    engine.Portout(port_state().PortAddress, engine.codes_[line] | port_state().BitsToStayHigh);
}

uint8_t SMBusProtocall::Lines::sample() { return engine.Portin(register_address(port_state().PortAddress, 1)); }

void SMBusProtocall::play(Sequence steps) {
    Lines lines{*this};
    comlib::play(lines, steps);
}

void SMBusProtocall::StartBit() { on_bus([&] { play(sequence::kStart); }); }
void SMBusProtocall::StopBit() { on_bus([&] { play(sequence::kStop); }); }
void SMBusProtocall::Ack() { on_bus([&] { play(sequence::kAck); }); }
void SMBusProtocall::NAck() { on_bus([&] { play(sequence::kNAck); }); }
void SMBusProtocall::PreStart() { play(sequence::kPreStart); }  // reaches the port only inside a claim
void SMBusProtocall::WriteData(uint8_t& Data) {
    on_bus([&] {
        Lines lines{*this};
        send_byte(lines, Data, sequence::kOneBit);
    });
}

uint8_t SMBusProtocall::ReadData() {
    uint8_t value = 0;
    on_bus([&] {
        Lines lines{*this};
        value = receive_byte(lines);
    });
    return value;
}

uint8_t SMBusProtocall::PortRead(uint8_t DeviceAddress, uint8_t AddressPointer) {
    if (!ClaimPort()) return 0;
    StartBit();
    WriteData(DeviceAddress);
    Ack();
    WriteData(AddressPointer);
    Ack();
    if (RepeatedStart_) {
        play(sequence::kRelease);
    } else {
        StopBit();
        BitWait();
    }
    StartBit();
    uint8_t read_address = DeviceAddress | 1;
    WriteData(read_address);
    Ack();
    const uint8_t value = ReadData();
    BitWait();
    NAck();
    BitWait();
    StopBit();
    FrameWait();
    ReleasePort();
    return value;
}

void SMBusProtocall::PortWrite(uint8_t DeviceAddress, uint8_t& AddressPointer, uint8_t& Data) {
    if (!ClaimPort()) return;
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
}

void SMBusProtocall::BitWait() { bus_wait(Delay_, RelativeDelayOn_ != VARIANT_FALSE); }
void SMBusProtocall::FrameWait() { bus_wait(FrameDelay_, RelativeDelayOn_ != VARIANT_FALSE); }

}  // namespace vela::comlib
