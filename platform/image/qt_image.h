#pragma once

#include "platform/image/decoded_image.h"

#include <QByteArray>
#include <QSize>
#include <cstdint>

class QIODevice;

namespace quorvane {

// The size of the image that device holds, as the header read by Qt's reader of the given format
// tells it; invalid when the header does not tell (the reader reads no pixels to find out).
QSize QtImageSize(QIODevice& device, const QByteArray& format);

// Decodes the image that device holds with Qt's reader of the given format alone (no other
// format is tried), as straight RGBA. An image outside the texture limits (texture_limits.h), or
// of more than mostBytes at four bytes a pixel, is refused, before its pixels are decoded when
// its header tells the size; so is one without pixels. Qt's own allocation limit
// (QImageReader::allocationLimit) bounds the memory a decoder takes as well. The image's
// orientation tag and colour space are left aside: the pixels are those stored.
DecodedImage ReadQtImage(QIODevice& device, const QByteArray& format, int64_t mostBytes);

// The format of the first of Qt's installed image readers that recognises what device holds by
// its content (its name, whatever the file's), or empty when none does. The position is kept.
QByteArray QtImageFormatOf(QIODevice& device);

} // namespace quorvane
