#pragma once

// Small image files that cost far more to decode than their size: JPEGs of many scans or cut
// short after their scan header, PNGs of deflated text or of one-bit pixels that inflate to a
// large image. Written byte by byte, for the tests and the benchmarks of texture loading.

#include "platform/image/file_bytes.h"

#include <QByteArray>
#include <cstdint>
#include <string>

namespace quorvane::test {

// ---- JPEG ----

// A marker segment: 0xFF, the marker, the length and the body.
inline std::string JpegSegment(int marker, const std::string& body) {
    std::string bytes = {'\xFF', static_cast<char>(marker)};
    PutU16BE(bytes, static_cast<int>(body.size()) + 2);
    return bytes + body;
}

// SOI, a quantisation table of ones and the frame header of a grey image (marker 0xC0 baseline,
// 0xC2 progressive). No Huffman table: a baseline decoder takes the standard ones.
inline std::string GreyJpegStart(int frameMarker, int width, int height) {
    std::string table = {0};
    table += std::string(64, '\x01');
    std::string frame = {8};
    PutU16BE(frame, height);
    PutU16BE(frame, width);
    frame += std::string("\x01\x01\x11\x00", 4); // one component, 1 x 1 sampling, table 0
    return std::string("\xFF\xD8", 2) + JpegSegment(0xDB, table) + JpegSegment(frameMarker, frame);
}

// The scan header of the grey component over coefficients first to last.
inline std::string GreyScanHeader(int first, int last) {
    return JpegSegment(
        0xDA, std::string({1, 1, 0, static_cast<char>(first), static_cast<char>(last), 0}));
}

// A baseline grey JPEG of width x height cut short right after its scan header: the decoder
// makes up every pixel.
inline std::string CutJpeg(int width, int height) {
    return GreyJpegStart(0xC0, width, height) + GreyScanHeader(0, 63);
}

// A progressive grey JPEG of width x height cut short right after the header of its first scan,
// of the DC coefficients: the decoder makes up every pixel, holding the coefficients of the
// whole image as it does.
inline std::string CutProgressiveJpeg(int width, int height) {
    // Huffman tables of one code each: a DC difference of 0 and the end of a block.
    const std::string oneCode = std::string(1, '\x01') + std::string(15, '\0') + '\0';
    return GreyJpegStart(0xC2, width, height) +
           JpegSegment(0xC4, '\x00' + oneCode + '\x10' + oneCode) + GreyScanHeader(0, 0);
}

// A progressive grey JPEG of width x height: a scan of the DC coefficients, then scans more
// scans of the AC coefficients without data, each as costly to the decoder as a scan of the
// whole image.
inline std::string ManyScanJpeg(int width, int height, int scans) {
    std::string bytes = CutProgressiveJpeg(width, height);
    bytes += std::string(4, '\0');
    for (int i = 0; i < scans; ++i) {
        bytes += GreyScanHeader(1, 63);
    }
    return bytes + "\xFF\xD9";
}

// ---- PNG ----

inline uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit) {
            crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
    }
    return ~crc;
}

// A chunk: length, type, data and CRC.
inline std::string PngChunk(const std::string& type, const std::string& data) {
    std::string bytes;
    PutU32BE(bytes, static_cast<uint32_t>(data.size()));
    bytes += type + data;
    PutU32BE(bytes, Crc32(type + data));
    return bytes;
}

// bytes in a zlib stream, at the best compression.
inline std::string Deflated(const std::string& bytes) {
    const QByteArray packed = qCompress(QByteArray::fromRawData(bytes.data(), bytes.size()), 9);
    return packed.sliced(4).toStdString(); // after Qt's own length prefix
}

// A PNG of width x height pixels of the given bit depth and colour type whose rows are all zero
// bytes, with the given chunks before its image data.
inline std::string ZeroPng(int width, int height, int bitDepth, int colourType,
                           const std::string& chunks = "") {
    std::string header;
    PutU32BE(header, static_cast<uint32_t>(width));
    PutU32BE(header, static_cast<uint32_t>(height));
    header += std::string({static_cast<char>(bitDepth), static_cast<char>(colourType), 0, 0, 0});
    const int channels = colourType == 2 ? 3 : colourType == 6 ? 4 : colourType == 4 ? 2 : 1;
    const size_t rowBytes = (static_cast<size_t>(width) * channels * bitDepth + 7) / 8 + 1;
    return std::string("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", header) + chunks +
           PngChunk("IDAT", Deflated(std::string(rowBytes * height, '\0'))) + PngChunk("IEND", "");
}

// A 1 x 1 grey PNG of one black pixel carrying count zTXt chunks, each of textBytes spaces.
inline std::string TextPng(int count, size_t textBytes) {
    const std::string text = "Comment" + std::string(1, '\0') + std::string(1, '\0') +
                             Deflated(std::string(textBytes, ' '));
    std::string chunks;
    for (int i = 0; i < count; ++i) {
        chunks += PngChunk("zTXt", text);
    }
    return ZeroPng(1, 1, 8, 0, chunks);
}

// A one-bit grey PNG of width x height, all black.
inline std::string OneBitPng(int width, int height) {
    return ZeroPng(width, height, 1, 0);
}

} // namespace quorvane::test
