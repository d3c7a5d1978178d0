#include "platform/image/plain_tga.h"

#include "platform/byte_order.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/uio.h>
#include <unistd.h>

namespace quorvane {

namespace {

constexpr int kMaxBatch = IOV_MAX;

// Where row `row` of the file lands: the rows sit at the end of the pixel buffer, top row first.
class RowSlots {
public:
    RowSlots(uint8_t* first, size_t rowBytes, int height, bool bottomUp)
        : first_(first), rowBytes_(rowBytes), height_(height), bottomUp_(bottomUp) {}
    uint8_t* Slot(int row) const {
        return first_ + rowBytes_ * static_cast<size_t>(bottomUp_ ? height_ - 1 - row : row);
    }
    size_t RowBytes() const { return rowBytes_; }
    int Height() const { return height_; }

private:
    uint8_t* first_;
    size_t rowBytes_;
    int height_;
    bool bottomUp_;
};

// Reads the file's rows from offset into their slots, a batch of rows a call; what the file does
// not supply is set to zero.
void ReadRows(int fd, off_t offset, const RowSlots& places) {
    const size_t rowBytes = places.RowBytes();
    int row = 0;
    size_t within = 0; // bytes of `row` already read
    while (row < places.Height()) {
        iovec parts[kMaxBatch];
        int count = 0;
        for (int r = row; r < places.Height() && count < kMaxBatch; ++r, ++count) {
            const size_t skip = r == row ? within : 0;
            parts[count] = {places.Slot(r) + skip, rowBytes - skip};
        }
        const ssize_t n = ::preadv(fd, parts, count, offset);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        offset += n;
        const size_t reached = within + static_cast<size_t>(n);
        row += static_cast<int>(reached / rowBytes);
        within = reached % rowBytes;
    }
    for (int r = row; r < places.Height(); ++r) {
        const size_t skip = r == row ? within : 0;
        std::memset(places.Slot(r) + skip, 0, rowBytes - skip);
    }
}

// Widens count pixels of `channels` bytes, stored at the end of the 4 x count bytes at pixels,
// into four bytes each from the start. Pixel i's bytes are read before it is written, and its
// four bytes end before pixel i + 1's source begins, so the work is done in place.
void Widen(uint8_t* pixels, size_t count, int channels) {
    const uint8_t* source = pixels + count * static_cast<size_t>(4 - channels);
    uint8_t* out = pixels;
    switch (channels) {
    case 1:
        for (size_t i = 0; i < count; ++i, source += 1, out += 4) {
            PutLittleEndian32(out, 0xFF000000u | 0x010101u * source[0]);
        }
        break;
    case 2:
        for (size_t i = 0; i < count; ++i, source += 2, out += 4) {
            PutLittleEndian32(out, static_cast<uint32_t>(source[1]) << 24 | 0x010101u * source[0]);
        }
        break;
    case 3:
        // Blue, green, red as the low three bytes of a word, then reversed; the last pixel
        // alone, as a word read there would pass the end.
        for (size_t i = 0; i + 1 < count; ++i, source += 3, out += 4) {
            PutLittleEndian32(out, 0xFF000000u | __builtin_bswap32(LoadU32LE(source) << 8));
        }
        PutLittleEndian32(out, 0xFF000000u | source[0] << 16 | source[1] << 8 | source[2]);
        break;
    default:
        for (size_t i = 0; i < count; ++i, out += 4) {
            const uint32_t bgra = LoadU32LE(out);
            PutLittleEndian32(out,
                              (bgra & 0xFF00FF00u) | (bgra & 0xFFu) << 16 | (bgra >> 16 & 0xFFu));
        }
        break;
    }
}

} // namespace

DecodedImage ReadPlainTga(int fd, const TgaHeader& header) {
    DecodedImage image;
    // A plain image stores whole bytes a pixel, 1 to 4 of them (TgaHeader::IsPlain).
    const int channels = header.bitsPerPixel / 8;
    const size_t count = static_cast<size_t>(header.PixelCount());
    image.bits.reset(static_cast<uint8_t*>(std::malloc(count * 4)), &std::free);
    if (!image.bits) {
        return OutOfMemory();
    }
    image.width = header.width;
    image.height = header.height;
    uint8_t* tail = image.bits.get() + count * static_cast<size_t>(4 - channels);
    ReadRows(fd, static_cast<off_t>(TgaHeader::kSize + header.idLength),
             RowSlots(tail, static_cast<size_t>(header.width) * channels, header.height,
                      !header.topDown));
    Widen(image.bits.get(), count, channels);
    return image;
}

} // namespace quorvane
