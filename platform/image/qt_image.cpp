#include "platform/image/qt_image.h"

#include "platform/image/texture_limits.h"

#include <QImage>
#include <QImageReader>
#include <new>

namespace quorvane {

namespace {

// Qt's readers refuse an image beyond their allocation limit, 128 MB unless the process set
// another, at the depth they make it at: a 16-bit PNG within the texture limits is twice that.
// The limit is the process's, read by every reader: it is raised once, before the first texture
// is decoded, and never lowered (a limit of 0 is none).
void AllowTextureSizedImages() {
    static const bool raised = [] {
        const int limit = QImageReader::allocationLimit();
        if (limit != 0 && limit < kQtAllocationLimitMiB) {
            QImageReader::setAllocationLimit(kQtAllocationLimitMiB);
        }
        return true;
    }();
    static_cast<void>(raised);
}

} // namespace

QSize QtImageSize(QIODevice& device, const QByteArray& format) {
    QImageReader reader(&device, format);
    reader.setAutoDetectImageFormat(false);
    return reader.size();
}

DecodedImage ReadQtImage(QIODevice& device, const QByteArray& format) {
    AllowTextureSizedImages();
    QImage image;
    {
        // The reader goes before the image is converted: some keep a copy of the image they
        // gave (the GIF reader, the frame it draws the next on), and an image shared so is
        // converted into new memory instead of in place, at twice the memory and many times the
        // time.
        QImageReader reader(&device, format);
        reader.setAutoDetectImageFormat(false);
        reader.setAutoTransform(false);
        if (!reader.read(&image)) {
            return DecodeFailure(reader.errorString().toStdString());
        }
    }
    if (image.isNull()) {
        return DecodeFailure("empty image");
    }
    if (!TextureSizeAllowed(image.width(), image.height())) {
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
