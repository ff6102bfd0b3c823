// The register map's conversions: signed temperature bytes and the read/write address pairing.

#include <gtest/gtest.h>

#include "chip/register_map.h"

namespace evalapp::chip {
namespace {

// Bytes decode as two's complement: 0x7F gives 127, 0x80 gives -128 and 0xFE gives -2.
TEST(TemperatureBytes, DecodeAsSignedWholeDegrees) {
    const struct {
        uint8_t byte;
        int celsius;
    } cases[] = {{0x00, 0}, {0x19, 25}, {0x7F, 127}, {0x80, -128}, {0xFE, -2}, {0xFF, -1}};
    for (const auto& c : cases) EXPECT_EQ(decode_temperature(c.byte), c.celsius) << int(c.byte);
}

// The loop checks all 256 values from -128 to 127, so encoding must wrap negatives into
// 0x80..0xFF.
TEST(TemperatureBytes, EncodeIsTheInverseOverTheWholeRange) {
    EXPECT_EQ(encode_temperature(-1), 0xFF);
    EXPECT_EQ(encode_temperature(-128), 0x80);
    EXPECT_EQ(encode_temperature(127), 0x7F);
    for (int celsius = -128; celsius <= 127; ++celsius)
        EXPECT_EQ(decode_temperature(encode_temperature(celsius)), celsius);
}

// Each write address is its read address plus 6, for example 0x03 to 0x09. Both calls change the
// pointer in place, so the same variable goes out and back.
TEST(AddressPairing, MovesOnlyTheSixPairedAddresses) {
    const struct {
        uint8_t read, write;
    } pairs[] = {{0x03, 0x09}, {0x05, 0x0B}, {0x08, 0x0E}};
    for (const auto& p : pairs) {
        uint8_t pointer = p.read;
        to_write_address(pointer);
        EXPECT_EQ(pointer, p.write);
        to_read_address(pointer);
        EXPECT_EQ(pointer, p.read);
    }
    // Values outside the three pairs, 0x00 and 0xFF among them, must pass both ways unchanged.
    for (uint8_t unpaired : {0x00, 0x02, 0x0F, 0x3E, 0xFF}) {
        uint8_t pointer = unpaired;
        to_write_address(pointer);
        EXPECT_EQ(pointer, unpaired);
        to_read_address(pointer);
        EXPECT_EQ(pointer, unpaired);
    }
}

// The panel applies the pairing around its writes; no register it offers may be moved by it.
TEST(AddressPairing, LeavesEveryMappedRegisterInPlace) {
    // label_index is streamed into the failure message so a moved entry can be named.
    for (const RegisterEntry& entry : register_map()) {
        uint8_t pointer = entry.address;
        to_write_address(pointer);
        EXPECT_EQ(pointer, entry.address) << entry.label_index;
    }
}

// Indices run from 1 to kRegisterCount, with 1 at 0x3E and 22 at 0xC0. Index 0, -1 and 23 must
// give nullptr, not an entry.
TEST(RegisterMap, LookupIsByLabelIndexAndNothingOutside) {
    EXPECT_EQ(entry_for_label(0), nullptr);
    EXPECT_EQ(entry_for_label(23), nullptr);
    EXPECT_EQ(entry_for_label(-1), nullptr);
    for (int index = 1; index <= kRegisterCount; ++index) EXPECT_EQ(entry_for_label(index)->label_index, index);
    EXPECT_EQ(entry_for_label(1)->address, 0x3E);
    EXPECT_EQ(entry_for_label(22)->address, 0xC0);
}

}  // namespace
}  // namespace evalapp::chip
