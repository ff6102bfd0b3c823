// The port service's entries with nothing behind them: one port at 0x378, every claim
// granted, every read 0. Only counts the accesses.

#include <cstdint>

#include "vela/parport2k.h"

namespace {
uint64_t accesses = 0;
}

extern "C" {
int32_t GetParallelPortCount(void) { return 1; }
int16_t GetParallelPortInfo(int32_t port, ParallelPortInfo* info) {
    if (port != 1) return 0;
    info->base_address = 0x378;
    return 1;
}
int16_t ClaimParallelPort(int32_t, int32_t) { return 1; }
void ReleaseParallelPort(int32_t) {}
int32_t InByte(int32_t) { return ++accesses, 0; }
int32_t OutByte(int32_t, int32_t) { return ++accesses, 0; }
const char* Parport2kLastError(void) { return ""; }
uint64_t NullPortAccesses(void) { return accesses; }
}
