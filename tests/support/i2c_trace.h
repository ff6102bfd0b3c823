#pragma once
// Reads a recorded VCD of the SCL and SDA lines back and decodes the I2C traffic on it, as a
// logic analyser would: "start", "repeated start", "stop", each byte as "0x5C", then "ack"/"nack".

#include <string>
#include <vector>

namespace vela::test {

// The declarations every trace of the virtual board begins with, as a VCD reader expects them.
inline const std::string kVcdDeclarations =
    "$version velasim $end\n"
    "$timescale 1 us $end\n"
    "$scope module board $end\n"
    "$var wire 1 ! SCL $end\n"
    "$var wire 1 \" SDA $end\n"
    "$upscope $end\n"
    "$enddefinitions $end\n";

struct LineSample {
    bool scl;
    bool sda;
};

// One sample per time step of the file, from its first time stamp on.
std::vector<LineSample> read_vcd_lines(const std::string& path);

std::vector<std::string> decode_i2c(const std::vector<LineSample>& samples);

// The decoded events grouped by transfer: each from a start up to the next start (a repeated
// start stays within its transfer); events before the first start are dropped.
std::vector<std::vector<std::string>> split_transfers(const std::vector<std::string>& events);

}  // namespace vela::test
