// A port service answering as no virtual board does: port 1 at 0x378 cannot be opened (as a
// device the user may not open), port 2 lies beyond the 16-bit I/O space, as no x86 port can
// but a service might report.

#include <cstdint>

#include "vela/parport2k.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT int32_t GetParallelPortCount(void) { return 2; }
EXPORT int16_t GetParallelPortInfo(int32_t port, ParallelPortInfo* info) {
    if (port < 1 || port > 2) return 0;
    info->base_address = port == 1 ? 0x378 : 0x12345;
    return 1;
}
EXPORT int16_t ClaimParallelPort(int32_t, int32_t) { return -1; }
EXPORT void ReleaseParallelPort(int32_t) {}
EXPORT int32_t InByte(int32_t) { return 0x5A; }
EXPORT int32_t OutByte(int32_t, int32_t) { return 0; }
EXPORT const char* Parport2kLastError(void) { return "no permission to open /dev/parport0"; }
