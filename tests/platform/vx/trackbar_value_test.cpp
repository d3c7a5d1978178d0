/*
 * Checks how TvxTrackBarValue takes a value: it rounds to the nearest multiple of the frequency,
 * with ties going to the even multiple, then clamps to min..max. OnChange fires once when the
 * snapped value differs from the stored one, so a clamp back to the old value still fires. A
 * frequency of 0 skips the rounding.
 */
#include "platform/vx/trackbar_value.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace quorvane {
namespace {

struct ValueCase {
    std::string name;
    float min, max, frequency;
    float start; // set before the handler is attached, as a stored value is
    float input;
    float expected;
    bool fires;
};

// Lets gtest print a failing case by its name alone.
std::ostream& operator<<(std::ostream& out, const ValueCase& c) {
    return out << c.name;
}

class TvxTrackBarValueRules : public ::testing::TestWithParam<ValueCase> {};

TEST_P(TvxTrackBarValueRules, SnapsClampsAndAnnounces) {
    const ValueCase& c = GetParam();
    TvxTrackBarValue bar;
    bar.SetMin(c.min);
    bar.SetMax(c.max);
    bar.SetFrequency(c.frequency);
    // The handler is attached only afterwards, so setting the start value is never counted.
    bar.SetValue(c.start);
    ASSERT_EQ(bar.Value(), c.start);

    int events = 0;
    float seen = 0;
    bar.OnChange = [&] {
        ++events;
        seen = bar.Value();
    };
    bar.SetValue(c.input);
    EXPECT_EQ(bar.Value(), c.expected);
    EXPECT_EQ(events, c.fires ? 1 : 0);
    if (c.fires) {
        EXPECT_EQ(seen, c.expected) << "the handler must see the stored value";
    }
}

// The lambda puts each case's name into the test name, so names must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TvxTrackBarValueRules,
    ::testing::Values(
        // Frequency 2 (the rotation sliders, -180..180).
        ValueCase{"step2_snaps_down", -180, 180, 2, 0, 2.9f, 2, true},
        ValueCase{"step2_snaps_up", -180, 180, 2, 0, 3.1f, 4, true},
        ValueCase{"step2_half_to_even_up", -180, 180, 2, 0, 3, 4, true},
        ValueCase{"step2_half_to_even_down", -180, 180, 2, 0, 5, 4, true},
        ValueCase{"step2_half_to_zero_is_equal", -180, 180, 2, 0, 1, 0, false},
        ValueCase{"step2_negative_half_to_even", -180, 180, 2, 0, -3, -4, true},
        ValueCase{"step2_start_value_moves_one_step", -180, 180, 2, 2, 0, 0, true},
        // Frequency 5 (the direction slider).
        ValueCase{"step5_snaps", -180, 180, 5, 45, 42.4f, 40, true},
        ValueCase{"step5_half_to_even_up", -180, 180, 5, 45, 47.5f, 50, true},
        ValueCase{"step5_half_to_even_down", -180, 180, 5, 45, 52.5f, 50, true},
        ValueCase{"step5_snapped_equal_fires_nothing", -180, 180, 5, 45, 46.9f, 45, false},
        // Equal values.
        ValueCase{"equal_value_fires_nothing", 0, 20, 1, 3, 3, 3, false},
        // Clamping after snapping.
        ValueCase{"clamps_above", -180, 180, 5, 0, 200, 180, true},
        ValueCase{"clamps_below_to_non_multiple", 1, 100, 2, 60, 0.4f, 1, true},
        ValueCase{"clamping_back_to_old_value_fires", -180, 180, 5, 180, 200, 180, true},
        ValueCase{"clamping_back_to_old_minimum_fires", -180, 180, 5, -180, -200, -180, true},
        // Frequency 0 (the zoom slider): no snapping.
        ValueCase{"step0_not_snapped", -20, -1, 0, -10, -7.3f, -7.3f, true},
        ValueCase{"step0_clamps", -20, -1, 0, -10, -0.5f, -1, true},
        ValueCase{"step0_equal_fires_nothing", -20, -1, 0, -10, -10, -10, false}),
    [](const auto& info) { return info.param.name; });

TEST(TvxTrackBarValue, DragFiresOnlyWhenTheSnappedValueMoves) {
    TvxTrackBarValue bar;
    bar.SetMin(-180);
    bar.SetMax(180);
    bar.SetFrequency(5);
    std::string log;
    bar.OnChange = [&] { log += std::to_string(static_cast<int>(bar.Value())) + " "; };
    // With step 5, 3 snaps to 5, and 7.5 (1.5 steps) rounds to 2 steps, which is 10. 2.5 snaps to
    // 0 and 12 snaps to 10, so exactly two changes are logged. The bound 12.01 keeps 12 inside the
    // float loop.
    for (float v = 0; v <= 12.01f; v += 0.5f) {
        bar.SetValue(v);
    }
    EXPECT_EQ(log, "5 10 ");
}

} // namespace
} // namespace quorvane
