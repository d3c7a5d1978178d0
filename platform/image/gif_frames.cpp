#include "platform/image/gif_frames.h"

#include "platform/byte_order.h"
#include "platform/image/buffered_file.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace quorvane {

namespace {

// The decoder's string table has 4096 entries and takes minimum code sizes up to 12.
constexpr int kTableSize = 1 << 12;
constexpr int kMostMinimumBits = 12;
// The most pixels one code makes the decoder write: its stack for a string holds 8192.
constexpr int kLongestString = 8192;
// Pixels the codes may stand for beyond the frame's own: a row of the widest frame.
constexpr int64_t kSlackPixels = 65536;

// Whether the LZW codes in the sub-blocks at offset stand for more than most pixels, read as
// Qt's decoder reads them: the code width grows as the table fills, a clear code starts the
// table anew, a full table takes no more strings, and a code beyond the table stands for the
// previous code's string and one pixel more. Only the length of each string is kept; a string
// whose prefix is a code beyond the table counts as the longest, as the decoder may follow any
// chain there. Stops where the decoder stops reading codes.
bool MorePixels(BufferedFile& file, int64_t offset, int minimumBits, int64_t most) {
    const int clear = 1 << minimumBits; // the end code follows it
    std::array<uint16_t, kTableSize> lengths{};
    int next = 0;      // the code of the next string added to the table
    int widerAt = 0;   // codes grow a bit wider once next reaches this
    int width = 0;     // bits of a code
    int previous = -1; // the previous code, -1 after a clear
    const auto restart = [&] {
        width = minimumBits + 1;
        next = clear + 2;
        widerAt = 2 * clear;
        previous = -1;
    };
    const auto length = [&](int code) {
        return code < clear ? 1 : code < next ? lengths[code] : kLongestString;
    };
    restart();
    uint32_t bits = 0; // bits read but not yet taken as codes, held of them
    int held = 0;
    int64_t pixels = 0;
    for (int size = 0; (size = file.At(offset)) > 0; offset += 1 + size) {
        for (int i = 1; i <= size; ++i) {
            const int byte = file.At(offset + i);
            if (byte < 0) {
                return false;
            }
            bits |= static_cast<uint32_t>(byte) << held;
            for (held += 8; held >= width;) {
                const int code = static_cast<int>(bits & ((1u << width) - 1));
                bits >>= width;
                held -= width;
                if (code == clear) {
                    restart();
                    continue;
                }
                // The end code, or a code beyond the table with none to repeat before it.
                if (code == clear + 1 || (code >= next && previous >= next)) {
                    return false;
                }
                if (previous < 0) {
                    ++pixels;
                } else {
                    pixels += code < next ? length(code) : length(previous) + 1;
                    if (next < kTableSize) {
                        lengths[next] =
                            static_cast<uint16_t>(std::min(length(previous) + 1, kLongestString));
                        if (++next >= widerAt && widerAt < kTableSize) {
                            widerAt *= 2;
                            ++width;
                        }
                    }
                }
                previous = code;
                if (pixels > most) {
                    return true;
                }
            }
        }
    }
    return false;
}

// The bytes of the colour table that a descriptor's flags announce.
int64_t ColourTableBytes(int flags) {
    return flags & 0x80 ? 3 * (2 << (flags & 7)) : 0;
}

// The offset after the sub-blocks that start at offset, or -1 when the file ends first.
int64_t AfterSubBlocks(BufferedFile& file, int64_t offset) {
    int size = 0;
    while ((size = file.At(offset)) > 0) {
        offset += 1 + size;
    }
    return size == 0 ? offset + 1 : -1;
}

// Why a frame from start over extent is refused on one axis of a logical screen of that extent.
const char* AxisRefusal(int64_t screen, int64_t start, int64_t extent) {
    // The decoder takes a screen of 0 for the frame's edge (and would take a screen over ten
    // times a frame of 16384 for it too, which no 16-bit screen is).
    const int64_t drawn = screen > 0 ? screen : start + extent;
    if (start + extent > drawn) {
        return "a frame beyond the screen";
    }
    const int64_t told = screen / 10 > std::max<int64_t>(extent, 200) ? start + extent : drawn;
    return told != drawn ? "a screen larger than the image's size" : nullptr;
}

} // namespace

std::string GifRefusal(BufferedFile& file) {
    constexpr int64_t kHeaderBytes = 6;
    uint8_t screen[7];
    if (!file.Read(kHeaderBytes, screen, sizeof screen)) {
        return {};
    }
    int64_t offset = kHeaderBytes + sizeof screen + ColourTableBytes(screen[4]);
    while (offset >= 0 && file.At(offset) == '!') {
        offset = AfterSubBlocks(file, offset + 2); // after the introducer and the label
    }
    // No image where the trailer, bytes the decoder stops at, or the end of the file come first.
    uint8_t frame[9];
    if (offset < 0 || file.At(offset) != ',' || !file.Read(offset + 1, frame, sizeof frame)) {
        return {};
    }
    const int64_t width = LoadU16LE(frame + 4);
    const int64_t height = LoadU16LE(frame + 6);
    for (const char* refusal : {AxisRefusal(LoadU16LE(screen), LoadU16LE(frame), width),
                                AxisRefusal(LoadU16LE(screen + 2), LoadU16LE(frame + 2), height)}) {
        if (refusal) {
            return refusal;
        }
    }
    offset += 1 + sizeof frame + ColourTableBytes(frame[8]);
    const int minimumBits = file.At(offset++);
    if (minimumBits < 0 || minimumBits > kMostMinimumBits) {
        return {};
    }
    return MorePixels(file, offset, minimumBits, width * height + kSlackPixels)
               ? "more pixels than the frame holds"
               : "";
}

} // namespace quorvane
