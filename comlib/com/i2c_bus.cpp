/*
 * Implements I2CBus on the shared host SMBus service. Reading AdapterCount is the only thing that
 * fills the listing the Adapter* members index into, so those members fail until it has been read,
 * and each read replaces the listing. PortRead and PortWrite ignore the listing and use BusNumber
 * instead. BusNumber starts at -1, so it must be set before any transfer.
 */
#include "com/i2c_bus.h"

#include <string>

#include "com/host_smbus_service.h"
#include "com/member_tables.h"
#include "vela/com/bstr.h"
#include "vela/com/error.h"
#include "vela/com/guarded.h"

namespace vela::comlib {

using com::guarded;
using com::guarded_get;

const SmbusAdapter& I2CBus::listed(int16_t Index) const {
    // With two adapters listed, Index 2 fails as "adapter 2 of 2 listed", and a negative Index
    // fails the same way.
    if (Index < 0 || std::size_t(Index) >= listing_.size())
        throw com::Error(CTL_E_SUBSCRIPTOUTOFRANGE, "Subscript out of range: adapter " + std::to_string(Index) + " of " +
                                                        std::to_string(listing_.size()) +
                                                        " listed (AdapterCount lists them)");
    return listing_[std::size_t(Index)];
}

int32_t I2CBus::chosen_bus() const {
    // Only a negative number is refused here. A non-negative number the machine lacks fails later,
    // inside the service's transfer, as a com::Error.
    if (BusNumber_ < 0)
        com::raise_invalid_argument("no I2C adapter chosen: set BusNumber to the N of /dev/i2c-N first");
    return BusNumber_;
}

HRESULT I2CBus::get_AdapterCount(int16_t* value) {
    return guarded_get("get_AdapterCount", value, [&] {
        listing_ = host_smbus_service().ListI2CAdapters();
        return int16_t(listing_.size());
    });
}

HRESULT I2CBus::AdapterNumber(int16_t Index, int32_t* result) {
    return guarded_get("AdapterNumber", result, [&] { return listed(Index).number; });
}

HRESULT I2CBus::AdapterName(int16_t Index, BSTR* result) {
    return guarded_get("AdapterName", result, [&] {
        BSTR name = com::make_bstr(listed(Index).name);
        if (!name) throw com::Error(E_OUTOFMEMORY, "Out of memory");
        return name;
    });
}

HRESULT I2CBus::AdapterKind(int16_t Index, int16_t* result) {
    return guarded_get("AdapterKind", result, [&] { return int16_t(listed(Index).kind); });
}

HRESULT I2CBus::AdapterFunctionality(int16_t Index, int32_t* result) {
    return guarded_get("AdapterFunctionality", result, [&] {
        const SmbusAdapter& adapter = listed(Index);
        // Masking the top bit keeps known bits non-negative, so -1 can only mean unknown. For
        // example, 0x8000000F is reported as 0x0000000F.
        return adapter.functionality_known ? int32_t(adapter.functionality & 0x7FFFFFFF) : int32_t(-1);
    });
}

HRESULT I2CBus::put_BusNumber(int32_t value) {
    // The value is not checked against the listing; chosen_bus refuses it only when it is
    // negative.
    return guarded("put_BusNumber", [&] { BusNumber_ = value; });
}

HRESULT I2CBus::get_BusNumber(int32_t* value) {
    return guarded_get("get_BusNumber", value, [&] { return BusNumber_; });
}

HRESULT I2CBus::PortRead(uint8_t DeviceAddress, uint8_t AddressPointer, uint8_t* result) {
    return guarded_get("PortRead", result,
                       [&] { return host_smbus_service().ReadBusSMB(chosen_bus(), DeviceAddress, AddressPointer); });
}

HRESULT I2CBus::PortWrite(uint8_t DeviceAddress, uint8_t AddressPointer, uint8_t Value) {
    return guarded("PortWrite",
                   [&] { host_smbus_service().WriteBusSMB(chosen_bus(), DeviceAddress, AddressPointer, Value); });
}

}  // namespace vela::comlib
