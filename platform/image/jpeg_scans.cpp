#include "platform/image/jpeg_scans.h"

#include "platform/byte_order.h"
#include "platform/image/buffered_file.h"
#include "platform/image/texture_limits.h"

#include <algorithm>
#include <array>

namespace quorvane {

namespace {

constexpr int kStartOfImage = 0xD8;
constexpr int kStartOfScan = 0xDA;
constexpr int kEndOfImage = 0xD9;
constexpr int kMaxComponents = 255;
constexpr int64_t kBlockCoefficients = 64;
constexpr int64_t kCoefficientBytes = 2;

// Markers that stand alone, without a length: the restart markers and TEM.
bool StandsAlone(int marker) {
    return (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01;
}

// The start-of-frame markers: every one from 0xC0 to 0xCF but DHT (0xC4), JPG (0xC8) and DAC
// (0xCC).
bool StartsFrame(int marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The progressive frames, Huffman and arithmetic, with and without hierarchy.
bool IsProgressive(int marker) {
    return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

int64_t CeilDiv(int64_t a, int64_t b) {
    return (a + b - 1) / b;
}

// The bytes of the stream: those of the file before end.
class Stream {
public:
    Stream(BufferedFile& file, int64_t end) : file_(file), end_(std::min(end, file.Size())) {}

    int At(int64_t offset) { return offset < end_ ? file_.At(offset) : -1; }
    bool Read(int64_t offset, uint8_t* out, int count) {
        return offset + count <= end_ && file_.Read(offset, out, count);
    }
    int64_t Find(int64_t offset, uint8_t value) {
        const int64_t found = offset < end_ ? file_.Find(offset, value) : -1;
        return found < end_ ? found : -1;
    }

private:
    BufferedFile& file_;
    const int64_t end_;
};

// The offset of the marker that ends the scan data starting at offset (its 0xFF), or -1 when
// the stream ends first. Inside the data, 0xFF is followed by 0 (a stuffed byte), by a restart
// marker, or by more 0xFF (fill).
int64_t EndOfScanData(Stream& stream, int64_t offset) {
    for (;;) {
        offset = stream.Find(offset, 0xFF);
        if (offset < 0) {
            return -1;
        }
        const int next = stream.At(offset + 1);
        if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
            offset += 2;
        } else if (next == 0xFF) {
            offset += 1;
        } else {
            return next < 0 ? -1 : offset;
        }
    }
}

// The components of a frame: their identifiers and the blocks the decoder keeps of each.
struct Frame {
    int count = 0;
    std::array<int, kMaxComponents> id{};
    std::array<int64_t, kMaxComponents> blocks{};

    // Reads the frame header's body (of length bytes at offset); false when it is not whole.
    bool Read(Stream& stream, int64_t offset, int length, JpegScans& scans) {
        std::array<uint8_t, 6 + 3 * kMaxComponents> body{};
        if (length < 6 || !stream.Read(offset, body.data(), std::min<int>(length, body.size()))) {
            return false;
        }
        scans.height = LoadU16BE(&body[1]);
        scans.width = LoadU16BE(&body[3]);
        count = std::min<int>(body[5], (std::min<int>(length, body.size()) - 6) / 3);
        int hMax = 1;
        int vMax = 1;
        for (int c = 0; c < count; ++c) {
            hMax = std::max(hMax, body[7 + 3 * c] >> 4);
            vMax = std::max(vMax, body[7 + 3 * c] & 15);
        }
        scans.coefficientBytes = 0;
        for (int c = 0; c < count; ++c) {
            // Sampling factors outside 1 to 4 make the decoder give up; 1 keeps the sums small.
            const int h = std::clamp(body[7 + 3 * c] >> 4, 1, 4);
            const int v = std::clamp(body[7 + 3 * c] & 15, 1, 4);
            const int64_t across = CeilDiv(CeilDiv(scans.width * h, hMax), 8);
            const int64_t down = CeilDiv(CeilDiv(scans.height * v, vMax), 8);
            id[c] = body[6 + 3 * c];
            blocks[c] = CeilDiv(across, h) * h * CeilDiv(down, v) * v;
            scans.coefficientBytes += blocks[c] * kBlockCoefficients * kCoefficientBytes;
        }
        return true;
    }

    // The coefficients of the components a scan header (its body of length bytes at offset)
    // names, each counted once.
    int64_t ScanCoefficients(Stream& stream, int64_t offset, int length) const {
        std::array<uint8_t, 1 + 2 * 4> body{}; // a scan names four components at most
        const int bytes = std::min<int>(length, body.size());
        if (bytes < 1 || !stream.Read(offset, body.data(), bytes)) {
            return 0;
        }
        std::array<bool, kMaxComponents> named{};
        const int inScan = std::min<int>(body[0], (bytes - 1) / 2);
        for (int s = 0; s < inScan; ++s) {
            for (int c = 0; c < count; ++c) {
                named[c] = named[c] || id[c] == body[1 + 2 * s];
            }
        }
        int64_t coefficients = 0;
        for (int c = 0; c < count; ++c) {
            coefficients += named[c] ? blocks[c] * kBlockCoefficients : 0;
        }
        return coefficients;
    }
};

} // namespace

JpegScans WalkJpegScans(BufferedFile& file, int64_t begin, int64_t end, int limit) {
    JpegScans scans;
    Stream stream(file, end);
    if (stream.At(begin) != 0xFF || stream.At(begin + 1) != kStartOfImage) {
        return scans;
    }
    Frame frame;
    bool framed = false;
    int64_t offset = begin + 2;
    while (scans.scans <= limit) {
        if (stream.At(offset) != 0xFF) {
            break;
        }
        while (stream.At(offset) == 0xFF) {
            ++offset;
        }
        const int marker = stream.At(offset++);
        if (marker < 0 || marker == kEndOfImage) {
            break;
        }
        if (StandsAlone(marker)) {
            continue;
        }
        const int high = stream.At(offset);
        const int low = stream.At(offset + 1);
        if (high < 0 || low < 0) {
            break;
        }
        const int length = high << 8 | low;
        if (StartsFrame(marker) && !framed) {
            // The decoder takes the first frame header and refuses a second.
            framed = frame.Read(stream, offset + 2, length - 2, scans);
            scans.buffered = IsProgressive(marker);
        }
        if (marker == kStartOfScan) {
            const int64_t coefficients = frame.ScanCoefficients(stream, offset + 2, length - 2);
            ++scans.scans;
            if (scans.scans > 1) {
                scans.buffered = true;
                scans.laterScanCoefficients += coefficients;
            }
            offset = EndOfScanData(stream, offset + length);
            if (offset < 0) {
                break;
            }
        } else {
            offset += length;
        }
    }
    if (!scans.buffered) {
        scans.coefficientBytes = 0;
    }
    return scans;
}

int CountJpegScans(BufferedFile& file, int limit) {
    return WalkJpegScans(file, 0, file.Size(), limit).scans;
}

WalkVerdict JpegDecodeCost(const JpegScans& scans) {
    WalkVerdict verdict;
    if (scans.buffered) {
        verdict.peakBytes = scans.coefficientBytes;
        verdict.workPixels = scans.laterScanCoefficients;
    }
    return verdict;
}

WalkVerdict JpegVerdict(BufferedFile& file) {
    const JpegScans scans = WalkJpegScans(file, 0, file.Size(), kMaxJpegScans);
    if (scans.scans > kMaxJpegScans) {
        return Refuse("more scans than an image needs");
    }
    return JpegDecodeCost(scans);
}

} // namespace quorvane
