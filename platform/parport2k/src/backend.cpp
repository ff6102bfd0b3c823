#include "backend.h"

#include <cstdio>

namespace vela::parport {

void no_port_at(int32_t address) {
    char text[64];
    std::snprintf(text, sizeof text, "no parallel port at I/O address %s0x%X", address < 0 ? "-" : "",
                  unsigned(address < 0 ? -int64_t(address) : int64_t(address)));
    throw ServiceError(text);
}

}  // namespace vela::parport
