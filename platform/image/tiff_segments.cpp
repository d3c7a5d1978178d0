#include "platform/image/tiff_segments.h"

#include "platform/byte_order.h"
#include "platform/image/buffered_file.h"
#include "platform/image/jpeg_scans.h"
#include "platform/image/texture_limits.h"
#include "platform/image/tiff_directory.h"
#include "platform/image/webp_chunks.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace quorvane {

namespace {

constexpr uint64_t kJpeg = 7;
constexpr uint64_t kPixarLog = 32909;
constexpr uint64_t kSgiLog = 34676;
constexpr uint64_t kSgiLog24 = 34677;
constexpr uint64_t kJbig = 34661;
constexpr uint64_t kWebp = 50001;

// Costs beyond this many bytes are all far beyond any budget; capping them keeps the sums from
// overflowing.
constexpr int64_t kCostCap = int64_t{1} << 56;

// A product capped at kCostCap.
int64_t Times(uint64_t a, uint64_t b) {
    if (a == 0 || b == 0) {
        return 0;
    }
    return a > uint64_t(kCostCap) / b ? kCostCap : int64_t(a * b);
}

int64_t Plus(int64_t a, int64_t b) {
    return std::min(kCostCap, a + b);
}

uint64_t CeilDiv(uint64_t a, uint64_t b) {
    return a / b + (a % b != 0);
}

// The bytes a row of width pixels of bits each takes, rounded up to whole bytes.
int64_t RowBytes(uint64_t width, uint64_t bits) {
    return int64_t(CeilDiv(uint64_t(Times(width, bits)), 8));
}

// What a pixel of Qt's image of the directory's samples holds beside the texture's four bytes,
// in eighths of a byte. A shallower image (mono, 8-bit or 16-bit grey, indexed) is held beside
// its four-byte copy; a deeper one (16-bit or floating-point RGB) is converted in place, its
// buffer the larger of the two; a four-byte one (8-bit RGB, CMYK, and the other photometrics
// the decoder turns into four-byte pixels) is the texture itself.
int64_t QtImageEighths(const TiffDirectory& directory) {
    const uint64_t bits = directory.bitsPerSample;
    const uint64_t samples = directory.samplesPerPixel;
    const bool floating = directory.sampleFormat == 3;
    if (samples == 1) {
        return bits == 1 ? 1 : bits <= 8 ? 8 : bits == 16 && !floating ? 16 : 0;
    }
    if (samples >= 3 && bits == 16) {
        return 8 * (8 - 4); // 16-bit RGB(A), integer or floating point
    }
    if (samples >= 3 && bits == 32 && floating) {
        return 8 * (16 - 4);
    }
    return 0;
}

// How the image's strips or tiles lie.
struct Segments {
    uint64_t width = 0;   // of a strip or tile, in pixels
    uint64_t height = 0;  // the rows of a strip (the image's at most), or of a tile
    uint64_t count = 0;   // that the decoder reads: those over the image, in each plane
    uint64_t samples = 0; // of a pixel of a strip or tile
    uint64_t bits = 0;    // of a pixel of a strip or tile
    uint64_t planes = 1;  // the image's: one a sample when they lie apart
};

Segments SegmentsOf(const TiffDirectory& directory) {
    Segments segments;
    const uint64_t samples = std::max<uint64_t>(directory.samplesPerPixel, 1);
    segments.planes = directory.planarConfiguration == 2 ? samples : 1;
    segments.samples = samples / segments.planes;
    segments.bits = directory.bitsPerSample * segments.samples;
    if (directory.Tiled()) {
        segments.width = std::max<uint64_t>(directory.tileWidth, 1);
        segments.height = std::max<uint64_t>(directory.tileLength, 1);
    } else {
        segments.width = directory.width;
        segments.height = directory.rowsPerStrip == 0
                              ? directory.height
                              : std::min(directory.rowsPerStrip, directory.height);
    }
    segments.count = uint64_t(
        Times(CeilDiv(directory.width, segments.width) * CeilDiv(directory.height, segments.height),
              segments.planes));
    return segments;
}

// The places of the strips or tiles the decoder reads, in the file's order, each once, with how
// many of them lie there.
struct Place {
    uint64_t offset;
    uint64_t bytes;
    uint64_t times;
};

// The values of an array, read 64 KiB at a time (the file's own block): each byte of it once,
// however the reads of another array come between.
class ArrayCursor {
public:
    ArrayCursor(BufferedFile& file, const TiffByteOrder& order, const TiffArray& array)
        : file_(file), order_(order), array_(array) {}

    // The next value, or false past the array's end or the file's.
    bool Next(uint64_t& value) {
        if (at_ == values_.size()) {
            constexpr size_t kBlockBytes = 64 * 1024;
            const size_t count = kBlockBytes / size_t(std::max(array_.valueBytes, 1));
            ReadTiffArray(file_, order_, array_, first_, count, values_);
            first_ += values_.size();
            at_ = 0;
            if (values_.empty()) {
                return false;
            }
        }
        value = values_[at_++];
        return true;
    }

private:
    BufferedFile& file_;
    const TiffByteOrder& order_;
    const TiffArray& array_;
    std::vector<uint64_t> values_;
    size_t at_ = 0;
    uint64_t first_ = 0;
};

std::vector<Place> PlacesOf(BufferedFile& file, const TiffDirectory& directory, uint64_t count) {
    ArrayCursor offsets(file, directory.order, directory.offsets);
    ArrayCursor byteCounts(file, directory.order, directory.byteCounts);
    std::vector<std::pair<uint64_t, uint64_t>> all;
    uint64_t offset = 0;
    uint64_t bytes = 0;
    for (uint64_t i = 0; i < count && offsets.Next(offset) && byteCounts.Next(bytes); ++i) {
        all.emplace_back(offset, bytes);
    }
    std::sort(all.begin(), all.end());
    std::vector<Place> places;
    for (const auto& [at, size] : all) {
        if (!places.empty() && places.back().offset == at && places.back().bytes == size) {
            ++places.back().times;
        } else {
            places.push_back({at, size, 1});
        }
    }
    return places;
}

// What the content of the strips or tiles adds to the verdict: their JPEG scans, the size their
// JBIG data declares, or what their WebP data costs its decoder.
void CountContent(BufferedFile& file, const TiffDirectory& directory, const Segments& segments,
                  WalkVerdict& verdict) {
    const int64_t fileBytes = file.Size();
    uint64_t walkedTo = 0; // the end of the JPEG strip or tile walked last
    for (const Place& place : PlacesOf(file, directory, segments.count)) {
        if (place.bytes == 0 || place.offset >= uint64_t(fileBytes)) {
            continue; // the decoder reads nothing there
        }
        const int64_t end =
            int64_t(place.offset + std::min(place.bytes, uint64_t(fileBytes) - place.offset));
        if (directory.compression == kJpeg) {
            if (place.offset < walkedTo) {
                verdict.refusal = "strips or tiles that overlap";
                return;
            }
            walkedTo = uint64_t(end);
            const JpegScans scans = WalkJpegScans(file, int64_t(place.offset), end, kMaxJpegScans);
            if (scans.scans > kMaxJpegScans) {
                verdict.refusal = "more scans than an image needs";
                return;
            }
            const WalkVerdict cost = JpegDecodeCost(scans);
            verdict.peakBytes = std::max(verdict.peakBytes, cost.peakBytes);
            verdict.workPixels = Plus(verdict.workPixels, Times(cost.workPixels, place.times));
        } else if (directory.compression == kJbig) {
            // The header of the data: its planes, then its width and height, big-endian.
            std::array<uint8_t, 12> header{};
            if (end - int64_t(place.offset) < int64_t(header.size()) ||
                !file.Read(int64_t(place.offset), header.data(), header.size())) {
                continue;
            }
            const uint64_t planes = header[2];
            const uint64_t width = LoadU32BE(&header[4]);
            const uint64_t height = LoadU32BE(&header[8]);
            // The decoder holds every plane at one bit a pixel.
            verdict.peakBytes =
                std::max(verdict.peakBytes, Times(uint64_t(RowBytes(width, 1)), height * planes));
            verdict.workPixels = Plus(verdict.workPixels,
                                      Times(uint64_t(Times(width, height * planes)), place.times));
        } else if (directory.compression == kWebp) {
            // Each strip or tile is a WebP file of its own, decoded by libwebp as Qt's reader
            // decodes one: its prefix-code tables and copy of the pixels besides the strip.
            const WalkVerdict stream = WebpStreamVerdict(file, int64_t(place.offset), end);
            if (!stream.refusal.empty()) {
                verdict.refusal = stream.refusal;
                return;
            }
            verdict.peakBytes = std::max(verdict.peakBytes, stream.peakBytes);
            const int64_t pixels =
                Plus(Times(uint64_t(stream.width), uint64_t(stream.height)), stream.workPixels);
            verdict.workPixels = Plus(verdict.workPixels, Times(uint64_t(pixels), place.times));
        }
    }
}

} // namespace

WalkVerdict TiffVerdict(BufferedFile& file) {
    const TiffDirectory directory = ReadTiffDirectory(file);
    if (!directory.refusal.empty()) {
        return Refuse(directory.refusal);
    }
    // The decoder refuses a directory the walk cannot read; an image beyond the texture limits
    // is refused for its size, from the reader's header.
    const auto side = [](uint64_t pixels) {
        return int64_t(std::min<uint64_t>(pixels, kMaxTextureSide + 1));
    };
    if (!directory.read || !TextureSizeAllowed(side(directory.width), side(directory.height))) {
        return {};
    }
    const Segments segments = SegmentsOf(directory);
    const uint64_t imagePixels = directory.width * directory.height;
    const uint64_t segmentPixels = uint64_t(Times(segments.width, segments.height));
    WalkVerdict verdict;
    // The area decoded beyond the image's: the decoder reads tiles whole, and strips up to the
    // image's last row. Pixels of more than 64 bits weigh one for each 64.
    const uint64_t weight = std::max<uint64_t>(1, CeilDiv(segments.bits, 64));
    const int64_t decoded = Times(uint64_t(directory.Tiled() ? Times(segmentPixels, segments.count)
                                                             : Times(imagePixels, segments.planes)),
                                  weight);
    verdict.workPixels = std::max<int64_t>(0, decoded - Times(imagePixels, segments.planes));

    const int64_t segmentBytes =
        Times(uint64_t(RowBytes(segments.width, segments.bits)), segments.height);
    int64_t codecBytes = 0; // what the codec holds of a strip or tile beside its buffer
    if (directory.compression == kPixarLog) {
        codecBytes = Times(segmentPixels, 2 * segments.samples); // 16 bits a sample
    } else if (directory.compression == kSgiLog || directory.compression == kSgiLog24) {
        codecBytes = Times(segmentPixels, 12); // three floats a pixel
    }
    verdict.peakBytes = Plus(Times(uint64_t(QtImageEighths(directory)), imagePixels) / 8,
                             Plus(segmentBytes, codecBytes));
    if (directory.compression == kJpeg || directory.compression == kJbig ||
        directory.compression == kWebp) {
        const int64_t before = verdict.peakBytes;
        verdict.peakBytes = 0;
        CountContent(file, directory, segments, verdict);
        if (!verdict.refusal.empty()) {
            return Refuse(verdict.refusal);
        }
        verdict.peakBytes = Plus(verdict.peakBytes, before);
    }
    return verdict;
}

} // namespace quorvane
