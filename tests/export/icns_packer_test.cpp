/*
 * Checks the .icns channel packer three ways: against fixed expected bytes, against a decoder, and
 * against a reference packer on random inputs. Pack runs the packer into a buffer sized by
 * IcnsPackedBound. Unpack reverses it packet by packet, and ReferencePack restates the packet
 * choice so outputs can be compared byte for byte. A packet is either a header below 0x80 followed
 * by header + 1 literal values, or a header from 0x80 up followed by one value repeated header -
 * 125 times (3 to 130). The counter tests pin down CountLiteralRun and CountRepeatRun.
 */
#include "export/icns/packer.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Repeat(uint8_t value, size_t count) {
    return Bytes(count, value);
}

Bytes Pack(const Bytes& input) {
    // The buffer is the bound plus 16 spare bytes pre-filled with 0xEE, and it is cut to the
    // length the packer returns, so only what was written is compared.
    Bytes out(IcnsPackedBound(static_cast<uint32_t>(input.size())) + 16, 0xEE);
    out.resize(PackIcnsChannel(input.data(), out.data(), static_cast<uint32_t>(input.size())));
    return out;
}

// Decodes a packed channel the way .icns readers do; fails the test on a malformed packet.
Bytes Unpack(const Bytes& packed) {
    Bytes out;
    size_t i = 0;
    while (i < packed.size()) {
        const uint8_t code = packed[i++];
        if (code < 0x80) {
            const size_t n = code + 1u;
            EXPECT_LE(i + n, packed.size()) << "literal runs past the end";
            if (i + n > packed.size()) {
                break;
            }
            out.insert(out.end(), packed.begin() + static_cast<long>(i),
                       packed.begin() + static_cast<long>(i + n));
            i += n;
        } else {
            EXPECT_LT(i, packed.size()) << "run without its value";
            if (i >= packed.size()) {
                break;
            }
            out.insert(out.end(), code - 125u, packed[i++]);
        }
    }
    return out;
}

constexpr uint8_t A = 0x41, B = 0x42, C = 0x43, D = 0x44, E = 0x45, X = 0x58;

struct PackCase {
    std::string name;
    Bytes input;
    Bytes packed;
};

Bytes AllByteValues() {
    Bytes values;
    for (int v = 0; v < 256; ++v) {
        values.push_back(static_cast<uint8_t>(v));
    }
    return values;
}

// 256 distinct values hold no run, so the literal is cut at 128: 0x7F with values 0..127. Next
// comes 0x7E with the 127 values 128..254, because the literal leaves the last value out, then
// 0x00 with 255 alone; 1 + 128 + 1 + 127 + 2 = 259 bytes.
Bytes PackedAllByteValues() {
    const Bytes values = AllByteValues();
    Bytes out;
    out.reserve(values.size() + 4);
    out.push_back(0x7F);
    out.insert(out.end(), values.begin(), values.begin() + 128);
    out.push_back(0x7E);
    out.insert(out.end(), values.begin() + 128, values.begin() + 255);
    out.insert(out.end(), {0x00, 0xFF});
    return out;
}

// Four equal values start a run packet anywhere, but three only when they open a packet. Without a
// group of four, {A, B, C, C, C} gives a literal of all but the last value (0x03 and four values),
// and C goes alone. Past 130 the rest is packed anew: 133 values give 0xFF and 0x80 (3), and 200
// give 0xFF and 0xC3 (70).
TEST(PackIcnsChannel, WritesTheFixedPacketChoice) {
    const std::vector<PackCase> cases = {
        {"group of four after literals", {A, B, C, C, C, C}, {0x00, A, 0x00, B, 0x81, C}},
        {"three equal inside a literal", {A, B, C, C, C}, {0x03, A, B, C, C, 0x00, C}},
        {"last value alone", {A, B, C}, {0x01, A, B, 0x00, C}},
        {"three equal mid-literal", {A, B, C, C, C, D, E}, {0x05, A, B, C, C, C, D, 0x00, E}},
        {"numbers", {1, 2, 7, 7, 7, 9}, {0x04, 1, 2, 7, 7, 7, 0x00, 9}},
        {"one run", {C, C, C, C, C}, {0x82, C}},
        {"three equal at packet start", {A, A, A, B}, {0x80, A, 0x00, B}},
        {"run after one value", {B, A, A, A, A}, {0x00, B, 0x81, A}},
        {"short tail after run", {5, 5, 5, 5, 5, 5, 6, 6}, {0x83, 5, 0x00, 6, 0x00, 6}},
        {"single value", {X}, {0x00, X}},
        {"two equal values", {X, X}, {0x00, X, 0x00, X}},
        {"longest run", Repeat(A, 130), {0xFF, A}},
        {"run cut, remainder of two", Repeat(A, 132), {0xFF, A, 0x00, A, 0x00, A}},
        {"run cut, remainder of three", Repeat(A, 133), {0xFF, A, 0x80, A}},
        {"run cut, long remainder", Repeat(A, 200), {0xFF, A, 0xC3, A}},
        {"literals cut at 128", AllByteValues(), PackedAllByteValues()},
    };
    for (const PackCase& c : cases) {
        EXPECT_EQ(Pack(c.input), c.packed) << c.name;
    }
    EXPECT_EQ(PackedAllByteValues().size(), 259u);
}

// literal is one less than where the first group of four equal values begins: 1 for {A, B, C, C,
// C, C}, and -1 when the group starts the input. Without a group it is all values but the last (5
// for {A, B, C, C, C, D}), and 1 for one value. repeat counts equal values from the start; the 1
// is the value width in bytes.
TEST(IcnsCounters, CountLiteralAndRepeatRuns) {
    struct Case {
        Bytes input;
        int32_t literal;
        int32_t repeat;
    };
    const std::vector<Case> cases = {
        {{A}, 1, 1},
        {{A, A}, 1, 2},
        {{A, A, A, A, B}, -1, 4},
        {{B, A, A, A, A}, 0, 1},
        {{A, B, C, C, C, C}, 1, 1},
        {{A, B, C, C, C, D}, 5, 1},
    };
    for (const Case& c : cases) {
        const auto n = static_cast<int32_t>(c.input.size());
        EXPECT_EQ(CountLiteralRun(c.input.data(), 1, n), c.literal)
            << testing::PrintToString(c.input);
        EXPECT_EQ(CountRepeatRun(c.input.data(), 1, n), c.repeat)
            << testing::PrintToString(c.input);
    }
}

// The width argument is bytes per value, read most significant byte first.
TEST(IcnsCounters, ReadWideValuesMostSignificantFirst) {
    const Bytes p = {0x12, 0x34, 0x12, 0x34, 0x12, 0x35, 0x00, 0x00};
    EXPECT_EQ(GetBigEndianValue(p.data(), 1), 0x12u);
    EXPECT_EQ(GetBigEndianValue(p.data(), 2), 0x1234u);
    EXPECT_EQ(GetBigEndianValue(p.data() + 2, 4), 0x12341235u);
    // Two-byte values compare as a whole: 1234 1234 then 1235.
    EXPECT_EQ(CountRepeatRun(p.data(), 2, 4), 2);
}

// The packing rules taken literally: the literal counter walks to the end of the channel.
Bytes ReferencePack(const Bytes& in) {
    Bytes out;
    size_t pos = 0;
    while (pos < in.size()) {
        const size_t left = in.size() - pos;
        size_t run = 1;
        while (run < left && in[pos + run] == in[pos]) {
            ++run;
        }
        // By default the literal leaves the last value for a packet of its own; a single remaining
        // value gets 1.
        long lit = static_cast<long>(left) - 1;
        if (left == 1) {
            lit = 1;
        }
        // same counts consecutive equal neighbours. At 3, four equal values end at i, and lit = i
        // - 4 stops the literal one value before the group, so that value is packed separately.
        for (size_t i = 1, same = 0; i < left; ++i) {
            same = in[pos + i] == in[pos + i - 1] ? same + 1 : 0;
            if (same == 3) {
                lit = static_cast<long>(i) - 4;
                break;
            }
        }
        lit = std::min(lit, 128L);
        run = std::min<size_t>(run, 130);
        // A run of three or more wins. Otherwise a positive lit gives lit values; lit of 0 or -1
        // means run is 1 here, so a single value is written.
        const size_t n = run > 2 ? 1 : lit < 1 ? run : static_cast<size_t>(lit);
        out.push_back(static_cast<uint8_t>(run > 2 ? run + 125 : n - 1));
        out.insert(out.end(), in.begin() + static_cast<long>(pos),
                   in.begin() + static_cast<long>(pos + n));
        pos += run > 2 ? run : n;
    }
    return out;
}

// Random values; random values with a few short runs, so that the first group of four equal
// values falls anywhere, also near the end of a long literal; runs of 1 to 300 over three values.
enum class Kind { Random, SparseRuns, RunHeavy };

// Seed 7 fixes the 40 extra lengths and every input, so failures repeat.
TEST(PackIcnsChannel, RoundTripsWithinTheBound) {
    std::mt19937 random(7);
    std::vector<size_t> lengths = {1,   2,   3,   4,   5,   127, 128,  129,
                                   130, 131, 132, 133, 134, 256, 16384};
    for (int i = 0; i < 40; ++i) {
        lengths.push_back(1 + random() % 16384);
    }
    for (const size_t length : lengths) {
        for (const Kind kind : {Kind::Random, Kind::SparseRuns, Kind::RunHeavy}) {
            Bytes input;
            while (input.size() < length) {
                size_t run = 1;
                auto value = static_cast<uint8_t>(random() % 256);
                if (kind == Kind::SparseRuns && random() % 40 == 0) {
                    run = 2 + random() % 4;
                } else if (kind == Kind::RunHeavy) {
                    // Values limited to three make adjacent runs often merge into longer ones.
                    run = 1 + random() % (random() % 2 ? 6 : 300);
                    value %= 3;
                }
                // The last run is clipped so the input holds exactly length values.
                input.insert(input.end(), std::min(run, length - input.size()), value);
            }
            const Bytes packed = Pack(input);
            const std::string what = std::to_string(length) + " values of kind " +
                                     std::to_string(static_cast<int>(kind));
            EXPECT_EQ(Unpack(packed), input) << what;
            EXPECT_LE(packed.size(), IcnsPackedBound(static_cast<uint32_t>(length))) << what;
            EXPECT_EQ(packed, ReferencePack(input)) << what;
        }
    }
    // 16513 is 16384 values plus 129 headers, which the next test reaches.
    EXPECT_EQ(IcnsPackedBound(16384), 16513u);
    EXPECT_EQ(IcnsPackedBound(1), 2u);
}

TEST(PackIcnsChannel, ReachesTheBoundWithoutRuns) {
    Bytes input;
    for (int i = 0; i < 16384; ++i) {
        // Values alternate between the top and bottom of the byte range. Neighbours are equal at
        // most in pairs (i = 255 and 256 both give 127), so no run packet appears and the output
        // is all literals.
        input.push_back(static_cast<uint8_t>(i % 2 ? i / 2 : 255 - i / 2));
    }
    EXPECT_EQ(Pack(input).size(), 16513u);
}

} // namespace
} // namespace quorvane
