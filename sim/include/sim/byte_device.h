#pragma once
// A device on the bus at the byte level, as the bit-level slave hands it the transaction.

#include <cstdint>

namespace sim {

class ByteDevice {
public:
    virtual ~ByteDevice() = default;
    virtual uint8_t address() const = 0;      // 8-bit form, read/write bit clear (0x5C, 0xA0)
    virtual bool on_start(bool read) = 0;     // addressed after a (repeated) start; true = ack
    virtual bool on_write(uint8_t byte) = 0;  // true = ack
    virtual uint8_t on_read() = 0;            // next byte for the master
    virtual void on_stop() = 0;
};

}  // namespace sim
