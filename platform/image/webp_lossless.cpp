#include "platform/image/webp_lossless.h"

#include "platform/image/webp_bits.h"
#include "platform/image/webp_prefix_code.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace quorvane {

namespace {

enum Transform { kPredictor = 0, kCrossColour = 1, kSubtractGreen = 2, kColourIndexing = 3 };

// The five prefix codes of a group: green and the backward-reference lengths (and the colour
// cache's keys), red, blue, alpha, and the backward-reference distances.
constexpr int kCodesPerGroup = 5;
constexpr int kLiterals = 256;
constexpr int kLengthSymbols = 24;
constexpr std::array<int, kCodesPerGroup> kAlphabetSizes = {kLiterals + kLengthSymbols, kLiterals,
                                                            kLiterals, kLiterals, 40};
enum Code { kGreen = 0, kRed = 1, kBlue = 2, kAlpha = 3, kDistance = 4 };

constexpr int kMaxCacheBits = 11;
// Groups the decoder builds tables for, up to the highest one the pixels use, where there are no
// more than this and no more than the image's pixels (else for those the pixels use alone).
constexpr int64_t kMostGroupsUpToTheHighest = 1000;
// The decoder's record of a group beside its tables: five table pointers, four flags and a
// packed table of 64 eight-byte entries.
constexpr int64_t kGroupRecordBytes = 568;
constexpr int64_t kTableEntryBytes = 4;
// Beside its copy of the pixels, the decoder keeps a row above and 16 rows for the transforms'
// output, four bytes a pixel.
constexpr int64_t kExtraRows = 17;
// The decoder's work, in the work pixels of the texture budget (WalkVerdict::workPixels, each
// about as long as the simplest decoders take to write a pixel, 3 ns): a pixel of a lossless
// image takes 70 ns; reading a group's five codes, whether it builds their tables or not,
// 1.6 us; building the tables, 35 ns an entry (45 us for a group of 1280).
constexpr int64_t kWorkOfAPixel = 23;
constexpr int64_t kWorkOfAGroupRead = 530;
constexpr int64_t kWorkOfTwoTableEntries = 23;

// The size of an image of size pixels a side subsampled by 2^bits, rounded up.
int64_t Subsampled(int64_t size, int bits) {
    return (size + (int64_t{1} << bits) - 1) >> bits;
}

// A length or distance: small values stand for themselves, larger ones for a range that extra
// bits pick a value of.
int64_t PrefixedValue(int symbol, WebpBits& bits) {
    if (symbol < 4) {
        return symbol + 1;
    }
    const int extraBits = (symbol - 2) >> 1;
    const int64_t offset = int64_t{2 + (symbol & 1)} << extraBits;
    return offset + bits.Read(extraBits) + 1;
}

// The colour cache's bits, 0 for none.
std::optional<int> ReadCacheBits(WebpBits& bits) {
    if (bits.Read(1) == 0) {
        return 0;
    }
    const int cacheBits = static_cast<int>(bits.Read(4));
    if (cacheBits < 1 || cacheBits > kMaxCacheBits) {
        return std::nullopt;
    }
    return cacheBits;
}

int AlphabetSize(int code, int cacheBits) {
    return kAlphabetSizes[static_cast<size_t>(code)] +
           (code == kGreen && cacheBits > 0 ? 1 << cacheBits : 0);
}

class Walk {
public:
    explicit Walk(WebpBits& bits) : bits_(bits) {}

    LosslessCost Run(int width, int height, LosslessContent content);

private:
    // Goes through an image of the stream that codes no transforms and one group of prefix codes
    // (a transform's image or the groups' image), marking in groups, where given, the groups
    // (the red and green of a pixel) it names. Its pixels are not decoded: a group the image
    // names is one of its literal pixels, as copies and the colour cache repeat pixels before.
    // False where the stream is refused or ends.
    bool SkimImage(int64_t width, int64_t height, std::vector<bool>* groups);
    // Reads the transforms; false where the stream is refused.
    bool ReadTransforms(int64_t height);
    // Reads the image of the groups, if any, and every group's prefix codes.
    bool ReadGroups(int64_t width, int64_t height, int cacheBits);

    LosslessCost Failed() {
        LosslessCost cost;
        cost.fault = bits_.Ended() ? LosslessFault::kCutShort : LosslessFault::kRefused;
        return cost;
    }

    WebpBits& bits_;
    LosslessCost cost_;
    int64_t codedWidth_ = 0; // the width of the coded pixels, narrower where a palette packs them
    int transforms_ = 0;
    bool colourIndexing_ = false;
    bool literalGreenOnly_ = true; // every group built codes one red, blue and alpha value each
};

bool Walk::SkimImage(int64_t width, int64_t height, std::vector<bool>* groups) {
    const std::optional<int> cacheBits = ReadCacheBits(bits_);
    if (!cacheBits) {
        return false;
    }
    std::vector<PrefixDecoder> codes;
    for (int i = 0; i < kCodesPerGroup; ++i) {
        PrefixCode code;
        if (!ReadPrefixCode(bits_, AlphabetSize(i, *cacheBits), true, code)) {
            return false;
        }
        codes.emplace_back(code);
    }
    const int64_t count = width * height;
    for (int64_t at = 0; at < count && !bits_.Ended();) {
        const int green = codes[kGreen].Next(bits_);
        if (green < kLiterals) {
            const int red = codes[kRed].Next(bits_);
            codes[kBlue].Next(bits_);
            codes[kAlpha].Next(bits_);
            if (groups) {
                (*groups)[static_cast<size_t>(red << 8 | green)] = true;
            }
            ++at;
        } else if (green < kLiterals + kLengthSymbols) {
            // A copy of pixels before: of groups already named. Where it reaches before the
            // first pixel or past the last, the decoder fails, having built no group.
            at += PrefixedValue(green - kLiterals, bits_);
            PrefixedValue(codes[kDistance].Next(bits_), bits_);
        } else {
            // A colour of the cache: of a pixel before, or 0 where none has taken its place.
            if (groups) {
                (*groups)[0] = true;
            }
            ++at;
        }
    }
    cost_.workPixels += count * kWorkOfAPixel;
    return !bits_.Ended();
}

bool Walk::ReadTransforms(int64_t height) {
    int seen = 0;
    while (bits_.Read(1) != 0) {
        const int type = static_cast<int>(bits_.Read(2));
        if ((seen & 1 << type) != 0) {
            return false;
        }
        seen |= 1 << type;
        ++transforms_;
        if (type == kPredictor || type == kCrossColour) {
            // An image of the predictor or colour transform of each block of 2^bits pixels a
            // side, which the decoder keeps.
            const int blockBits = static_cast<int>(bits_.Read(3)) + 2;
            const int64_t width = Subsampled(codedWidth_, blockBits);
            const int64_t rows = Subsampled(height, blockBits);
            if (!SkimImage(width, rows, nullptr)) {
                return false;
            }
            cost_.peakBytes += 4 * width * rows;
        } else if (type == kColourIndexing) {
            // The palette, which the decoder keeps as a table of 2^(8 >> packing bits) colours.
            // Pixels of 16 colours or fewer are packed, 2, 4 or 8 to a coded pixel.
            const int colours = static_cast<int>(bits_.Read(8)) + 1;
            const int packing = colours > 16 ? 0 : colours > 4 ? 1 : colours > 2 ? 2 : 3;
            if (!SkimImage(colours, 1, nullptr)) {
                return false;
            }
            cost_.peakBytes += int64_t{4} << (8 >> packing);
            codedWidth_ = Subsampled(codedWidth_, packing);
            colourIndexing_ = true;
        }
    }
    return true;
}

bool Walk::ReadGroups(int64_t width, int64_t height, int cacheBits) {
    // The group of each block of 2^bits pixels a side, in the red and green of a pixel each.
    std::vector<bool> used(size_t{1} << 16, false);
    used[0] = true;
    if (bits_.Read(1) != 0) {
        const int blockBits = static_cast<int>(bits_.Read(3)) + 2;
        const int64_t groupsWidth = Subsampled(width, blockBits);
        const int64_t groupsHeight = Subsampled(height, blockBits);
        used[0] = false;
        if (!SkimImage(groupsWidth, groupsHeight, &used)) {
            return false;
        }
        cost_.peakBytes += 4 * groupsWidth * groupsHeight;
    }
    int64_t highest = 0;
    for (int64_t group = 0; group < static_cast<int64_t>(used.size()); ++group) {
        highest = used[static_cast<size_t>(group)] ? group : highest;
    }
    const int64_t groups = highest + 1;
    const bool onlyUsed = groups > kMostGroupsUpToTheHighest || groups > width * height;
    if (onlyUsed) {
        cost_.peakBytes += groups * 4; // the decoder's map of the groups used
    }
    int64_t entries = 0;
    for (int64_t group = 0; group < groups; ++group) {
        const bool built = !onlyUsed || used[static_cast<size_t>(group)];
        for (int i = 0; i < kCodesPerGroup; ++i) {
            PrefixCode code;
            if (!ReadPrefixCode(bits_, AlphabetSize(i, cacheBits), false, code)) {
                return false;
            }
            if (built) {
                entries += PrefixTableEntries(code);
                literalGreenOnly_ =
                    literalGreenOnly_ && (i == kGreen || i == kDistance || code.Symbols() == 1);
            }
        }
        cost_.groups += built;
    }
    cost_.workPixels += groups * kWorkOfAGroupRead + entries / 2 * kWorkOfTwoTableEntries;
    cost_.peakBytes += entries * kTableEntryBytes + cost_.groups * kGroupRecordBytes;
    return true;
}

LosslessCost Walk::Run(int width, int height, LosslessContent content) {
    codedWidth_ = width;
    if (!ReadTransforms(height)) {
        return Failed();
    }
    const std::optional<int> cacheBits = ReadCacheBits(bits_);
    if (!cacheBits) {
        return Failed();
    }
    if (!ReadGroups(codedWidth_, height, *cacheBits)) {
        return Failed();
    }
    if (*cacheBits > 0) {
        cost_.peakBytes += int64_t{4} << *cacheBits;
    }
    // The decoder's copy of the pixels: for alpha that a palette alone codes, one byte each;
    // else four bytes each, and rows for the transforms' output.
    const bool bytePixels = content == LosslessContent::kAlpha && transforms_ == 1 &&
                            colourIndexing_ && *cacheBits == 0 && literalGreenOnly_;
    cost_.peakBytes +=
        bytePixels ? codedWidth_ * height : 4 * (codedWidth_ * height + kExtraRows * width);
    return cost_;
}

} // namespace

LosslessCost WalkLosslessStream(WebpBits& bits, int width, int height, LosslessContent content) {
    return Walk(bits).Run(width, height, content);
}

} // namespace quorvane
