#pragma once
// What went over the virtual board's bus while a BusLog lived, decoded from a recording of
// its SCL and SDA lines as a logic analyser would: register reads and writes of the chip, in
// order. The board is on the parallel port, so this sees parallel-port traffic only.

#include <cstdint>
#include <string>
#include <vector>

#include "sim/world.h"

namespace evalapp::test {

struct Transfer {
    enum Kind { read, write } kind;
    uint8_t reg;
    uint8_t value;
    friend bool operator==(const Transfer&, const Transfer&) = default;
};

class BusLog {
public:
    explicit BusLog(sim::World& world);
    ~BusLog();
    BusLog(const BusLog&) = delete;
    BusLog& operator=(const BusLog&) = delete;

    // Stops the recording (once) and gives everything recorded.
    const std::vector<Transfer>& transfers();
    std::vector<uint8_t> registers_read();
    std::vector<Transfer> writes();

private:
    sim::World& world_;
    std::string path_;
    bool stopped_ = false;
    std::vector<Transfer> transfers_;
};

}  // namespace evalapp::test
