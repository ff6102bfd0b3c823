// The service's C entry points. The backend is chosen by VELA_DEVICES at the first call;
// failures become -1 (0 for GetSMBBA, which means "no controller") and SmbusLastError() says why.

#include <memory>
#include <string>

#include "arguments.h"
#include "backend.h"
#include "hardware_backend.h"
#include "vela/kernel/guarded_entry.h"
#include "vela/kernel/settings.h"
#include "vela/smbus.h"
#include "virtual_backend.h"

namespace {
using namespace vela::smbus;

Backend& backend() {
    static const std::unique_ptr<Backend> chosen =
        vela::settings::devices() == vela::settings::Devices::virtual_board
            ? make_virtual_backend()
            : make_hardware_backend("/sys/class/i2c-adapter", "/dev");
    return *chosen;
}

VELA_SERVICE_LAST_ERROR last_error;

template <class Call>
int32_t guarded(Call call, int32_t on_failure) {
    return vela::kernel::guarded_entry(last_error, call, on_failure);
}

}  // namespace

extern "C" {

int32_t GetSMBBA(void) {
    return guarded([] { return backend().base_address(); }, 0);
}

int32_t ReadSMB(int32_t base, int32_t device, int32_t reg) {
    return guarded(
        [&] {
            const uint8_t address = checked_device(device);
            const uint8_t index = checked_byte("register", reg);
            return int32_t(backend().read_byte_data(base, address, index));
        },
        -1);
}

int32_t WriteSMB(int32_t base, int32_t device, int32_t reg, int32_t value) {
    return guarded(
        [&] {
            const uint8_t address = checked_device(device);
            const uint8_t index = checked_byte("register", reg);
            const uint8_t byte = checked_byte("value", value);
            backend().write_byte_data(base, address, index, byte);
            return int32_t(0);
        },
        -1);
}

const char* SmbusLastError(void) { return last_error.text; }
}
