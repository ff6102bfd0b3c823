/*
 * Wraps each service entry: it binds the entry through the library, calls it, and turns a negative
 * answer into the error raised by failed, which never returns. One shared instance, made on first
 * use, serves both SMBus and I2CBus.
 */
#include "com/host_smbus_service.h"

namespace vela::comlib {

HostSmbusService& host_smbus_service() {
    static HostSmbusService service;
    return service;
}

void HostSmbusService::failed(const char* entry) { library_.call_failed(entry, {"SmbusLastError", "SmbusLastErrorKind"}); }

int32_t HostSmbusService::GetSMBBA() {
    const int32_t base = library_.bound(entries_.base, "GetSMBBA")();
    if (base < 0) failed("GetSMBBA");
    return base;
}

uint8_t HostSmbusService::byte_read(const char* entry, int32_t result) {
    if (result < 0) failed(entry);
    // Only the low byte is kept, so an answer of 0x1A5 would give 0xA5.
    return uint8_t(result & 0xFF);
}

void HostSmbusService::written(const char* entry, int32_t result) {
    if (result < 0) failed(entry);
}

uint8_t HostSmbusService::ReadSMB(int32_t base, int32_t device, int32_t reg) {
    return byte_read("ReadSMB", library_.bound(entries_.read, "ReadSMB")(base, device, reg));
}

void HostSmbusService::WriteSMB(int32_t base, int32_t device, int32_t reg, int32_t value) {
    written("WriteSMB", library_.bound(entries_.write, "WriteSMB")(base, device, reg, value));
}

std::vector<SmbusAdapter> HostSmbusService::ListI2CAdapters() {
    const auto list = library_.bound(entries_.list, "ListI2CAdapters");
    // Adapters can come between two calls (a bridge plugged in): ask until the array holds them all.
    std::vector<SmbusAdapter> adapters;
    // The first call passes no array and only asks for the count. If the service reports 3 and
    // then 4 because a bridge came in meanwhile, the array grows to 4 and the service is asked
    // again. The loop ends once a count fits, shrinking the array to that count, so a first count
    // of 0 returns an empty list at once.
    for (int32_t count = list(nullptr, 0);; count = list(adapters.data(), int32_t(adapters.size()))) {
        if (count < 0) failed("ListI2CAdapters");
        if (std::size_t(count) <= adapters.size()) {
            adapters.resize(std::size_t(count));
            return adapters;
        }
        adapters.resize(std::size_t(count));
    }
}

uint8_t HostSmbusService::ReadBusSMB(int32_t bus, int32_t device, int32_t reg) {
    return byte_read("ReadBusSMB", library_.bound(entries_.read_bus, "ReadBusSMB")(bus, device, reg));
}

void HostSmbusService::WriteBusSMB(int32_t bus, int32_t device, int32_t reg, int32_t value) {
    written("WriteBusSMB", library_.bound(entries_.write_bus, "WriteBusSMB")(bus, device, reg, value));
}

}  // namespace vela::comlib
