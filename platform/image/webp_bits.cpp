/*
 * Serves WebpBits from a 64-bit window that bytes enter a byte at a time. Peek and Skip each fill
 * the window first, and Read is Peek then Skip.
 */
#include "platform/image/webp_bits.h"

#include "platform/image/buffered_file.h"

namespace quorvane {

WebpBits::WebpBits(BufferedFile& file, int64_t start, int64_t end)
    : file_(file), next_(start), end_(end) {}

void WebpBits::Fill(int count) {
    // Stops at 56 held bits so the next whole byte still fits in the 64-bit window.
    while (held_ < count && held_ <= 56 && next_ < end_) {
        const int byte = file_.At(next_);
        if (byte < 0) {
            return;
        }
        ++next_;
        window_ |= uint64_t(byte) << held_;
        held_ += 8;
    }
}

uint32_t WebpBits::Peek(int count) {
    Fill(count);
    return static_cast<uint32_t>(window_ & ((uint64_t{1} << count) - 1));
}

void WebpBits::Skip(int count) {
    Fill(count);
    // Past end, or after a failed read, marks the stream ended and drops every held bit, so later
    // Peeks read zeros.
    if (count > held_) {
        ended_ = true;
        count = held_;
    }
    window_ >>= count;
    held_ -= count;
}

uint32_t WebpBits::Read(int count) {
    const uint32_t value = Peek(count);
    Skip(count);
    return value;
}

} // namespace quorvane
