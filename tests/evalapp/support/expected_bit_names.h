#pragma once
// The bit names every register should show, as the chip's data sheet gives them: read from
// tests/data/register_bit_names.json, which the Python tests read too.

#include <array>
#include <string>
#include <vector>

namespace evalapp::test {

struct ExpectedBits {
    int address;
    std::string key;
    std::array<std::string, 8> bits;  // bit 0 first
};

const std::vector<ExpectedBits>& expected_bit_names();

// The names of the bits set in `value`, bit 0 first.
std::vector<std::string> expected_names_set(const ExpectedBits& reg, int value);

}  // namespace evalapp::test
