#include "platform/vx/trackbar_value.h"

#include <algorithm>
#include <cmath>

namespace quorvane {

void TvxTrackBarValue::SetValue(float value) {
    if (frequency_ != 0) {
        // nearbyint rounds halves to the even whole number in the default rounding mode.
        value = static_cast<float>(std::nearbyint(double(value) / frequency_) * frequency_);
    }
    if (value == value_) {
        return;
    }
    value_ = std::max(min_, std::min(max_, value));
    if (OnChange) {
        OnChange();
    }
}

} // namespace quorvane
