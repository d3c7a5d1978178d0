#include "platform/image/qt_image.h"

#include "platform/image/texture_limits.h"

#include <QImage>
#include <QImageReader>
#include <new>

namespace quorvane {

namespace {

// A size the header does not tell (-1 x -1) is checked once the image is decoded.
bool TooLarge(const QSize& size, int64_t mostBytes) {
    return size.width() > 0 && size.height() > 0 &&
           (!TextureSizeAllowed(size.width(), size.height()) ||
            int64_t{size.width()} * size.height() * 4 > mostBytes);
}

} // namespace

QSize QtImageSize(QIODevice& device, const QByteArray& format) {
    QImageReader reader(&device, format);
    reader.setAutoDetectImageFormat(false);
    return reader.size();
}

DecodedImage ReadQtImage(QIODevice& device, const QByteArray& format, int64_t mostBytes) {
    QImageReader reader(&device, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false);
    if (TooLarge(reader.size(), mostBytes)) {
        return TooLargeImage();
    }
    QImage image;
    if (!reader.read(&image)) {
        return DecodeFailure(reader.errorString().toStdString());
    }
    if (image.isNull()) {
        return DecodeFailure("empty image");
    }
    if (TooLarge(image.size(), mostBytes)) {
        return TooLargeImage();
    }
    // In place when the depth stays four bytes, as for the JPEG decoder's RGB32.
    image.convertTo(QImage::Format_RGBA8888);
    if (image.isNull()) {
        throw std::bad_alloc();
    }
    DecodedImage decoded;
    decoded.width = image.width();
    decoded.height = image.height();
    // Rows of four-byte pixels lie one after another without padding. The pixels stay in the
    // QImage, which the pointer's deleter keeps until the last bitmap sharing them lets go.
    uint8_t* const bits = image.bits();
    decoded.bits = std::shared_ptr<uint8_t>(bits, [image = std::move(image)](uint8_t*) {});
    return decoded;
}

QByteArray QtImageFormatOf(QIODevice& device) {
    return QImageReader::imageFormat(&device);
}

} // namespace quorvane
