#pragma once

// GIF files written byte by byte, for the tests of the walk over GIF files before decoding:
// the blocks of a file, and LZW codes that stand for as many pixels as asked, some of them
// billions from a few kilobytes.

#include "platform/image/file_bytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quorvane::test {

// LZW codes packed as a GIF packs them: each code's bits after the last's, lowest first.
class LzwBits {
public:
    void Put(int code, int width) {
        bits_ |= static_cast<uint64_t>(code) << held_;
        for (held_ += width; held_ >= 8; held_ -= 8) {
            bytes_ += static_cast<char>(bits_ & 0xFF);
            bits_ >>= 8;
        }
    }
    std::string Bytes() const {
        return held_ > 0 ? bytes_ + static_cast<char>(bits_ & 0xFF) : bytes_;
    }

private:
    std::string bytes_;
    uint64_t bits_ = 0;
    int held_ = 0;
};

// bytes cut into sub-blocks of 255 bytes at most, and the empty one that ends them.
inline std::string GifSubBlocks(const std::string& bytes) {
    std::string blocks;
    for (size_t at = 0; at < bytes.size(); at += 255) {
        const std::string block = bytes.substr(at, 255);
        blocks += static_cast<char>(block.size()) + block;
    }
    return blocks + '\0';
}

// The header and logical screen descriptor of a file whose screen is width x height, with a
// global colour table of two colours, black and white.
inline std::string GifStart(int width, int height) {
    std::string bytes = "GIF89a";
    PutU16LE(bytes, width);
    PutU16LE(bytes, height);
    bytes += std::string("\x80\x00\x00", 3);
    return bytes + std::string("\x00\x00\x00\xFF\xFF\xFF", 6);
}

// An extension: its label, then blocks as sub-blocks.
inline std::string GifExtension(int label, const std::vector<std::string>& blocks) {
    std::string bytes = {'!', static_cast<char>(label)};
    for (const std::string& block : blocks) {
        bytes += static_cast<char>(block.size()) + block;
    }
    return bytes + '\0';
}

// An image descriptor of width x height at left, top, with a local colour table of the given
// entries of three bytes (2, 4, ... 256 of them; none for an empty table), then the minimum code
// size and the codes as sub-blocks.
inline std::string GifImage(int left, int top, int width, int height, const std::string& codes,
                            int minimumBits = 8, const std::string& localTable = "") {
    std::string bytes = ",";
    PutU16LE(bytes, left);
    PutU16LE(bytes, top);
    PutU16LE(bytes, width);
    PutU16LE(bytes, height);
    int flags = 0;
    if (!localTable.empty()) {
        flags = 0x80;
        while (size_t{6} << (flags & 7) < localTable.size()) {
            ++flags;
        }
    }
    bytes += static_cast<char>(flags);
    return bytes + localTable + static_cast<char>(minimumBits) + GifSubBlocks(codes);
}

// Codes of the given minimum size for the pixels, one code each, with a clear code before the
// table would make the codes wider.
inline std::string LzwLiterals(const std::vector<int>& pixels, int minimumBits) {
    const int clear = 1 << minimumBits;
    LzwBits bits;
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (i % (clear - 2) == 0) {
            bits.Put(clear, minimumBits + 1);
        }
        bits.Put(pixels[i], minimumBits + 1);
    }
    bits.Put(clear + 1, minimumBits + 1);
    return bits.Bytes();
}

// Puts codes of minimum size 8 for pixels pixels of colour 0, at over a thousand pixels a byte:
// after a clear, 0, then each code the one the table is about to take (the previous string and one
// pixel more), one pixel longer each time; once the table is full, its longest string (3839
// pixels) over and over, or when clearWhenFull, a clear and the same again. The last code
// stands for just the pixels left; then the end code.
inline void PutLzwZeros(LzwBits& bits, int64_t pixels, bool clearWhenFull = false) {
    constexpr int kClear = 256;
    constexpr int kTableSize = 4096;
    int width = 9;
    int next = kClear + 2;
    bool first = true;
    bits.Put(kClear, width);
    for (int64_t left = pixels; left > 0;) {
        if (first) {
            bits.Put(0, width);
            --left;
            first = false;
            continue;
        }
        if (next == kTableSize && clearWhenFull) {
            bits.Put(kClear, width);
            width = 9;
            next = kClear + 2;
            first = true;
            continue;
        }
        // Code c of the table stands for c - 256 pixels, and so does the one it is to take.
        const int longest = next < kTableSize ? next : kTableSize - 1;
        const int code = longest - kClear <= left ? longest : left == 1 ? 0 : kClear + int(left);
        bits.Put(code, width);
        left -= code == 0 ? 1 : code - kClear;
        if (next < kTableSize && ++next >= 1 << width && width < 12) {
            ++width;
        }
    }
    bits.Put(kClear + 1, width);
}

inline std::string LzwZeros(int64_t pixels, bool clearWhenFull = false) {
    LzwBits bits;
    PutLzwZeros(bits, pixels, clearWhenFull);
    return bits.Bytes();
}

// The pixels (colour indices below 2^minimumBits) coded as an encoder codes them: each code the
// longest string of the table that the pixels go on with, the table growing by a string a code,
// and a clear code whenever the table is full. The codes are as many as a real encoder's, for a
// walk to be timed over.
inline std::string LzwEncoded(const std::vector<uint8_t>& pixels, int minimumBits) {
    constexpr int kTableSize = 4096;
    const int clear = 1 << minimumBits;
    const int colours = 1 << minimumBits;
    // The code of each string of the table and one more pixel, (code, pixel) at code * colours +
    // pixel; valid where its stamp is the table's, so that a clear forgets them all at once.
    std::vector<uint16_t> longer(size_t{kTableSize} * colours);
    std::vector<uint32_t> stamps(longer.size(), 0);
    uint32_t stamp = 1;
    LzwBits bits;
    int width = minimumBits + 1;
    int next = clear + 2; // the code the encoder gives its next string
    int decoded = next;   // the code the decoder gives its next string, a code behind
    bits.Put(clear, width);
    int string = -1; // the code of the string the pixels so far go on with
    const auto put = [&](int code) {
        bits.Put(code, width);
        if (next > clear + 2 && decoded < kTableSize && ++decoded >= 1 << width && width < 12) {
            ++width;
        }
    };
    for (const uint8_t pixel : pixels) {
        if (string < 0) {
            string = pixel;
            continue;
        }
        const size_t at = size_t(string) * colours + pixel;
        if (stamps[at] == stamp) {
            string = longer[at];
            continue;
        }
        put(string);
        longer[at] = static_cast<uint16_t>(next);
        stamps[at] = stamp;
        string = pixel;
        if (++next == kTableSize) {
            bits.Put(clear, width);
            width = minimumBits + 1;
            next = decoded = clear + 2;
            ++stamp;
        }
    }
    if (string >= 0) {
        put(string);
    }
    bits.Put(clear + 1, width);
    return bits.Bytes();
}

} // namespace quorvane::test
