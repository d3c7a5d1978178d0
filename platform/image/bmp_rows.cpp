#include "platform/image/bmp_rows.h"

#include "platform/byte_order.h"
#include "platform/image/buffered_file.h"
#include "platform/image/qt_image.h"
#include "platform/image/texture_limits.h"

#include <algorithm>
#include <cstdlib>

namespace quorvane {

namespace {

constexpr int64_t kFileHeaderBytes = 14;
constexpr uint32_t kCoreHeaderBytes = 12;
constexpr uint32_t kInfoHeaderBytes = 40;
// Bytes of the colour masks after a 40-byte header, for bit fields.
constexpr int64_t kMaskBytes = 12;
// The decoder refuses a palette of more colours.
constexpr int64_t kMaxColours = 256;

constexpr uint32_t kUncompressed = 0;
constexpr uint32_t kRunLength8 = 1;
constexpr uint32_t kRunLength4 = 2;
constexpr uint32_t kBitFields = 3;

// What the headers say of the pixels.
struct Pixels {
    int64_t width = 0;
    int64_t height = 0; // rows, top down or bottom up
    int bits = 0;       // a pixel
    uint32_t compression = kUncompressed;
    int64_t start = 0; // the offset of the first row
};

// Reads what the headers say of the pixels into pixels; false when the file ends inside them or
// the info header is shorter than 40 bytes and not the 12-byte core one.
bool ReadPixels(BufferedFile& file, Pixels& pixels) {
    uint8_t head[kFileHeaderBytes + kInfoHeaderBytes] = {};
    if (!file.Read(0, head, kFileHeaderBytes + 4)) {
        return false;
    }
    uint8_t* const info = head + kFileHeaderBytes;
    const uint32_t infoBytes = LoadU32LE(info);
    int64_t colours = 0;
    int64_t colourBytes = 4;
    int64_t masks = 0;
    if (infoBytes == kCoreHeaderBytes) {
        if (!file.Read(kFileHeaderBytes, info, kCoreHeaderBytes)) {
            return false;
        }
        // Taken as signed, as the decoder takes them: rows top down for a negative height.
        pixels.width = LoadI16LE(info + 4);
        pixels.height = LoadI16LE(info + 6);
        pixels.bits = LoadU16LE(info + 10);
        colourBytes = 3;
    } else if (infoBytes >= kInfoHeaderBytes) {
        if (!file.Read(kFileHeaderBytes, info, kInfoHeaderBytes)) {
            return false;
        }
        pixels.width = LoadI32LE(info + 4);
        pixels.height = LoadI32LE(info + 8);
        pixels.bits = LoadU16LE(info + 14);
        pixels.compression = LoadU32LE(info + 16);
        colours = LoadU32LE(info + 32);
        if (infoBytes == kInfoHeaderBytes && pixels.compression == kBitFields) {
            masks = kMaskBytes;
        }
    } else {
        return false;
    }
    if (pixels.bits <= 8) {
        colours = std::min(colours == 0 ? int64_t{1} << pixels.bits : colours, kMaxColours);
    } else {
        colours = 0;
    }
    pixels.height = std::abs(pixels.height);
    const int64_t headersEnd = kFileHeaderBytes + infoBytes + masks + colours * colourBytes;
    // The decoder takes the offset as signed and leaves a negative one.
    pixels.start = std::max<int64_t>(headersEnd, LoadI32LE(head + 10));
    return true;
}

bool IsDepth(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Whether the file holds every row of uncompressed pixels.
bool HoldsEveryRow(BufferedFile& file, const Pixels& pixels) {
    const int64_t stride = QtImageRowBytes(pixels.width, pixels.bits);
    const int64_t held = std::max<int64_t>(file.Size() - pixels.start, 0);
    return pixels.height <= held / stride;
}

// Whether the run-length codes write every pixel; what a run gives past the end of its row (the
// padding of the row, which some encoders code too) is of no pixel. A code is two bytes:
// a run of the first's count of pixels, all of the second's value (two alternating values of
// four bits, for four bits a pixel); or, after 0, an end of line (0), an end of the image (1),
// a jump (2) by the next two bytes across and down, or that many pixels given one by one (3 and
// more) in the bytes that follow, padded to two bytes.
bool RunsWriteEveryPixel(BufferedFile& file, const Pixels& pixels) {
    int64_t offset = pixels.start;
    int64_t x = 0;
    int64_t y = 0;
    while (y < pixels.height) {
        if (y == pixels.height - 1 && x == pixels.width) {
            return true;
        }
        const int count = file.At(offset);
        const int code = file.At(offset + 1);
        if (count < 0 || code < 0) {
            return false;
        }
        offset += 2;
        int64_t run = count;
        if (count == 0) {
            if (code == 0) {
                if (x < pixels.width) {
                    return false;
                }
                x = 0;
                ++y;
                continue;
            }
            if (code == 1) {
                return false;
            }
            if (code == 2) {
                if (file.At(offset) != 0 || file.At(offset + 1) != 0) {
                    return false;
                }
                offset += 2;
                continue;
            }
            run = code;
            const int64_t bytes = pixels.bits == 4 ? (run + 1) / 2 : run;
            offset += (bytes + 1) / 2 * 2;
        }
        x = std::min(pixels.width, x + run);
    }
    return true;
}

// Why the file of the pixels is refused; empty when it is not.
std::string Refusal(BufferedFile& file, const Pixels& pixels) {
    if (pixels.width < 1 || pixels.height < 1 || !IsDepth(pixels.bits)) {
        return {};
    }
    if (pixels.compression == kUncompressed || pixels.compression == kBitFields) {
        return HoldsEveryRow(file, pixels) ? "" : "the file ends before its pixels";
    }
    if ((pixels.compression == kRunLength8 && pixels.bits == 8) ||
        (pixels.compression == kRunLength4 && pixels.bits == 4)) {
        return RunsWriteEveryPixel(file, pixels) ? "" : "the file leaves pixels unwritten";
    }
    return {};
}

} // namespace

std::string BmpRefusal(BufferedFile& file) {
    Pixels pixels;
    return ReadPixels(file, pixels) ? Refusal(file, pixels) : std::string();
}

WalkVerdict WalkBmp(BufferedFile& file) {
    Pixels pixels;
    if (!ReadPixels(file, pixels)) {
        return {};
    }
    WalkVerdict verdict = Refuse(Refusal(file, pixels));
    if (verdict.refusal.empty() && pixels.bits <= 8 &&
        TextureSizeAllowed(pixels.width, pixels.height)) {
        const int64_t bits = pixels.bits == 1 ? 1 : 8;
        verdict.peakBytes = QtImageRowBytes(pixels.width, bits) * pixels.height;
    }
    return verdict;
}

} // namespace quorvane
