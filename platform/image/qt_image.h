#pragma once

#include "platform/image/decoded_image.h"

#include <QByteArray>
#include <QSize>
#include <cstdint>

class QIODevice;

namespace quorvane {

// The bytes a row of width pixels of bits each takes in a QImage, whose rows are padded to four
// bytes: what a reader's image at the file's depth holds a row.
constexpr int64_t QtImageRowBytes(int64_t width, int64_t bits) {
    return (width * bits + 31) / 32 * 4;
}

// The size of the image that device holds, as the header read by Qt's reader of the given format
// tells it; invalid when the header does not tell (the reader reads no pixels to find out).
QSize QtImageSize(QIODevice& device, const QByteArray& format);

// Decodes the image that device holds with Qt's reader of the given format alone (no other
// format is tried), as straight RGBA. An image outside the texture limits (texture_limits.h) once
// decoded is refused, and so is one without pixels. Qt's own allocation limit
// (QImageReader::allocationLimit), raised once in the process to what the largest texture takes
// at the deepest format a reader makes (kQtAllocationLimitMiB) where it is lower, bounds the
// memory a decoder takes for its image. The image's orientation tag and colour space are left
// aside: the pixels are those stored.
DecodedImage ReadQtImage(QIODevice& device, const QByteArray& format);

// The format of the first of Qt's installed image readers that recognises what device holds by
// its content (its name, whatever the file's), or empty when none does. The position is kept.
QByteArray QtImageFormatOf(QIODevice& device);

} // namespace quorvane
