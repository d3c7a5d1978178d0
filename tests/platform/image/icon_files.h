#pragma once

// ICO and ICNS files written byte by byte for the tests of texture loading, and the PNG icons
// they hold: of any size, with text chunks of a given length.

#include "platform/image/costly_images.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quorvane::test {

// A tEXt chunk of dataBytes bytes (8 or more): a keyword and text.
inline std::string TextChunk(size_t dataBytes) {
    std::string text = "Comment";
    text += '\0';
    text.resize(dataBytes, 'x');
    return PngChunk("tEXt", text);
}

// bytes as a zlib stream of stored blocks: 11 bytes more than bytes, up to 65535 of them.
inline std::string StoredZlib(const std::string& bytes) {
    uint32_t a = 1;
    uint32_t b = 0;
    for (const char c : bytes) {
        a = (a + static_cast<uint8_t>(c)) % 65521;
        b = (b + a) % 65521;
    }
    std::string stream = "\x78\x01\x01";
    PutU16LE(stream, static_cast<uint32_t>(bytes.size()));
    PutU16LE(stream, static_cast<uint32_t>(~bytes.size() & 0xFFFF));
    stream += bytes;
    PutU32BE(stream, b << 16 | a);
    return stream;
}

// A compressed text chunk of dataBytes bytes (23 or more) whose text is a stream of stored
// blocks: a zTXt chunk, or an iTXt chunk with its compression flag set.
inline std::string CompressedTextChunk(const std::string& type, size_t dataBytes) {
    const std::string head =
        type == "zTXt" ? std::string("Comment\0\0", 9) : std::string("Comment\0\1\0\0\0", 12);
    return PngChunk(type, head + StoredZlib(std::string(dataBytes - head.size() - 11, 'x')));
}

// An iTXt chunk of dataBytes bytes (12 or more) whose text is stored as it is.
inline std::string StoredItxtChunk(size_t dataBytes) {
    std::string text("Comment\0\0\0\0\0", 12);
    text.resize(dataBytes, 'x');
    return PngChunk("iTXt", text);
}

// A grey PNG of width x height pixels, all black, with the chunks before its image data (right
// after its header) or after it.
inline std::string GreyPng(int width, int height, const std::string& chunks = "",
                           bool after = false) {
    if (!after) {
        return ZeroPng(width, height, 8, 0, chunks);
    }
    const std::string png = ZeroPng(width, height, 8, 0);
    const size_t iend = png.size() - 12;
    return png.substr(0, iend) + chunks + png.substr(iend);
}

// ---- ICO ----

// A directory entry: the width and height it gives (0 for 256), the icon's length and offset.
inline std::string IcoEntry(int width, int height, uint32_t length, uint32_t offset) {
    std::string bytes = {static_cast<char>(width & 0xFF), static_cast<char>(height & 0xFF), 0, 0};
    PutU16LE(bytes, 1);  // planes
    PutU16LE(bytes, 32); // bits a pixel
    PutU32LE(bytes, length);
    PutU32LE(bytes, offset);
    return bytes;
}

// The header of an ICO file of count icons.
inline std::string IcoHeader(int count) {
    std::string bytes;
    PutU16LE(bytes, 0);
    PutU16LE(bytes, 1);
    PutU16LE(bytes, count);
    return bytes;
}

// An icon of an ICO file: the size its directory entry gives, and its bytes.
struct IcoIcon {
    int width;
    int height;
    std::string bytes;
};

// An ICO file of the icons, stored one after another after the directory.
inline std::string IcoFile(const std::vector<IcoIcon>& icons) {
    std::string directory = IcoHeader(static_cast<int>(icons.size()));
    std::string data;
    const size_t start = 6 + 16 * icons.size();
    for (const IcoIcon& icon : icons) {
        directory += IcoEntry(icon.width, icon.height, static_cast<uint32_t>(icon.bytes.size()),
                              static_cast<uint32_t>(start + data.size()));
        data += icon.bytes;
    }
    return directory + data;
}

// ---- ICNS ----

// An element: its type, its length (with its 8-byte header) and its data.
inline std::string IcnsElement(const std::string& type, const std::string& data) {
    std::string bytes = type;
    PutU32BE(bytes, static_cast<uint32_t>(8 + data.size()));
    return bytes + data;
}

// An ICNS file of the elements, its length the file's.
inline std::string IcnsFile(const std::string& elements) {
    std::string bytes = "icns";
    PutU32BE(bytes, static_cast<uint32_t>(8 + elements.size()));
    return bytes + elements;
}

// A table of contents of the elements: the header of each.
inline std::string IcnsToc(const std::vector<std::string>& elements) {
    std::string entries;
    for (const std::string& element : elements) {
        entries += element.substr(0, 8);
    }
    return IcnsElement("TOC ", entries);
}

} // namespace quorvane::test
