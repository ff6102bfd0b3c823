#include "eeprom/eeprom.h"

#include <vector>

#include "com/member_tables.h"
#include "port/bus_wait.h"
#include "port/checked.h"
#include "port/port_service.h"
#include "port/port_state.h"
#include "vela/com/guarded.h"

namespace vela::comlib {

using com::guarded;
using com::guarded_get;

namespace {

uint8_t write_address() { return port_state().DeviceAddress & 0xFE; }
uint8_t read_address() { return port_state().DeviceAddress | 0x01; }

// The first `count` bytes of a byte-array VARIANT, also when it comes by reference (followed
// once, as VariantChangeType does: a reference to a reference is no byte array). Only an array
// of one dimension of one-byte elements with its data in place is taken.
std::vector<uint8_t> bytes_of(const VARIANT& data, uint8_t count) {
    const VARIANT* value = &data;
    if (value->vt == (VT_BYREF | VT_VARIANT)) {
        if (!value->pvarVal) com::raise_type_mismatch();
        value = value->pvarVal;
    }
    const SAFEARRAY* array = value->vt == (VT_ARRAY | VT_UI1)                               ? value->parray
                             : value->vt == (VT_BYREF | VT_ARRAY | VT_UI1) && value->pparray ? *value->pparray
                                                                                            : nullptr;
    if (!array || array->cDims != 1 || array->cbElements != 1 || !array->pvData) com::raise_type_mismatch();
    if (count > array->rgsabound[0].cElements) com::raise_subscript_out_of_range();
    const auto* first = static_cast<const uint8_t*>(array->pvData);
    return std::vector<uint8_t>(first, first + count);
}

}  // namespace

void EEPROM::Lines::write(Line line) {
    port_service().OutByte(port_state().PortAddress, driver.codes_[line] | port_state().BitsToStayHigh);
}

void EEPROM::Lines::wait() { bus_wait(driver.Delay_, driver.RelativeDelayOn_ != VARIANT_FALSE); }

uint8_t EEPROM::Lines::sample() { return port_service().InByte(register_address(port_state().PortAddress, 1)); }

void EEPROM::FrameWait() { bus_wait(FrameDelay_, RelativeDelayOn_ != VARIANT_FALSE); }

template <class Body>
bool EEPROM::transaction(Body body) {
    if (!ClaimPort()) return false;
    Lines lines{*this};
    body(lines);
    FrameWait();
    ReleasePort();
    return true;
}

void EEPROM::send(Lines& lines, uint8_t byte) {
    send_byte(lines, byte, sequence::kEepromOneBit);
    play(lines, sequence::kAck);
}

void EEPROM::address_phase(Lines& lines, uint8_t high, uint8_t low) {
    play(lines, sequence::kStart);
    send(lines, write_address());
    send(lines, high);
    send(lines, low);
}

HRESULT EEPROM::ReadByte(uint8_t HighByte, uint8_t LowByte, uint8_t* result) {
    return guarded_get("ReadByte", result, [&] {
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
    });
}

HRESULT EEPROM::WriteByte(uint8_t HighByte, uint8_t LowByte, uint8_t Data) {
    return guarded("WriteByte", [&] {
        transaction([&](Lines& lines) {
            address_phase(lines, HighByte, LowByte);
            send(lines, Data);
            play(lines, sequence::kStop);
        });
    });
}

// Nothing tells the driver whether the memory erased the page, so it never claims it did.
HRESULT EEPROM::PageErase(uint8_t CommandByte, uint8_t HighByte, uint8_t LowByte, VARIANT_BOOL* result) {
    return guarded_get("PageErase", result, [&] {
        transaction([&](Lines& lines) {
            play(lines, sequence::kStart);
            send(lines, write_address());
            send(lines, CommandByte);
            send(lines, HighByte);
            send(lines, LowByte);
            play(lines, sequence::kStop);
        });
        return VARIANT_FALSE;
    });
}

HRESULT EEPROM::SetEEPROMAddress(uint8_t HighByte, uint8_t LowByte) {
    return guarded("SetEEPROMAddress", [&] {
        transaction([&](Lines& lines) {
            play(lines, sequence::kStart);
            send(lines, write_address());
            send(lines, 0x00);
            send(lines, HighByte);
            send_byte(lines, LowByte, sequence::kEepromOneBit);
            play(lines, sequence::kNAck);
            play(lines, sequence::kStop);
        });
    });
}

HRESULT EEPROM::SetAddress(uint8_t HighByte, uint8_t LowByte) {
    return guarded("SetAddress", [&] {
        transaction([&](Lines& lines) {
            address_phase(lines, HighByte, LowByte);
            play(lines, sequence::kStop);
        });
    });
}

HRESULT EEPROM::BlockWrite(uint8_t HighByte, uint8_t LowByte, uint8_t* ByteCount, VARIANT* Data) {
    if (!ByteCount || !Data) return com::note_member("BlockWrite"), E_POINTER;
    return guarded("BlockWrite", [&] {
        const std::vector<uint8_t> bytes = bytes_of(*Data, *ByteCount);
        transaction([&](Lines& lines) {
            address_phase(lines, HighByte, LowByte);
            for (uint8_t i = 0; i < *ByteCount; ++i) send(lines, bytes[i]);
            play(lines, sequence::kStop);
        });
    });
}

HRESULT EEPROM::BlockRead(uint8_t HighByte, uint8_t LowByte, VARIANT* result) {
    if (!result) return com::note_member("BlockRead"), E_POINTER;
    return guarded("BlockRead", [&] {
        std::vector<uint8_t> block(kBlockReadLength);
        const bool read = transaction([&](Lines& lines) {
            address_phase(lines, HighByte, LowByte);
            play(lines, sequence::kStop);
            play(lines, sequence::kStart);
            send(lines, read_address());
            for (uint32_t i = 0; i < block.size(); ++i) {
                block[i] = receive_byte(lines);
                play(lines, i + 1 < block.size() ? Sequence(sequence::kMasterAck) : sequence::kNAck);
            }
            play(lines, sequence::kStop);
        });
        VariantInit(result);
        if (!read) return;
        SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, uint32_t(block.size()));
        if (!array) throw std::bad_alloc();
        std::copy(block.begin(), block.end(), static_cast<uint8_t*>(array->pvData));
        result->vt = VT_ARRAY | VT_UI1;
        result->parray = array;
    });
}

HRESULT EEPROM::put_DeviceAddress(uint8_t value) {
    return guarded("put_DeviceAddress", [&] { port_state().DeviceAddress = value; });
}

HRESULT EEPROM::get_DeviceAddress(uint8_t* value) {
    return guarded_get("get_DeviceAddress", value, [] { return port_state().DeviceAddress; });
}

HRESULT EEPROM::Portin(int16_t CurrentPortAddress, int16_t* result) {
    return guarded_get("Portin", result, [&] { return int16_t(port_service().InByte(CurrentPortAddress)); });
}

HRESULT EEPROM::Portout(int16_t CurrentPortAddress, int16_t Value) {
    return guarded("Portout", [&] { port_service().OutByte(CurrentPortAddress, uint8_t(Value)); });
}

HRESULT EEPROM::put_DataInverted(VARIANT_BOOL value) {
    return guarded("put_DataInverted", [&] {
        port_state().DataInvertedFlag = uint8_t(value & 0xFF);
        if (const LineCodes* codes = codes_for_data_inverted(value)) codes_ = *codes;
    });
}

HRESULT EEPROM::get_DataInverted(VARIANT_BOOL* value) {
    return guarded_get("get_DataInverted", value, [] { return to_variant_bool(port_state().DataInvertedFlag != 0); });
}

HRESULT EEPROM::put_FrameDelay(float value) {
    return guarded("put_FrameDelay", [&] { FrameDelay_ = checked_delay(value, "FrameDelay"); });
}
HRESULT EEPROM::get_FrameDelay(float* value) { return guarded_get("get_FrameDelay", value, [&] { return FrameDelay_; }); }
HRESULT EEPROM::put_Delay(int16_t value) { return guarded("put_Delay", [&] { Delay_ = value; }); }
HRESULT EEPROM::get_Delay(int16_t* value) { return guarded_get("get_Delay", value, [&] { return Delay_; }); }

HRESULT EEPROM::put_RelativeDelayOn(VARIANT_BOOL value) {
    return guarded("put_RelativeDelayOn", [&] { RelativeDelayOn_ = value; });
}

HRESULT EEPROM::get_RelativeDelayOn(VARIANT_BOOL* value) {
    return guarded_get("get_RelativeDelayOn", value, [&] { return RelativeDelayOn_; });
}

}  // namespace vela::comlib
