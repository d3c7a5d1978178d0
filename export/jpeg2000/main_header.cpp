/*
 * Strips comment segments from a J2K main header in place by walking its marker segments from just
 * after SOC. A header that ends, runs short or has a bad segment length before it reaches SOT
 * raises the encode error.
 */
#include "export/jpeg2000/main_header.h"

#include "export/jpeg2000/error.h"
#include "platform/byte_order.h"

#include <cstddef>

namespace quorvane {

namespace {

constexpr uint32_t kStartOfCodestream = 0xFF4F;
constexpr uint32_t kStartOfTilePart = 0xFF90;
constexpr uint32_t kComment = 0xFF64;

} // namespace

void RemoveMainHeaderComments(std::vector<uint8_t>& codestream) {
    // Fewer than two bytes, or a first marker other than SOC, is not a codestream at all.
    if (codestream.size() < 2 || LoadU16BE(codestream.data()) != kStartOfCodestream) {
        RaiseEncodeError();
    }
    size_t at = 2;
    // Each main-header segment: its marker, then a length that counts itself and the contents.
    while (at + 2 <= codestream.size()) {
        const uint32_t marker = LoadU16BE(codestream.data() + at);
        if (marker == kStartOfTilePart) {
            return;
        }
        if (at + 4 > codestream.size()) {
            break;
        }
        const size_t length = LoadU16BE(codestream.data() + at + 2);
        if (length < 2 || at + 2 + length > codestream.size()) {
            break;
        }
        // The segment is erased where it stands and at stays put, so the segment that moved into
        // its place is checked next.
        if (marker == kComment) {
            const auto first = codestream.begin() + static_cast<std::ptrdiff_t>(at);
            codestream.erase(first, first + static_cast<std::ptrdiff_t>(2 + length));
        } else {
            at += 2 + length;
        }
    }
    RaiseEncodeError();
}

} // namespace quorvane
