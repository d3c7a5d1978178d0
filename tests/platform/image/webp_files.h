#pragma once

// WebP files written chunk by chunk for the tests of texture loading: lossy images, alone or after
// the extended header with alpha, and the shapes that are not read (lossless images, compressed
// alpha, animations). The lossy image data is Qt's writer's; the rest is written byte by byte.

#include "platform/image/costly_images.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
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
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(rgb);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "webp", quality);
    return bytes.sliced(12).toStdString(); // after the RIFF header: the one chunk of the file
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

} // namespace quorvane::test
