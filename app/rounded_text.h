#pragma once

#include <QString>

namespace quorvane {

// The text of a slider's label: v rounded to the nearest whole number, a half going to the even
// one, in decimal with a leading minus when negative. Taken in extended precision, so that a
// quotient worked out in it (the shadow softness / 10) is rounded as it stands.
QString RoundedText(long double v);

} // namespace quorvane
