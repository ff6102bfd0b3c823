// A port service that lists two ports at one base address, as no machine should but a service
// might: the library must then take the first.

#include <cstdint>

#include "vela/parport2k.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT int32_t GetParallelPortCount(void) { return 2; }
EXPORT int16_t GetParallelPortInfo(int32_t port, ParallelPortInfo* info) {
    if (port < 1 || port > 2) return 0;
    info->base_address = 0x378;
    return 1;
}
EXPORT int16_t ClaimParallelPort(int32_t, int32_t) { return 1; }
EXPORT void ReleaseParallelPort(int32_t) {}
EXPORT int32_t InByte(int32_t) { return 0; }
EXPORT int32_t OutByte(int32_t, int32_t) { return 0; }
EXPORT const char* Parport2kLastError(void) { return ""; }
