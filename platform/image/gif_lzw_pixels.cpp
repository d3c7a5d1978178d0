#include "platform/image/gif_lzw_pixels.h"

#include "platform/byte_order.h"
#include "platform/image/buffered_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace quorvane {

namespace {

// The decoder's string table has 4096 entries.
constexpr int kTableSize = 1 << 12;
// The most pixels one code makes the decoder write: its stack for a string holds 8192.
constexpr uint32_t kLongestString = 8192;
// The bytes of the file read at a time.
constexpr size_t kBlockBytes = 64 * 1024;

// The decoder's reading of codes, for their pixels: fed the bytes of the sub-blocks one run after
// another.
class LzwCount {
public:
    explicit LzwCount(int minimumBits) : clear_(1 << minimumBits), minimumBits_(minimumBits) {
        std::fill(lengths_.begin(), lengths_.begin() + clear_, 1u);
        Restart();
    }

    int64_t Pixels() const { return pixels_; }

    // Takes the codes in bytes [data, data + count), after those taken before; false once the
    // decoder stops reading codes.
    bool Take(const uint8_t* data, size_t count) {
        const uint8_t* const end = data + count;
        // Eight bytes at a time while they last: the accumulator is filled to 56 bits or more,
        // which hold four codes of the widest, 13 bits. The bits of a byte only partly taken
        // are put again, at the same place, by the next fill.
        while (end - data >= 8) {
            bits_ |= LoadU64LE(data) << held_;
            data += (63 - held_) >> 3;
            held_ |= 56;
            for (int i = 0; i < 4; ++i) {
                if (!TakeCode(NextCode())) {
                    return false;
                }
            }
        }
        for (; data != end; ++data) {
            bits_ |= uint64_t{*data} << held_;
            for (held_ += 8; held_ >= width_;) {
                if (!TakeCode(NextCode())) {
                    return false;
                }
            }
        }
        return true;
    }

private:
    void Restart() {
        width_ = minimumBits_ + 1;
        mask_ = (1u << width_) - 1;
        next_ = clear_ + 2;
        widerAt_ = 2 * clear_;
        previous_ = -1;
    }

    // The next code of the accumulator, taken out of it.
    int NextCode() {
        const int code = static_cast<int>(bits_ & mask_);
        bits_ >>= width_;
        held_ -= width_;
        return code;
    }

    // The pixels of the string of a code of the table, or of any code that is not yet in it.
    uint32_t Length(int code) const { return code < next_ ? lengths_[code] : kLongestString; }

    bool TakeCode(int code) {
        if (code == clear_) {
            Restart();
            return true;
        }
        if (code == clear_ + 1) {
            return false; // the end code
        }
        if (previous_ < 0) {
            // The first code after a clear is written as one pixel, whatever it is.
            ++pixels_;
            previous_ = code;
            return true;
        }
        const uint32_t before = Length(previous_);
        if (code < next_) {
            pixels_ += lengths_[code];
        } else if (previous_ < next_) {
            pixels_ += before + 1;
        } else {
            return false; // a code beyond the table with none to repeat before it
        }
        if (next_ < kTableSize) {
            lengths_[next_] = std::min(before + 1, kLongestString);
            if (++next_ >= widerAt_ && widerAt_ < kTableSize) {
                widerAt_ *= 2;
                ++width_;
                mask_ = (1u << width_) - 1;
            }
        }
        previous_ = code;
        return true;
    }

    const int clear_; // the end code follows it
    const int minimumBits_;
    std::array<uint32_t, kTableSize> lengths_{};
    int next_ = 0;      // the code of the next string added to the table
    int widerAt_ = 0;   // codes grow a bit wider once next_ reaches this
    int width_ = 0;     // bits of a code
    uint32_t mask_ = 0; // of the bits of a code
    int previous_ = -1; // the previous code, -1 after a clear
    uint64_t bits_ = 0; // bits read but not yet taken as codes, held_ of them
    int held_ = 0;
    int64_t pixels_ = 0;
};

} // namespace

int64_t CountLzwPixels(BufferedFile& file, int64_t offset, int minimumBits) {
    LzwCount count(minimumBits);
    std::vector<uint8_t> block(kBlockBytes);
    size_t left = 0; // bytes of the sub-block being read that lie in later blocks
    while (offset < file.Size()) {
        const size_t read =
            static_cast<size_t>(std::min<int64_t>(kBlockBytes, file.Size() - offset));
        if (!file.Read(offset, block.data(), read)) {
            break;
        }
        offset += static_cast<int64_t>(read);
        // The codes of the block's sub-blocks moved together to its start, without their sizes.
        size_t codes = 0;
        bool ended = false;
        for (size_t at = 0; at < read;) {
            if (left == 0) {
                left = block[at++];
                if (left == 0) {
                    ended = true;
                    break;
                }
                continue;
            }
            const size_t run = std::min(left, read - at);
            std::memmove(block.data() + codes, block.data() + at, run);
            codes += run;
            at += run;
            left -= run;
        }
        if (!count.Take(block.data(), codes) || ended) {
            break;
        }
    }
    return count.Pixels();
}

} // namespace quorvane
