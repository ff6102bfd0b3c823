#pragma once
// The port I/O service libparport2k.so: counts, describes, claims and releases parallel
// ports and reads and writes bytes at I/O addresses. C linkage; the library binds it by name.
//
// A failing call (an address outside every port, a device that cannot be opened) answers
// with -1 where it returns a value or a status, and Parport2kLastError() then tells why; so
// does a claim that another holder refuses, which answers 0. Claims never wait.
//
// I/O addresses are 16-bit unsigned, 0x0000-0xFFFF; 16-bit callers may pass 0x8000-0xFFFF
// as their sign-extended two's complement (0xE800 as -0x1800).
//
// The first call builds what the platform's settings choose (VELA_DEVICES, and for the virtual
// board VELA_VIRTUAL_BOARD, VELA_VIRTUAL_STATE, VELA_TRACE); one that cannot be used fails
// that call, and every later one until it can, with Parport2kLastErrorKind()
// VELA_SERVICE_BAD_SETTING and a text naming the variable. The service never ends the process.

#include <stdint.h>

#include "vela/kernel/service_error.h"

#ifdef __cplusplus
extern "C" {
#endif

// Three little-endian 32-bit fields: size (the caller writes 12), base I/O address, and the
// port's second address range (ECP registers) where the system has one, else 0.
typedef struct ParallelPortInfo {
    int32_t size;
    int32_t base_address;
    int32_t extra_address;
} ParallelPortInfo;

int32_t GetParallelPortCount(void);                             // count, or -1
int16_t GetParallelPortInfo(int32_t port, ParallelPortInfo* info);  // nonzero when filled
int16_t ClaimParallelPort(int32_t port, int32_t mode);           // 1 granted, 0 refused, -1
void ReleaseParallelPort(int32_t port);
int32_t InByte(int32_t address);                                 // 0..255, or -1
int32_t OutByte(int32_t address, int32_t value);                 // 0, or -1

// Declared for completeness; the library never calls them.
int32_t InWord(int32_t address);                                 // 0..65535, or -1
int32_t OutWord(int32_t address, int32_t value);                 // 0, or -1
int64_t InDWord(int32_t address);                                // 0..2^32-1, or -1
int32_t OutDWord(int32_t address, uint32_t value);               // 0, or -1

// Why the last failing call of this thread failed, and what kind of failure it was
// (VELA_SERVICE_FAILED or VELA_SERVICE_BAD_SETTING).
const char* Parport2kLastError(void);
int32_t Parport2kLastErrorKind(void);

#ifdef __cplusplus
}
static_assert(sizeof(ParallelPortInfo) == 12, "ParallelPortInfo is 12 bytes");
#endif
