#include "platform/image/gif_frames.h"

#include "platform/byte_order.h"
#include "platform/image/buffered_file.h"
#include "platform/image/gif_lzw_pixels.h"

#include <algorithm>
#include <cstdint>

namespace quorvane {

namespace {

constexpr int64_t kHeaderBytes = 6;
constexpr int kMostMinimumBits = 12;
constexpr int kGraphicControl = 0xF9;
constexpr int kApplication = 0xFF;
// The disposal method that restores what lay under the frame once it has been shown.
constexpr int kRestorePrevious = 3;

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

// The extensions from offset, as the decoder reads them, up to what follows them: the offset
// of that, or -1 when the file ends first. Sets restore when the last graphic control extension
// asks for the frame to be restored (or may: where its block is empty, the decoder takes the
// flags of bytes it read before).
int64_t AfterExtensions(BufferedFile& file, int64_t offset, bool& restore) {
    while (offset >= 0 && file.At(offset) == '!') {
        const int label = file.At(offset + 1);
        if (label != kGraphicControl && label != kApplication) {
            offset = AfterSubBlocks(file, offset + 2);
            continue;
        }
        // The decoder reads the first block of these two whatever its size, an empty one too,
        // and takes the block sizes from after it: so does the walk, to reach the frame it reads.
        const int size = file.At(offset + 2);
        if (size < 0) {
            return -1;
        }
        if (label == kGraphicControl) {
            const int flags = size > 0 ? file.At(offset + 3) : -1;
            restore = flags < 0 || (flags >> 2 & 7) == kRestorePrevious;
        }
        offset = AfterSubBlocks(file, offset + 3 + size);
    }
    return offset;
}

// The extent of the decoder's image on one axis: the screen's, or where that is 0 the frame's
// far edge. (The decoder would take the frame's edge for a screen over ten times a frame of
// 16384 pixels too, which no 16-bit screen is.)
int64_t DecodedExtent(int64_t screen, int64_t start, int64_t extent) {
    return screen > 0 ? screen : start + extent;
}

// The part of a frame from start over extent that lies on a screen of that extent.
int64_t OnScreen(int64_t screen, int64_t start, int64_t extent) {
    return std::max<int64_t>(0, std::min(start + extent, screen) - start);
}

// The part of it the decoder saves to restore it: the same, but a pixel at the screen's edge for
// a frame beyond it.
int64_t Saved(int64_t screen, int64_t start, int64_t extent) {
    return std::max<int64_t>(0, std::min(screen - 1, start + extent - 1) -
                                    std::min(screen - 1, start) + 1);
}

} // namespace

WalkVerdict GifVerdict(BufferedFile& file) {
    uint8_t screen[7];
    if (!file.Read(kHeaderBytes, screen, sizeof screen)) {
        return {};
    }
    bool restore = false;
    int64_t offset =
        AfterExtensions(file, kHeaderBytes + sizeof screen + ColourTableBytes(screen[4]), restore);
    // No image where the trailer, bytes the decoder stops at, or the end of the file come first.
    uint8_t frame[9];
    if (offset < 0 || file.At(offset) != ',' || !file.Read(offset + 1, frame, sizeof frame)) {
        return {};
    }
    const int64_t left = LoadU16LE(frame);
    const int64_t top = LoadU16LE(frame + 2);
    const int64_t width = LoadU16LE(frame + 4);
    const int64_t height = LoadU16LE(frame + 6);
    WalkVerdict verdict;
    verdict.width = DecodedExtent(LoadU16LE(screen), left, width);
    verdict.height = DecodedExtent(LoadU16LE(screen + 2), top, height);
    const int64_t shown =
        OnScreen(verdict.width, left, width) * OnScreen(verdict.height, top, height);
    const int64_t saved =
        restore ? Saved(verdict.width, left, width) * Saved(verdict.height, top, height) : 0;
    verdict.peakBytes = 4 * saved;
    offset += 1 + sizeof frame + ColourTableBytes(frame[8]);
    const int minimumBits = file.At(offset);
    if (minimumBits < 0 || minimumBits > kMostMinimumBits) {
        return verdict;
    }
    verdict.workPixels =
        std::max<int64_t>(0, CountLzwPixels(file, offset + 1, minimumBits) - shown);
    return verdict;
}

} // namespace quorvane
