#pragma once
// The host SMBus service libsmbus.so: byte-data transfers on the SMBus behind the chipset's
// host controller, which a base I/O address names, and on any I2C adapter of the machine,
// which its kernel number names (N of /dev/i2c-N). C linkage; the library binds it by name.
//
// Device addresses are 7-bit (0x03-0x77); registers and values are bytes (0-255). A failing
// call (bad argument, no controller at that base, no such adapter, no device answering)
// answers -1, whose low byte 0xFF is what an idle bus reads, and SmbusLastError() then tells why.
//
// The first call builds what the platform's settings choose (VELA_DEVICES, and for the virtual
// machine VELA_VIRTUAL_BOARD, VELA_VIRTUAL_STATE, VELA_TRACE); one that cannot be used fails
// that call, and every later one until it can, with SmbusLastErrorKind()
// VELA_SERVICE_BAD_SETTING and a text naming the variable. The service never ends the process.

#include <stdint.h>

#include "vela/kernel/service_error.h"

#ifdef __cplusplus
extern "C" {
#endif

int32_t GetSMBBA(void);                                                   // base, 0: none, or -1
int32_t ReadSMB(int32_t base, int32_t device, int32_t reg);               // 0..255, or -1
int32_t WriteSMB(int32_t base, int32_t device, int32_t reg, int32_t value);  // 0, or -1

// What an adapter is, as sysfs tells it.
enum { SMBUS_ADAPTER_CHIPSET = 0, SMBUS_ADAPTER_USB = 1, SMBUS_ADAPTER_OTHER = 2 };

typedef struct SmbusAdapter {
    int32_t number;          // N of /dev/i2c-N
    int32_t kind;            // SMBUS_ADAPTER_*
    int32_t functionality_known;  // 0 when the device file could not be opened to ask
    uint32_t functionality;  // the kernel's I2C_FUNCS bits
    char name[48];           // the kernel's name, NUL-terminated
} SmbusAdapter;

// Lists the machine's I2C adapters anew, by kernel number, into at most `capacity` records;
// answers how many there are (more than `capacity` when the array is short), or -1.
int32_t ListI2CAdapters(SmbusAdapter* adapters, int32_t capacity);
// Byte-data transfers on adapter i2c-`bus`.
int32_t ReadBusSMB(int32_t bus, int32_t device, int32_t reg);                // 0..255, or -1
int32_t WriteBusSMB(int32_t bus, int32_t device, int32_t reg, int32_t value);  // 0, or -1

// Why the last failing call of this thread failed, and what kind of failure it was
// (VELA_SERVICE_FAILED or VELA_SERVICE_BAD_SETTING).
const char* SmbusLastError(void);
int32_t SmbusLastErrorKind(void);

#ifdef __cplusplus
}
#endif
