/*
 * Formats slider values as rounded whole numbers, so 2.5 gives 2 and 3.5 gives 4.
 */
#include "app/rounded_text.h"

#include <cmath>

namespace quorvane {

QString RoundedText(long double v) {
    return QString::number(static_cast<long long>(std::nearbyint(v)));
}

} // namespace quorvane
