// The service's C entry points. The backend is chosen by VELA_DEVICES at the first call;
// failures become -1 (or 0 where the answer means "no"), Parport2kLastError() says why and
// Parport2kLastErrorKind() whether a platform setting was the cause.

#include <string>

#include "backend.h"
#include "hardware_backend.h"
#include "vela/kernel/guarded_entry.h"
#include "vela/kernel/settings.h"
#include "vela/parport2k.h"
#include "virtual_backend.h"

namespace {
using namespace vela::parport;

// Built at the first call. If devices() throws, the static stays uninitialized and the next call
// reads the setting again, which is how a bad setting fails every call until it is corrected.
Backend& backend() {
    static const std::unique_ptr<Backend> chosen =
        vela::settings::devices() == vela::settings::Devices::virtual_board
            ? make_virtual_backend()
            : make_hardware_backend("/proc/sys/dev/parport", "/dev");
    return *chosen;
}

// One error record shared by all the entry points; guarded_entry fills it when a call throws.
VELA_SERVICE_LAST_ERROR last_error;

template <class Call, class Result>
Result guarded(Call call, Result on_failure) {
    return vela::kernel::guarded_entry(last_error, call, on_failure);
}

}  // namespace

extern "C" {

int32_t GetParallelPortCount(void) {
    return guarded([] { return backend().port_count(); }, int32_t(-1));
}

int16_t GetParallelPortInfo(int32_t port, ParallelPortInfo* info) {
    return guarded(
        [&]() -> int16_t {
            auto record = backend().port_record(port);
            // A missing port or a null info answers 0 without recording an error; info->size is
            // neither read nor checked.
            if (!record || !info) return 0;
            info->base_address = record->base_address;
            info->extra_address = record->extra_address;
            return 1;
        },
        int16_t(0));
}

// Granted: 1. Refused (another holder, no such port): 0. Failed (the device cannot be opened):
// -1. Both leave the reason in Parport2kLastError().
int16_t ClaimParallelPort(int32_t port, int32_t /*mode*/) {
    return guarded(
        [&]() -> int16_t {
            try {
                backend().claim(port);
                return 1;
            } catch (const ClaimRefused& refusal) {
                // A refusal is recorded here and answers 0; any other ServiceError reaches guarded
                // and answers -1.
                last_error.set(refusal.what(), VELA_SERVICE_FAILED);
                return 0;
            }
        },
        int16_t(-1));
}

void ReleaseParallelPort(int32_t port) {
    // The comma operator gives the lambda an int result for guarded; ReleaseParallelPort itself
    // discards it.
    guarded([&] { return backend().release(port), 0; }, 0);
}

int32_t InByte(int32_t address) {
    // io_address can throw before the backend is touched, which also answers -1.
    return guarded([&] { return int32_t(backend().in_byte(io_address(address))); }, int32_t(-1));
}

int32_t OutByte(int32_t address, int32_t value) {
    // Only the low 8 bits are written, so a value of 0x1FF writes 0xFF.
    return guarded([&] { return backend().out_byte(io_address(address), uint8_t(value)), int32_t(0); }, int32_t(-1));
}

int32_t InWord(int32_t address) {
    // Little-endian: the low byte comes from address and the high byte from address+1.
    return guarded([&] { return int32_t(backend().in_byte(io_address(address)) | backend().in_byte(io_address(address, 1)) << 8); },
                   int32_t(-1));
}

int32_t OutWord(int32_t address, int32_t value) {
    return guarded(
        [&] {
            backend().out_byte(io_address(address), uint8_t(value));
            backend().out_byte(io_address(address, 1), uint8_t(value >> 8));
            return int32_t(0);
        },
        int32_t(-1));
}

int64_t InDWord(int32_t address) {
    return guarded(
        [&] {
            int64_t value = 0;
            // Reads from offset 3 down, shifting earlier bytes up, so offsets 0..3 holding 11 22
            // 33 44 give 0x44332211.
            for (int i = 3; i >= 0; --i) value = value << 8 | backend().in_byte(io_address(address, i));
            return value;
        },
        int64_t(-1));
}

int32_t OutDWord(int32_t address, uint32_t value) {
    return guarded(
        [&] {
            // Writes the low byte to offset 0 and each higher byte to the next offset.
            for (int i = 0; i < 4; ++i) backend().out_byte(io_address(address, i), uint8_t(value >> (8 * i)));
            return int32_t(0);
        },
        int32_t(-1));
}

const char* Parport2kLastError(void) { return last_error.text.c_str(); }

int32_t Parport2kLastErrorKind(void) { return last_error.kind; }
}
