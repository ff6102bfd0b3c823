// A host SMBus service whose reads answer with bits above the byte set, as a service may.

#include <cstdint>

extern "C" {
__attribute__((visibility("default"))) int32_t GetSMBBA(void) { return 0xB00; }
__attribute__((visibility("default"))) int32_t ReadSMB(int32_t, int32_t, int32_t) { return 0x141; }
__attribute__((visibility("default"))) int32_t WriteSMB(int32_t, int32_t, int32_t, int32_t) { return 0; }
}
