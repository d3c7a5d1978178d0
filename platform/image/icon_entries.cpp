#include "platform/image/icon_entries.h"

#include "platform/byte_order.h"
#include "platform/image/buffered_file.h"
#include "platform/image/png_text.h"
#include "platform/image/spliced_file.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace quorvane {

namespace {

constexpr char kTooMuchText[] = "an icon image with more text than an icon needs";

// Why the icon in bytes [start, end) of the file is refused: a PNG larger than side pixels a side
// or of too much text. Empty for any other icon.
std::string PngIconRefusal(BufferedFile& file, int64_t start, int64_t end, int64_t side) {
    if (!PngSignatureAt(file, start, end)) {
        return {};
    }
    const PngOutline png = OutlinePng(file, start, end);
    if (png.width > side || png.height > side) {
        return "an icon image larger than " + std::to_string(side) + " pixels a side";
    }
    return png.textBytes > kMaxIconTextBytes ? kTooMuchText : "";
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

// A walk over the elements of an ICNS file after its header, and over those inside containers:
// it counts them, checks the icon of each and checks the table of contents against them. It reads
// each element's header, each entry of the table once, and the chunks of PNG icons.
class IcnsWalk {
public:
    explicit IcnsWalk(BufferedFile& file) : file_(file) {}

    // Why the file is refused, or empty.
    std::string Walk() {
        Element first;
        Element toc;
        if (ReadElement(file_, kElementHeadBytes, file_.Size(), first) && first.Is("TOC ")) {
            toc = first;
        }
        if (toc.length % kElementHeadBytes != 0) {
            return kUnmatchedContents;
        }
        int64_t entry = toc.DataOffset(); // the table's next entry
        Element element;
        for (int64_t offset = kElementHeadBytes; offset < file_.Size(); offset = element.End()) {
            if (!ReadElement(file_, offset, file_.Size(), element)) {
                return kMisplacedElements;
            }
            if (toc.length > 0 && element.offset > toc.offset && entry < toc.End()) {
                uint8_t given[kElementHeadBytes];
                if (!file_.Read(entry, given, sizeof given) ||
                    std::memcmp(given, element.type, sizeof element.type) != 0 ||
                    LoadU32BE(given + 4) != element.length) {
                    return kUnmatchedContents;
                }
                entry += kElementHeadBytes;
            }
            if (std::string refusal = Visit(element, true); !refusal.empty()) {
                return refusal;
            }
        }
        return toc.length > 0 && entry < toc.End() ? kUnmatchedContents : "";
    }

private:
    // Counts the element and checks its icon, or the elements inside it when it is a container
    // that may be entered (Qt's reader enters no container inside another).
    std::string Visit(const Element& element, bool enterContainers) {
        if (++elements_ > kMaxIcnsElements) {
            return "more elements than an icon file needs";
        }
        if (!enterContainers || !IsContainer(element)) {
            return PngIconRefusal(file_, element.DataOffset(), element.End(), kMaxIcnsSide);
        }
        Element inner;
        for (int64_t offset = element.DataOffset(); offset < element.End(); offset = inner.End()) {
            if (!ReadElement(file_, offset, element.End(), inner)) {
                return kMisplacedElements;
            }
            if (std::string refusal = Visit(inner, false); !refusal.empty()) {
                return refusal;
            }
        }
        return {};
    }

    BufferedFile& file_;
    int elements_ = 0;
};

} // namespace

std::string IcoRefusal(BufferedFile& file) {
    uint8_t head[kIcoHeadBytes];
    if (!file.Read(0, head, sizeof head) || LoadU16LE(head) != 0 ||
        (LoadU16LE(head + 2) != 1 && LoadU16LE(head + 2) != 2)) {
        return {};
    }
    const int count = LoadU16LE(head + 4);
    if (count > kMaxIcoEntries) {
        return "more icons than an icon file needs";
    }
    // The bytes of the PNG icons walked so far, each once.
    std::array<FilePart, kMaxIcoEntries> walked;
    size_t walkedCount = 0;
    int64_t walkedBytes = 0;
    for (int i = 0; i < count; ++i) {
        uint8_t entry[kIcoEntryBytes];
        if (!file.Read(kIcoHeadBytes + i * kIcoEntryBytes, entry, sizeof entry)) {
            break;
        }
        const FilePart icon{LoadU32LE(entry + 12), LoadU32LE(entry + 8)};
        if (icon.offset + icon.length > file.Size() ||
            !PngSignatureAt(file, icon.offset, icon.offset + icon.length) ||
            std::any_of(walked.begin(), walked.begin() + walkedCount, [&](const FilePart& part) {
                return part.offset == icon.offset && part.length == icon.length;
            })) {
            continue;
        }
        walked[walkedCount++] = icon;
        walkedBytes += icon.length;
        if (walkedBytes > file.Size()) {
            return "icon images overlapping one another";
        }
        if (std::string refusal =
                PngIconRefusal(file, icon.offset, icon.offset + icon.length, kMaxIcoSide);
            !refusal.empty()) {
            return refusal;
        }
    }
    return {};
}

std::string IcnsRefusal(BufferedFile& file) {
    uint8_t head[kElementHeadBytes];
    if (!file.Read(0, head, sizeof head) || std::memcmp(head, "icns", 4) != 0) {
        return {};
    }
    if (LoadU32BE(head + 4) != file.Size()) {
        return kMisplacedElements;
    }
    return IcnsWalk(file).Walk();
}

} // namespace quorvane
