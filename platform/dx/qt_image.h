#pragma once

#include "platform/dx/decoded_image.h"

#include <QByteArray>

class QIODevice;

namespace quorvane {

// Decodes the image that device holds with Qt's reader of the given format alone (no other
// format is tried), as straight RGBA. An image outside the texture limits (texture_limits.h) is
// refused, before its pixels are decoded when its header tells the size; so is one without
// pixels. Qt's own allocation limit (QImageReader::allocationLimit) bounds the memory a decoder
// takes as well. The image's orientation tag and colour space are left aside: the pixels are
// those stored.
DecodedImage ReadQtImage(QIODevice& device, const QByteArray& format);

// The format of the first of Qt's installed image readers that recognises what device holds by
// its content (its name, whatever the file's), or empty when none does. The position is kept.
QByteArray QtImageFormatOf(QIODevice& device);

} // namespace quorvane
