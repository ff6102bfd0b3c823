// The rules behind the limits gauge: rounding, the gap between the pointers, the limit bytes
// written, and the gauge's items kept within the scale.

#include <gtest/gtest.h>

#include <array>

#include "visual/bargraph.h"
#include "visual/gauge_model.h"
#include "visual/limit_gaps.h"
#include "visual/rounding.h"

namespace evalapp::visual {
namespace {

// Only exact halves are ties: 2.5, -2.5 and 0.5 go to the even 2, -2 and 0, while 2.6 and -2.6 go
// to the nearer 3 and -3. 127.5 gives 128, one past the signed byte range, so this rounding does
// not clamp.
TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    const std::pair<double, double> cases[] = {{2.5, 2},   {3.5, 4},   {-2.5, -2}, {-3.5, -4}, {0.5, 0},
                                               {2.4, 2},   {2.6, 3},   {-2.6, -3}, {127.5, 128}, {-0.4, 0}};
    for (const auto& [value, expected] : cases) EXPECT_EQ(round_half_even(value), expected) << value;
    // Four places also drop float noise: -29.400001 comes back as -29.4.
    EXPECT_DOUBLE_EQ(round_to_places(1.23456, 4), 1.2346);
    EXPECT_DOUBLE_EQ(round_to_places(-29.400001, 4), -29.4);
}

TEST(LimitGaps, APointerPushedWithinTwelvePercentJumpsToSixteen) {
    constexpr double S = 255.0;  // 12 %: 30.6, 16 %: 40.8
    struct Case {
        double low, high, low_after;
    };
    // A gap of exactly 12 % is not within it: 29.4 under 60 stays, but 29.41 moves to 60 - 40.8 =
    // 19.2. A pushed low is not clamped, so -120 - 40.8 gives -160.8, and a low above its high
    // (100 over 60) moves like a close one.
    for (const Case& c : {Case{50, 60, 19.2}, Case{29.4, 60, 29.4}, Case{29.41, 60, 19.2}, Case{29, 60, 29},
                          Case{-128, -120, -160.8}, Case{100, 60, 19.2}})
        EXPECT_DOUBLE_EQ(low_after_gap(c.low, c.high, S), c.low_after) << c.low << " below " << c.high;
    struct HighCase {
        double low, high, high_after;
    };
    // A raised high comes out whole: 1.5 rounded half to even is 2, and 2 + 40.8 = 42.8 gives 43;
    // 0.5 becomes 0 and gives 41.
    for (const HighCase& c : {HighCase{0, 20, 41}, HighCase{0, 31, 31}, HighCase{0, 30.6, 30.6}, HighCase{0, 30.4, 41},
                              HighCase{-10, 20, 31}, HighCase{0.5, 30, 41}, HighCase{1.5, 32, 43}, HighCase{0, 90, 90}})
        EXPECT_DOUBLE_EQ(high_after_gap(c.low, c.high, S), c.high_after) << c.high << " above " << c.low;
}

// With S the gauge's scale division, 32: 12 % is 3.84 degrees, 16 % is 5.12.
TEST(LimitGaps, WithTheScaleDivisionLimitsComeWithinFourDegrees) {
    constexpr double S = 32.0;
    // 58 is 2 below 60, under 3.84, so it drops to 60 - 5.12 = 54.88; 56 is 4 below and stays.
    const std::array<std::array<double, 3>, 4> low_cases{{{58, 60, 54.88}, {56, 60, 56}, {56.17, 60, 54.88}, {60, 80, 60}}};
    for (const auto& [low, high, after] : low_cases) EXPECT_DOUBLE_EQ(low_after_gap(low, high, S), after) << low;
    const std::array<std::array<double, 3>, 4> high_cases{{{0, 3, 5}, {0, 4, 4}, {-10, -8, -5}, {60, 80, 80}}};
    for (const auto& [low, high, after] : high_cases) EXPECT_DOUBLE_EQ(high_after_gap(low, high, S), after) << high;
}

TEST(LimitBytes, AreWholeDegreesWithinTheScale) {
    // The value is rounded half to even, clamped to -128..127 and stored as two's complement: -1.5
    // gives 0xFE, 126.5 gives 0x7E, and -160.8 clamps to 0x80.
    const std::pair<double, uint8_t> cases[] = {{-10, 0xF6}, {60, 0x3C}, {19.2, 0x13},  {-0.5, 0x00}, {-1.5, 0xFE},
                                                {-128, 0x80}, {127, 0x7F}, {-160.8, 0x80}, {161, 0x7F},  {126.5, 0x7E}};
    for (const auto& [value, byte] : cases) EXPECT_EQ(limit_byte(value), byte) << value;
}

TEST(GaugeModel, ItemsActOnTheCurrentOneAndStayWithinTheScale) {
    GaugeModel m;
    EXPECT_EQ(GaugeModel::scale_figure(), 32.0);  // the scale division: figures at -128, -96, ... 96
    m.set_current_item(gauge_item::low_pointer);
    // -200 is clamped to -128, the bottom of the scale.
    m.set_item_value(-200);
    m.set_current_item(gauge_item::range_b);
    // The upper bound 300 is clamped to 127, while -5 is kept.
    m.set_item_bounds(-5, 300);
    m.set_current_item(7);  // no such item
    EXPECT_EQ(m.current_item(), gauge_item::range_b);
    EXPECT_EQ(m.value_of(gauge_item::low_pointer), -128);
    EXPECT_EQ(m.lower_of(gauge_item::range_b), -5);
    EXPECT_EQ(m.upper_of(gauge_item::range_b), 127);
    EXPECT_EQ(m.lower_of(gauge_item::range_a), -128);
    // The bar clamps like the items: -129 becomes -128.
    m.set_bar_value(-129);
    EXPECT_EQ(m.bar_value(), -128);
}

}  // namespace
}  // namespace evalapp::visual
