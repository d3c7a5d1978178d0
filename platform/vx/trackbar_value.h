#pragma once

#include <functional>

namespace quorvane {

// The value of a track bar and the rules it keeps. A new value is snapped to the nearest
// multiple of Frequency (halves to the even multiple) unless Frequency is 0; a snapped value that
// differs from the current one is clamped to Min..Max, stored, and announced through OnChange,
// even when the clamping gives the current value back. An equal value announces nothing.
// Tracking says whether a dragging widget sets the value at every step (true) or only when the
// drag ends; the rules above hold for every value set either way.
class TvxTrackBarValue {
public:
    float Min() const { return min_; }
    void SetMin(float value) { min_ = value; }
    float Max() const { return max_; }
    void SetMax(float value) { max_ = value; }
    float Frequency() const { return frequency_; }
    void SetFrequency(float value) { frequency_ = value; }
    bool Tracking() const { return tracking_; }
    void SetTracking(bool value) { tracking_ = value; }

    float Value() const { return value_; }
    void SetValue(float value);

    std::function<void()> OnChange;

private:
    float min_ = 0;
    float max_ = 100;
    float frequency_ = 0;
    bool tracking_ = true;
    float value_ = 0;
};

} // namespace quorvane
