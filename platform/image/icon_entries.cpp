#include "platform/image/icon_entries.h"

#include "platform/byte_order.h"
#include "platform/image/buffered_file.h"
#include "platform/image/png_header.h"
#include "platform/image/png_text.h"
#include "platform/image/texture_limits.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace quorvane {

namespace {

// What decoding the PNG icon in bytes [start, end) of the file costs, or why it is refused: a
// header of more than mostSide pixels a side (none for 0), or too much compressed text. The
// reader holds the icon's bytes and its own image beside the texture.
WalkVerdict PngIconVerdict(BufferedFile& file, int64_t start, int64_t end, int64_t mostSide) {
    const PngOutline png = OutlinePng(file, start, end);
    const PngHeader& header = png.header;
    if (mostSide > 0 && (header.width > mostSide || header.height > mostSide)) {
        return Refuse("an icon image larger than " + std::to_string(mostSide) + " pixels a side");
    }
    if (png.compressedTextBytes > kMaxIconTextBytes) {
        return Refuse("an icon image with more text than an icon needs");
    }
    WalkVerdict verdict;
    verdict.peakBytes = end - start;
    if (!TextureSizeAllowed(header.width, header.height)) {
        // Not decoded at all: a side beyond the limits says so, without products of sides of
        // 2^32 pixels for the cost to overflow.
        verdict.width = std::min(header.width, int64_t{kMaxTextureSide} + 1);
        verdict.height = std::min(header.height, int64_t{kMaxTextureSide} + 1);
        return verdict;
    }
    verdict.width = header.width;
    verdict.height = header.height;
    verdict.peakBytes += PngBytesBesideTexture(png) * header.width * header.height;
    return verdict;
}

// ---- ICO ----

constexpr int64_t kIcoHeadBytes = 6;
constexpr int64_t kIcoEntryBytes = 16;

// ---- ICNS ----

constexpr int64_t kElementHeadBytes = 8;

constexpr char kMisplacedElements[] = "icon elements that do not lie end to end";
constexpr char kUnmatchedContents[] = "a table of contents that does not match the icon file";

// An element of an ICNS file: its type and where it lies, header and data.
struct Element {
    char type[4] = {};
    int64_t offset = 0;
    int64_t length = 0;

    bool Is(const char* name) const { return std::memcmp(type, name, sizeof type) == 0; }
    int64_t DataOffset() const { return offset + kElementHeadBytes; }
    int64_t End() const { return offset + length; }
};

// The element at offset, when a whole one lies there before end: a type that is not zero and a
// length of its header or more that ends by end.
bool ReadElement(BufferedFile& file, int64_t offset, int64_t end, Element& element) {
    uint8_t head[kElementHeadBytes];
    if (offset + kElementHeadBytes > end || !file.Read(offset, head, sizeof head)) {
        return false;
    }
    std::memcpy(element.type, head, sizeof element.type);
    element.offset = offset;
    element.length = LoadU32BE(head + 4);
    return std::memcmp(element.type, "\0\0\0\0", sizeof element.type) != 0 &&
           element.length >= kElementHeadBytes && element.End() <= end;
}

// Containers of icon variants, whose data is elements.
bool IsContainer(const Element& element) {
    return element.Is("tile") || element.Is("over") || element.Is("open") || element.Is("drop") ||
           element.Is("odrp");
}

// The elements the reader reads for what they are outside containers, never as icons.
bool IsSpecial(const Element& element) {
    return IsContainer(element) || element.Is("TOC ") || element.Is("icnV") || element.Is("clut") ||
           element.Is("icns");
}

// Whether the type has the form the reader asks of an icon's: up to four letters ('|' among
// them), a letter, up to two digits, up to two of '#', 'm' and 'k', four characters in all.
bool HasIconForm(const char (&type)[4]) {
    const auto letter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '|';
    };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto mask = [](char c) { return c == '#' || c == 'm' || c == 'k'; };
    for (int digits = 0; digits <= 2; ++digits) {
        for (int masks = 0; masks <= 2; ++masks) {
            const int letters = 4 - digits - masks;
            if (std::all_of(type, type + letters, letter) &&
                std::all_of(type + letters, type + letters + digits, digit) &&
                std::all_of(type + letters + digits, type + 4, mask)) {
                return true;
            }
        }
    }
    return false;
}

// Whether the element's data is what the reader decodes as a PNG: the signature and the length
// of a header chunk, 13 bytes.
bool HoldsPng(BufferedFile& file, const Element& element) {
    uint8_t head[sizeof kPngSignature + 4];
    return element.length >= kElementHeadBytes + int64_t{sizeof head} &&
           file.Read(element.DataOffset(), head, sizeof head) &&
           std::memcmp(head, kPngSignature, sizeof kPngSignature) == 0 &&
           LoadU32BE(head + sizeof kPngSignature) == 13;
}

// A walk over the elements of an ICNS file after its header, and over those inside containers:
// it counts them, checks the table of contents against them and finds the icons the reader may
// decode. It reads each element's header, each entry of the table once, the first bytes of the
// elements of an icon's type and the chunks of the PNG icons it may decode.
class IcnsWalk {
public:
    explicit IcnsWalk(BufferedFile& file) : file_(file) {}

    WalkVerdict Walk() {
        Element first;
        Element toc;
        if (ReadElement(file_, kElementHeadBytes, file_.Size(), first) && first.Is("TOC ")) {
            toc = first;
        }
        if (toc.length % kElementHeadBytes != 0) {
            return Refuse(kUnmatchedContents);
        }
        int64_t entry = toc.DataOffset(); // the table's next entry
        Element element;
        for (int64_t offset = kElementHeadBytes; offset < file_.Size(); offset = element.End()) {
            if (!ReadElement(file_, offset, file_.Size(), element)) {
                return Refuse(kMisplacedElements);
            }
            if (toc.length > 0 && element.offset > toc.offset && entry < toc.End()) {
                uint8_t given[kElementHeadBytes];
                if (!file_.Read(entry, given, sizeof given) ||
                    std::memcmp(given, element.type, sizeof element.type) != 0 ||
                    LoadU32BE(given + 4) != element.length) {
                    return Refuse(kUnmatchedContents);
                }
                entry += kElementHeadBytes;
            }
            if (const char* refusal = Visit(element, false)) {
                return Refuse(refusal);
            }
        }
        if (toc.length > 0 && entry < toc.End()) {
            return Refuse(kUnmatchedContents);
        }
        return Decoded();
    }

private:
    // Counts the element and notes the icon it may be, or visits the elements inside it when it
    // is a container outside one (the reader enters no container inside another).
    const char* Visit(const Element& element, bool inContainer) {
        if (++elements_ > kMaxIcnsElements) {
            return "more elements than an icon file needs";
        }
        if (!inContainer && IsContainer(element)) {
            Element inner;
            for (int64_t offset = element.DataOffset(); offset < element.End();
                 offset = inner.End()) {
                if (!ReadElement(file_, offset, element.End(), inner)) {
                    return kMisplacedElements;
                }
                if (const char* refusal = Visit(inner, true)) {
                    return refusal;
                }
            }
            return nullptr;
        }
        if (outside_ || (inContainer && inside_) || (!inContainer && IsSpecial(element)) ||
            !HasIconForm(element.type)) {
            return nullptr;
        }
        if (!HoldsPng(file_, element)) {
            rawBefore_ = true;
        } else {
            (inContainer ? inside_ : outside_) = element;
        }
        return nullptr;
    }

    // What decoding the icon the reader decodes costs: the most any icon it may decode costs.
    WalkVerdict Decoded() {
        WalkVerdict most;
        if (rawBefore_) {
            most.width = most.height = kMaxIcnsRawSide;
        }
        for (const std::optional<Element>& found : {inside_, outside_}) {
            if (!found) {
                continue;
            }
            const WalkVerdict png =
                PngIconVerdict(file_, found->DataOffset(), found->End(), kMaxIcnsSide);
            if (!png.refusal.empty()) {
                return png;
            }
            most.width = std::max(most.width, png.width);
            most.height = std::max(most.height, png.height);
            most.peakBytes = std::max(most.peakBytes, png.peakBytes);
        }
        return most;
    }

    BufferedFile& file_;
    int elements_ = 0;
    // The PNG icons the reader may decode: the first inside a container before any outside, and
    // the first outside (once it is found, no later element counts).
    std::optional<Element> inside_;
    std::optional<Element> outside_;
    // Whether an element the reader may decode as another icon than a PNG comes before the
    // walk found the last of them.
    bool rawBefore_ = false;
};

} // namespace

WalkVerdict IcoVerdict(BufferedFile& file) {
    uint8_t head[kIcoHeadBytes];
    if (!file.Read(0, head, sizeof head) || LoadU16LE(head) != 0 ||
        (LoadU16LE(head + 2) != 1 && LoadU16LE(head + 2) != 2)) {
        return {};
    }
    const int count = LoadU16LE(head + 4);
    if (count > kMaxIcoEntries) {
        return Refuse("more icons than an icon file needs");
    }
    uint8_t entry[kIcoEntryBytes];
    if (count == 0 || !file.Read(kIcoHeadBytes, entry, sizeof entry)) {
        return {};
    }
    const int64_t length = LoadU32LE(entry + 8);
    const int64_t offset = LoadU32LE(entry + 12);
    // The reader reads no icon that runs past the end of the file.
    if (offset + length > file.Size() || !PngSignatureAt(file, offset, offset + length)) {
        return {};
    }
    return PngIconVerdict(file, offset, offset + length, 0);
}

WalkVerdict IcnsVerdict(BufferedFile& file) {
    uint8_t head[kElementHeadBytes];
    if (!file.Read(0, head, sizeof head) || std::memcmp(head, "icns", 4) != 0) {
        return {};
    }
    if (LoadU32BE(head + 4) != file.Size()) {
        return Refuse(kMisplacedElements);
    }
    return IcnsWalk(file).Walk();
}

} // namespace quorvane
