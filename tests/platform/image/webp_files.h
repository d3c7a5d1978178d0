#pragma once

// WebP files written chunk by chunk for the tests of texture loading: lossy images, alone or after
// the extended header with alpha, lossless images, animations; and lossless streams written bit
// by bit, of the shapes that cost their decoder most (many groups of prefix codes). The lossy
// image data is Qt's writer's; the rest is written byte by byte.

#include "platform/image/costly_images.h"
#include "platform/image/qt_pixels.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace quorvane::test {

// A chunk: type, length and data, padded to an even length.
inline std::string WebpChunk(const std::string& type, const std::string& data) {
    std::string bytes = type;
    PutU32LE(bytes, static_cast<uint32_t>(data.size()));
    bytes += data;
    if (data.size() % 2 != 0) {
        bytes += '\0';
    }
    return bytes;
}

// A RIFF file of the chunks, its size that of the chunks.
inline std::string WebpFile(const std::string& chunks) {
    std::string bytes = "RIFF";
    PutU32LE(bytes, static_cast<uint32_t>(4 + chunks.size()));
    return bytes + "WEBP" + chunks;
}

// The image chunk of an opaque image of width x height pixels of one colour (an RGB value), as
// Qt's writer encodes it: lossy ("VP8 ") at a quality below 100, lossless ("VP8L") at 100.
inline std::string ImageChunk(int width, int height, int quality, unsigned rgb = 0x3366CC) {
    // After the RIFF header: the one chunk of the file.
    return QtWritten(width, height, "webp", rgb, quality).substr(12);
}

inline std::string LossyChunk(int width, int height, unsigned rgb = 0x3366CC) {
    return ImageChunk(width, height, 80, rgb);
}

inline std::string LosslessChunk(int width, int height) {
    return ImageChunk(width, height, 100);
}

// The extended header: the flags (0x10 alpha, 0x02 animation) and the canvas's size.
constexpr int kWebpAlphaFlag = 0x10;
constexpr int kWebpAnimationFlag = 0x02;
inline std::string ExtendedChunk(int flags, int width, int height) {
    std::string data(4, '\0');
    data[0] = static_cast<char>(flags);
    PutValue(data, width - 1, 3, false);
    PutValue(data, height - 1, 3, false);
    return WebpChunk("VP8X", data);
}

// Alpha of the given compression method (0 none, 1 the lossless coder) and data.
inline std::string AlphaChunk(int method, const std::string& data) {
    return WebpChunk("ALPH", static_cast<char>(method) + data);
}

// An animation's header (background colour, loop count) and one frame of width x height at the
// canvas's origin, holding the chunks of an image.
inline std::string AnimationChunks(int width, int height, const std::string& image) {
    std::string frame;
    PutValue(frame, 0, 3, false);
    PutValue(frame, 0, 3, false);
    PutValue(frame, width - 1, 3, false);
    PutValue(frame, height - 1, 3, false);
    PutValue(frame, 100, 3, false); // milliseconds
    frame += '\0';
    return WebpChunk("ANIM", std::string(6, '\0')) + WebpChunk("ANMF", frame + image);
}

// ---- Lossless streams ----

// The bits of a lossless stream, each value's lowest bit first, packed from the lowest bit of
// each byte.
class LosslessBits {
public:
    void Put(uint32_t value, int count) {
        for (int i = 0; i < count; ++i, ++used_) {
            if (used_ % 8 == 0) {
                bytes_ += '\0';
            }
            bytes_.back() = static_cast<char>(bytes_.back() | (value >> i & 1) << (used_ % 8));
        }
    }
    // A prefix code's code, its first bit (the most significant) first.
    void PutCode(uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i) {
            Put(code >> i & 1, 1);
        }
    }
    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
    int64_t used_ = 0;
};

// The header of a lossless image chunk's data: signature, size, alpha flag, version 0.
inline void PutLosslessHeader(LosslessBits& bits, int width, int height) {
    bits.Put(0x2F, 8);
    bits.Put(static_cast<uint32_t>(width - 1), 14);
    bits.Put(static_cast<uint32_t>(height - 1), 14);
    bits.Put(0, 1);
    bits.Put(0, 3);
}

// A prefix code of one symbol, which its decoder reads from no bits.
inline void PutOneSymbolCode(LosslessBits& bits, int symbol) {
    bits.Put(1, 1); // simple
    bits.Put(0, 1); // one symbol
    bits.Put(symbol > 1, 1);
    bits.Put(static_cast<uint32_t>(symbol), symbol > 1 ? 8 : 1);
}

// A prefix code of two symbols, each of a 1-bit code: first 0, second 1.
inline void PutTwoSymbolCode(LosslessBits& bits, int first, int second) {
    bits.Put(1, 1);
    bits.Put(1, 1);
    bits.Put(1, 1);
    bits.Put(static_cast<uint32_t>(first), 8);
    bits.Put(static_cast<uint32_t>(second), 8);
}

// The order the lengths of the code-length code come in.
inline constexpr int kLengthCodeOrder[19] = {17, 18, 0, 1,  2,  3,  4,  5,  16, 6,
                                             7,  8,  9, 10, 11, 12, 13, 14, 15};

// A prefix code whose lengths are coded, by a code-length code in which each of the given
// lengths (0 to 18) has a code of lengthCodeBits[i] bits (a whole code), then the coded lengths
// as they come, each a symbol of that code and, for a repeat (16 to 18), its extra bits.
struct CodedLength {
    int symbol; // 0 to 15 a length; 16 the last length repeated, 17 and 18 zeros repeated
    int extra = 0;
};
inline void PutCodedCode(LosslessBits& bits, const std::vector<std::pair<int, int>>& lengthCode,
                         const std::vector<CodedLength>& lengths, int codedCount = 0) {
    bits.Put(0, 1); // coded lengths
    int given = 4;  // the code-length code's lengths given, in kLengthCodeOrder, 4 at least
    for (const auto& [symbol, length] : lengthCode) {
        const int at = static_cast<int>(std::find(kLengthCodeOrder, kLengthCodeOrder + 19, symbol) -
                                        kLengthCodeOrder);
        given = std::max(given, at + 1);
    }
    bits.Put(static_cast<uint32_t>(given - 4), 4);
    for (int i = 0; i < given; ++i) {
        int length = 0;
        for (const auto& [symbol, codeLength] : lengthCode) {
            length = symbol == kLengthCodeOrder[i] ? codeLength : length;
        }
        bits.Put(static_cast<uint32_t>(length), 3);
    }
    if (codedCount > 0) {
        // How many lengths are coded: 2 + a count of 8 bits.
        bits.Put(1, 1);
        bits.Put(3, 3);
        bits.Put(static_cast<uint32_t>(codedCount - 2), 8);
    } else {
        bits.Put(0, 1);
    }
    // The canonical codes of the code-length code.
    std::vector<std::pair<int, int>> sorted = lengthCode;
    std::sort(sorted.begin(), sorted.end(), [](auto a, auto b) {
        return std::pair(a.second, a.first) < std::pair(b.second, b.first);
    });
    std::vector<std::pair<int, uint32_t>> codes; // symbol, code
    uint32_t code = 0;
    int last = sorted.empty() ? 0 : sorted.front().second;
    for (const auto& [symbol, length] : sorted) {
        code <<= length - last;
        last = length;
        codes.emplace_back(symbol, code++);
    }
    for (const CodedLength& coded : lengths) {
        if (sorted.size() > 1) {
            for (const auto& [symbol, value] : codes) {
                if (symbol == coded.symbol) {
                    int length = 0;
                    for (const auto& [s, l] : lengthCode) {
                        length = s == symbol ? l : length;
                    }
                    bits.PutCode(value, length);
                }
            }
        }
        if (coded.symbol >= 16) {
            bits.Put(static_cast<uint32_t>(coded.extra), coded.symbol == 16   ? 2
                                                         : coded.symbol == 17 ? 3
                                                                              : 7);
        }
    }
}

// A prefix code in which the first 256 symbols have codes of 8 bits each (the code of symbol s
// is s), coded as lengths of 8 by a code-length code of that one symbol, read from no bits.
inline void PutByteCode(LosslessBits& bits) {
    PutCodedCode(bits, {{8, 1}}, std::vector<CodedLength>(256, CodedLength{8}), 256);
}

// The one symbol of each of a group's five codes, green, red, blue, alpha and distance: an
// opaque colour (red 0x40, green 0x80, blue 0x20), or transparent black, whose codes take fewest
// bits.
inline constexpr std::array<int, 5> kOpaqueGroup = {0x80, 0x40, 0x20, 0xFF, 0};
inline constexpr std::array<int, 5> kShortestGroup = {0, 0, 0, 0, 0};

// A lossless image of width x height pixels, all of one colour, whose pixels name groups of
// prefix codes in an image of the groups of blocks of 2^blockBits pixels a side: block i names
// group(i). Every group's five codes are of one symbol each (symbols), so that the pixels take no
// bits. The chunk's data, after its header.
inline std::string GroupsStream(int width, int height, int blockBits, int groupsCoded,
                                const std::function<int(int64_t)>& group,
                                const std::array<int, 5>& symbols = kOpaqueGroup) {
    LosslessBits bits;
    PutLosslessHeader(bits, width, height);
    bits.Put(0, 1); // no transform
    bits.Put(0, 1); // no colour cache
    bits.Put(1, 1); // an image of groups
    bits.Put(static_cast<uint32_t>(blockBits - 2), 3);
    // The image of groups: green and red each a byte code, blue, alpha and distance one symbol.
    bits.Put(0, 1);
    PutByteCode(bits);
    PutByteCode(bits);
    for (int i = 0; i < 3; ++i) {
        PutOneSymbolCode(bits, 0);
    }
    const int64_t blocks = int64_t{(width + (1 << blockBits) - 1) >> blockBits} *
                           ((height + (1 << blockBits) - 1) >> blockBits);
    for (int64_t i = 0; i < blocks; ++i) {
        const int value = group(i);
        bits.PutCode(static_cast<uint32_t>(value & 0xFF), 8);
        bits.PutCode(static_cast<uint32_t>(value >> 8), 8);
    }
    for (int i = 0; i < groupsCoded; ++i) {
        for (const int symbol : symbols) {
            PutOneSymbolCode(bits, symbol);
        }
    }
    return bits.Bytes();
}

// A lossless image chunk of width x height pixels whose image of groups names groups 0 to
// groups - 1, one per block of 4 pixels a side, over and over: a file of 16 bits a block and
// 20 bits a group.
inline std::string ManyGroupsChunk(int width, int height, int groups) {
    return WebpChunk("VP8L", GroupsStream(
                                 width, height, 2, groups,
                                 [groups](int64_t i) { return static_cast<int>(i % groups); },
                                 kShortestGroup));
}

} // namespace quorvane::test
