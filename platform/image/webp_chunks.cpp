#include "platform/image/webp_chunks.h"

#include "platform/byte_order.h"
#include "platform/image/buffered_file.h"
#include "platform/image/texture_limits.h"
#include "platform/image/webp_bits.h"
#include "platform/image/webp_lossless.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace quorvane {

namespace {

constexpr char kNotWebp[] = "not a WebP image";
constexpr char kCutShort[] = "the file ends before its image";
constexpr char kDamaged[] = "damaged WebP data";

constexpr int64_t kRiffHeadBytes = WebpImageBytes::kHeadBytes;
constexpr int64_t kChunkHeadBytes = 8;    // the chunk's type, the length of its data
constexpr int64_t kExtendedBytes = 10;    // VP8X: flags, 3 bytes unused, the canvas's size
constexpr int64_t kFrameHeadBytes = 16;   // ANMF: place and size, duration, flags
constexpr int64_t kLossyHeadBytes = 10;   // VP8: frame tag, start code, size
constexpr int64_t kLosslessHeadBytes = 5; // VP8L: signature, size, alpha, version
// In the first byte of a VP8X chunk's data: an animation, alpha, and the metadata chunks the
// decoder keeps a record of each of (ICCP, EXIF, XMP) where the file says it has them.
constexpr int kAnimationFlag = 0x02;
constexpr int kAlphaFlag = 0x10;
constexpr int kProfileFlag = 0x20;
constexpr int kExifFlag = 0x08;
constexpr int kXmpFlag = 0x04;
constexpr int64_t kChunkRecordBytes = 32;
// The first byte of an ALPH chunk's data: the method (bits 0 and 1), the filter (2 and 3), the
// preprocessing (4 and 5); bits 6 and 7 are 0.
enum AlphaMethod { kStoredAlpha = 0, kLosslessAlpha = 1 };
constexpr int kAlphaMethodBits = 0x03;
constexpr int kAlphaPreprocessingShift = 4;
constexpr int kMostAlphaPreprocessing = 1;
// The lossy decoder's memory beside the image: rows of macroblocks and their context, a few
// dozen bytes a column of the image.
constexpr int64_t kLossyBytesPerColumn = 96;

struct Chunk {
    int64_t offset = 0; // of its header
    char type[4] = {};
    int64_t length = 0; // of its data

    int64_t Data() const { return offset + kChunkHeadBytes; }
    int64_t End() const { return Data() + length; }
    int64_t PaddedEnd() const { return End() + (length & 1); }
    bool Is(const char* name) const { return std::memcmp(type, name, 4) == 0; }
};

// The chunk whose header lies at offset, before end; nothing where no whole header lies there.
std::optional<Chunk> ChunkAt(BufferedFile& file, int64_t offset, int64_t end) {
    uint8_t head[kChunkHeadBytes];
    if (offset + kChunkHeadBytes > end || !file.Read(offset, head, sizeof head)) {
        return std::nullopt;
    }
    Chunk chunk;
    chunk.offset = offset;
    std::memcpy(chunk.type, head, 4);
    chunk.length = LoadU32LE(head + 4);
    return chunk;
}

uint32_t LoadU24LE(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
}

// Where a WebP file's image lies, as its chunks say.
struct Layout {
    std::string refusal;
    int64_t start = 0;
    int64_t canvasWidth = 0; // 0 x 0 for a file without the extended header: the image's size
    int64_t canvasHeight = 0;
    bool animated = false;
    int64_t frameLeft = 0; // of an animation's first frame on the canvas
    int64_t frameTop = 0;
    Chunk image;                // VP8 or VP8L
    std::optional<Chunk> alpha; // that the decoder decodes
    Chunk last;                 // of the chunks the image needs: the image's, or the frame's
    int64_t records = 0;        // of the metadata chunks before it
};

Layout Refused(const char* reason) {
    Layout layout;
    layout.refusal = reason;
    return layout;
}

// Whether the chunk is an image, or alpha right before a lossy image (nothing else but an
// image may come after alpha); or whether the data ends after the alpha.
enum class Taken { kImage, kNone, kEnded };
Taken TakeImage(BufferedFile& file, const Chunk& chunk, int64_t end, Layout& layout) {
    if (chunk.Is("VP8 ") || chunk.Is("VP8L")) {
        layout.image = chunk;
        return Taken::kImage;
    }
    if (!chunk.Is("ALPH")) {
        return Taken::kNone;
    }
    const std::optional<Chunk> image = ChunkAt(file, chunk.PaddedEnd(), end);
    if (!image) {
        return Taken::kEnded;
    }
    if (!image->Is("VP8 ")) {
        return Taken::kNone;
    }
    layout.alpha = chunk;
    layout.image = *image;
    return Taken::kImage;
}

// The first frame of an animation, in the ANMF chunk: its place, then its alpha and image.
const char* TakeFrame(BufferedFile& file, const Chunk& frame, int64_t end, Layout& layout) {
    uint8_t head[kFrameHeadBytes];
    if (frame.End() > end) {
        return kCutShort;
    }
    if (frame.length < kFrameHeadBytes || !file.Read(frame.Data(), head, sizeof head)) {
        return kNotWebp;
    }
    layout.frameLeft = 2 * int64_t{LoadU24LE(head)};
    layout.frameTop = 2 * int64_t{LoadU24LE(head + 3)};
    const std::optional<Chunk> first = ChunkAt(file, frame.Data() + kFrameHeadBytes, frame.End());
    if (!first || TakeImage(file, *first, frame.End(), layout) != Taken::kImage ||
        layout.image.End() > frame.End()) {
        return kNotWebp;
    }
    layout.last = frame;
    return nullptr;
}

// Goes through the chunks after the extended header to the image, or the first frame.
const char* FindExtendedImage(BufferedFile& file, int64_t offset, int64_t end, int flags,
                              Layout& layout) {
    layout.animated = (flags & kAnimationFlag) != 0;
    bool animationHeader = false;
    for (std::optional<Chunk> chunk; (chunk = ChunkAt(file, offset, end));
         offset = chunk->PaddedEnd()) {
        const bool imageChunk = chunk->Is("VP8 ") || chunk->Is("VP8L") || chunk->Is("ALPH");
        layout.records += (chunk->Is("ICCP") && (flags & kProfileFlag) != 0) ||
                          (chunk->Is("EXIF") && (flags & kExifFlag) != 0) ||
                          (chunk->Is("XMP ") && (flags & kXmpFlag) != 0);
        if (layout.animated) {
            if (imageChunk || (chunk->Is("ANMF") && !animationHeader)) {
                return kNotWebp;
            }
            animationHeader = animationHeader || chunk->Is("ANIM");
            if (chunk->Is("ANMF")) {
                return TakeFrame(file, *chunk, end, layout);
            }
        } else if (chunk->Is("ANIM") || chunk->Is("ANMF")) {
            return kNotWebp;
        } else if (imageChunk) {
            const Taken taken = TakeImage(file, *chunk, end, layout);
            if (taken != Taken::kImage) {
                return taken == Taken::kEnded ? nullptr : kNotWebp; // no image: told by the caller
            }
            // Alpha is decoded where the extended header says the image has it.
            if ((flags & kAlphaFlag) == 0) {
                layout.alpha.reset();
            }
            layout.last = layout.image;
            return nullptr;
        }
    }
    return nullptr; // no image: told by the caller
}

Layout FindImage(BufferedFile& file, int64_t start, int64_t end) {
    uint8_t riff[kRiffHeadBytes];
    if (start + kRiffHeadBytes > end || !file.Read(start, riff, sizeof riff) ||
        std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WEBP", 4) != 0) {
        return Refused(kNotWebp);
    }
    const int64_t riffEnd = start + 8 + int64_t{LoadU32LE(riff + 4)};
    const int64_t limit = std::min(riffEnd, end);
    Layout layout;
    layout.start = start;
    const char* refusal = nullptr;
    if (const std::optional<Chunk> first = ChunkAt(file, start + kRiffHeadBytes, limit); !first) {
    } else if (first->Is("VP8 ") || first->Is("VP8L")) {
        layout.image = *first;
        layout.last = *first;
    } else if (first->Is("VP8X")) {
        uint8_t extended[kExtendedBytes];
        if (first->length < kExtendedBytes) {
            refusal = kNotWebp;
        } else if (first->End() > limit || !file.Read(first->Data(), extended, sizeof extended)) {
            refusal = kCutShort;
        } else {
            layout.canvasWidth = 1 + int64_t{LoadU24LE(extended + 4)};
            layout.canvasHeight = 1 + int64_t{LoadU24LE(extended + 7)};
            refusal = FindExtendedImage(file, first->PaddedEnd(), limit, extended[0], layout);
        }
    } else {
        refusal = kNotWebp;
    }
    if (!refusal && layout.last.offset == 0) {
        refusal = limit < riffEnd ? kCutShort : kNotWebp;
    }
    if (!refusal && layout.image.End() > limit) {
        refusal = kCutShort;
    }
    if (refusal) {
        return Refused(refusal);
    }
    return layout;
}

// The size of the image in the chunk, as its header gives it; 0 x 0 where the decoder would
// refuse the header.
struct Size {
    int64_t width = 0;
    int64_t height = 0;
};
Size ImageSize(BufferedFile& file, const Chunk& image) {
    uint8_t head[kLossyHeadBytes] = {};
    const int64_t headBytes = image.Is("VP8L") ? kLosslessHeadBytes : kLossyHeadBytes;
    if (image.length < headBytes ||
        !file.Read(image.Data(), head, static_cast<size_t>(headBytes))) {
        return {};
    }
    if (image.Is("VP8L")) {
        const uint32_t fields = LoadU32LE(head + 1);
        if (head[0] != 0x2F || fields >> 29 != 0) {
            return {};
        }
        return {1 + int64_t{fields & 0x3FFF}, 1 + int64_t{fields >> 14 & 0x3FFF}};
    }
    // A key frame (the first bit of its tag 0), its start code, and a size of 14 bits a side.
    const Size size = {int64_t{LoadU16LE(head + 6) & 0x3FFF},
                       int64_t{LoadU16LE(head + 8) & 0x3FFF}};
    if ((head[0] & 1) != 0 || head[3] != 0x9D || head[4] != 0x01 || head[5] != 0x2A ||
        size.width == 0 || size.height == 0) {
        return {};
    }
    return size;
}

// What the decoder of the image holds beside its output: the walk of the lossless stream of an
// image or alpha in [start, end).
LosslessCost LosslessStreamCost(BufferedFile& file, int64_t start, int64_t end, const Size& size,
                                LosslessContent content) {
    WebpBits bits(file, start, end);
    return WalkLosslessStream(bits, static_cast<int>(size.width), static_cast<int>(size.height),
                              content);
}

// The decoder's cost, and the canvas's and frame's sizes, of the image the layout finds.
struct DecoderCost {
    std::string refusal;
    Size canvas;
    Size frame;
    int64_t peakBytes = 0; // beside the frame it decodes, with its copy of the file's bytes
    int64_t workPixels = 0;
};

DecoderCost CostOf(BufferedFile& file, const Layout& layout) {
    DecoderCost cost;
    cost.frame = ImageSize(file, layout.image);
    cost.canvas =
        layout.canvasWidth > 0 ? Size{layout.canvasWidth, layout.canvasHeight} : cost.frame;
    if (cost.frame.width == 0) {
        return cost; // the decoder refuses the image's header at once
    }
    if (!layout.animated &&
        (cost.frame.width != cost.canvas.width || cost.frame.height != cost.canvas.height)) {
        cost.refusal = "an image of another size than its canvas";
        return cost;
    }
    if (layout.frameLeft + cost.frame.width > cost.canvas.width ||
        layout.frameTop + cost.frame.height > cost.canvas.height) {
        cost.refusal = "a frame beyond the canvas";
        return cost;
    }
    if (!TextureSizeAllowed(cost.canvas.width, cost.canvas.height)) {
        return cost; // the caller refuses its size
    }
    // A lossless image, or a lossy one and its alpha plane (a byte a pixel), stored as it is
    // or coded by the lossless coder.
    LosslessCost stream;
    if (layout.image.Is("VP8L")) {
        stream = LosslessStreamCost(file, layout.image.Data() + kLosslessHeadBytes,
                                    layout.image.End(), cost.frame, LosslessContent::kImage);
    } else if (layout.alpha) {
        const int head = layout.alpha->length > 1 ? file.At(layout.alpha->Data()) : -1;
        const int method = head & kAlphaMethodBits;
        const int64_t pixels = cost.frame.width * cost.frame.height;
        if (head < 0 || head >> kAlphaPreprocessingShift > kMostAlphaPreprocessing ||
            method > kLosslessAlpha ||
            (method == kStoredAlpha && layout.alpha->length - 1 < pixels)) {
            cost.refusal = kDamaged; // alpha the decoder refuses, or that leaves pixels out
            return cost;
        }
        if (method == kLosslessAlpha) {
            stream = LosslessStreamCost(file, layout.alpha->Data() + 1, layout.alpha->End(),
                                        cost.frame, LosslessContent::kAlpha);
        }
        stream.peakBytes += pixels;
    }
    if (layout.image.Is("VP8 ")) {
        stream.peakBytes += kLossyBytesPerColumn * cost.frame.width;
    }
    if (stream.fault != LosslessFault::kNone) {
        cost.refusal = stream.fault == LosslessFault::kCutShort ? kCutShort : kDamaged;
        return cost;
    }
    cost.peakBytes = stream.peakBytes + (layout.last.PaddedEnd() - layout.start) +
                     kChunkRecordBytes * layout.records;
    cost.workPixels = stream.workPixels;
    return cost;
}
WalkVerdict VerdictOf(const DecoderCost& cost) {
    WalkVerdict verdict = Refuse(cost.refusal);
    verdict.width = cost.canvas.width;
    verdict.height = cost.canvas.height;
    verdict.peakBytes = cost.peakBytes;
    verdict.workPixels = cost.workPixels;
    return verdict;
}

} // namespace

WalkVerdict WebpStreamVerdict(BufferedFile& file, int64_t start, int64_t end) {
    const Layout layout = FindImage(file, start, std::min(end, file.Size()));
    if (!layout.refusal.empty()) {
        return Refuse(layout.refusal);
    }
    return VerdictOf(CostOf(file, layout));
}

WalkVerdict WebpVerdict(BufferedFile& file) {
    const Layout layout = FindImage(file, 0, file.Size());
    if (!layout.refusal.empty()) {
        return Refuse(layout.refusal);
    }
    DecoderCost cost = CostOf(file, layout);
    if (cost.refusal.empty() && layout.animated) {
        // Qt's reader decodes the frame into an image of its own, then draws it on the canvas
        // through a copy of it at the painter's format, and keeps the canvas, which the texture
        // is a copy of: beside the texture, at the peak, the frame and the decoder's memory, the
        // frame twice, or the canvas.
        const int64_t frameBytes = 4 * cost.frame.width * cost.frame.height;
        const int64_t canvasBytes = 4 * cost.canvas.width * cost.canvas.height;
        const int64_t input = layout.last.PaddedEnd() - layout.start;
        cost.peakBytes =
            input + std::max({frameBytes + cost.peakBytes - input, 2 * frameBytes, canvasBytes});
        cost.workPixels += cost.canvas.width * cost.canvas.height;
    }
    return VerdictOf(cost);
}

std::optional<WebpImageBytes> WebpImagePart(BufferedFile& file) {
    const Layout layout = FindImage(file, 0, file.Size());
    if (!layout.refusal.empty()) {
        return std::nullopt;
    }
    WebpImageBytes bytes;
    file.Read(0, bytes.head.data(), bytes.head.size());
    bytes.fileEnd = layout.last.End();
    bytes.size = layout.last.PaddedEnd();
    PutLittleEndian32(bytes.head.data() + 4, static_cast<uint32_t>(bytes.size - 8));
    return bytes;
}

} // namespace quorvane
