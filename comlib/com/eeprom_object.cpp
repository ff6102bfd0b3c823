#include "com/eeprom_object.h"

#include <algorithm>
#include <vector>

#include "com/member_tables.h"
#include "com/value_property.h"
#include "vela/com/guarded.h"

namespace vela::comlib {

using com::guarded;
using com::guarded_get;

namespace {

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

VELA_VALUE_PROPERTY(EEPROM, DeviceAddress, uint8_t, driver_)
VELA_VALUE_PROPERTY(EEPROM, DataInverted, VARIANT_BOOL, driver_)
VELA_VALUE_PROPERTY(EEPROM, FrameDelay, float, driver_)
VELA_VALUE_PROPERTY(EEPROM, Delay, int16_t, driver_)
VELA_VALUE_PROPERTY(EEPROM, RelativeDelayOn, VARIANT_BOOL, driver_)

HRESULT EEPROM::ReadByte(uint8_t HighByte, uint8_t LowByte, uint8_t* result) {
    return guarded_get("ReadByte", result, [&] { return driver_.ReadByte(HighByte, LowByte); });
}

HRESULT EEPROM::WriteByte(uint8_t HighByte, uint8_t LowByte, uint8_t Data) {
    return guarded("WriteByte", [&] { driver_.WriteByte(HighByte, LowByte, Data); });
}

// Nothing tells the driver whether the memory erased the page, so it never claims it did.
HRESULT EEPROM::PageErase(uint8_t CommandByte, uint8_t HighByte, uint8_t LowByte, VARIANT_BOOL* result) {
    return guarded_get("PageErase", result, [&] {
        driver_.PageErase(CommandByte, HighByte, LowByte);
        return VARIANT_FALSE;
    });
}

HRESULT EEPROM::SetEEPROMAddress(uint8_t HighByte, uint8_t LowByte) {
    return guarded("SetEEPROMAddress", [&] { driver_.SetEEPROMAddress(HighByte, LowByte); });
}

HRESULT EEPROM::SetAddress(uint8_t HighByte, uint8_t LowByte) {
    return guarded("SetAddress", [&] { driver_.SetAddress(HighByte, LowByte); });
}

HRESULT EEPROM::BlockWrite(uint8_t HighByte, uint8_t LowByte, uint8_t* ByteCount, VARIANT* Data) {
    if (!ByteCount || !Data) return com::note_member("BlockWrite"), E_POINTER;
    return guarded("BlockWrite", [&] { driver_.BlockWrite(HighByte, LowByte, bytes_of(*Data, *ByteCount)); });
}

// A refused claim leaves an empty VARIANT; a page read comes as a byte array.
HRESULT EEPROM::BlockRead(uint8_t HighByte, uint8_t LowByte, VARIANT* result) {
    if (!result) return com::note_member("BlockRead"), E_POINTER;
    return guarded("BlockRead", [&] {
        const auto block = driver_.BlockRead(HighByte, LowByte);
        VariantInit(result);
        if (!block) return;
        SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, uint32_t(block->size()));
        if (!array) throw std::bad_alloc();
        std::copy(block->begin(), block->end(), static_cast<uint8_t*>(array->pvData));
        result->vt = VT_ARRAY | VT_UI1;
        result->parray = array;
    });
}

HRESULT EEPROM::Portin(int16_t CurrentPortAddress, int16_t* result) {
    return guarded_get("Portin", result, [&] { return driver_.Portin(CurrentPortAddress); });
}

HRESULT EEPROM::Portout(int16_t CurrentPortAddress, int16_t Value) {
    return guarded("Portout", [&] { driver_.Portout(CurrentPortAddress, Value); });
}

}  // namespace vela::comlib
