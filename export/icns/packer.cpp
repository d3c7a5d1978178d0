#include "export/icns/packer.h"

#include <algorithm>
#include <cstring>

namespace quorvane {

namespace {

constexpr int32_t kMaxLiteral = 128;
constexpr int32_t kMaxRun = 130;
// A group of four equal values completing at index 132 or earlier is the only thing that can
// shorten a literal below kMaxLiteral, so the literal counter never needs to look further.
constexpr int32_t kLiteralLookahead = kMaxLiteral + 5;

} // namespace

uint32_t GetBigEndianValue(const uint8_t* p, int size) {
    uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        value = (value << 8) | p[i];
    }
    return value;
}

int32_t CountRepeatRun(const uint8_t* p, int size, int32_t count) {
    const uint32_t first = GetBigEndianValue(p, size);
    int32_t run = 1;
    while (run < count && GetBigEndianValue(p + run * size, size) == first) {
        ++run;
    }
    return run;
}

int32_t CountLiteralRun(const uint8_t* p, int size, int32_t count) {
    if (count == 1) {
        return 1;
    }
    uint32_t previous = GetBigEndianValue(p, size);
    int32_t same = 0;
    for (int32_t i = 1; i < count; ++i) {
        const uint32_t value = GetBigEndianValue(p + i * size, size);
        same = value == previous ? same + 1 : 0;
        if (same == 3) {
            return i - 4;
        }
        previous = value;
    }
    return count - 1;
}

uint32_t PackIcnsChannel(const uint8_t* source, uint8_t* dest, uint32_t count) {
    uint32_t outLen = 0;
    uint32_t done = 0;
    while (done < count) {
        const uint8_t* p = source + done;
        const uint32_t remaining = count - done;
        const int32_t run =
            CountRepeatRun(p, 1, static_cast<int32_t>(std::min<uint32_t>(remaining, kMaxRun)));
        const int32_t lit = std::min(
            CountLiteralRun(p, 1,
                            static_cast<int32_t>(std::min<uint32_t>(remaining, kLiteralLookahead))),
            kMaxLiteral);
        if (run > 2) {
            dest[outLen] = static_cast<uint8_t>(run + 125);
            dest[outLen + 1] = *p;
            outLen += 2;
            done += static_cast<uint32_t>(run);
        } else {
            // A literal of lit values, or of the single value before a group of four.
            const int32_t n = lit < 1 ? run : lit;
            dest[outLen] = static_cast<uint8_t>(n - 1);
            std::memcpy(dest + outLen + 1, p, static_cast<size_t>(n));
            outLen += static_cast<uint32_t>(n) + 1;
            done += static_cast<uint32_t>(n);
        }
    }
    return outLen;
}

} // namespace quorvane
