#pragma once
// The host SMBus service libsmbus.so: byte-data transfers on the SMBus behind the chipset's
// host controller, which a base I/O address names. C linkage; the library binds it by name.
//
// Device addresses are 7-bit (0x03-0x77); registers and values are bytes (0-255). A failing
// call (bad argument, no controller at that base, no device answering) answers -1, whose low
// byte 0xFF is what an idle bus reads, and SmbusLastError() then tells why.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int32_t GetSMBBA(void);                                                   // base, or 0: none
int32_t ReadSMB(int32_t base, int32_t device, int32_t reg);               // 0..255, or -1
int32_t WriteSMB(int32_t base, int32_t device, int32_t reg, int32_t value);  // 0, or -1

// Why the last failing call of this thread failed.
const char* SmbusLastError(void);

#ifdef __cplusplus
}
#endif
