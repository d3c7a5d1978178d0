#include "platform/dx/qt_image.h"

#include <QImage>
#include <QImageReader>
#include <new>

namespace quorvane {

namespace {

DecodedImage Failure(const QString& reason) {
    DecodedImage image;
    image.failure = reason.toStdString();
    return image;
}

bool TooLarge(const QSize& size, int maxSide) {
    return size.width() > maxSide || size.height() > maxSide;
}

} // namespace

DecodedImage ReadQtImage(QIODevice& device, const char* format, int maxSide) {
    QImageReader reader(&device, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false);
    if (TooLarge(reader.size(), maxSide)) {
        return Failure("too large");
    }
    QImage image;
    if (!reader.read(&image)) {
        return Failure(reader.errorString());
    }
    if (TooLarge(image.size(), maxSide)) {
        return Failure("too large");
    }
    if (image.isNull()) {
        return Failure("empty image");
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

} // namespace quorvane
