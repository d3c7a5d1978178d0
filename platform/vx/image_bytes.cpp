/*
 * Encodes a QImage with QImageWriter into an in-memory QBuffer and copies the buffered bytes into
 * a vector, turning a failed write into an Exception that carries the writer's own reason.
 */
#include "platform/vx/image_bytes.h"

#include "platform/exception.h"

#include <QBuffer>
#include <QImageWriter>

namespace quorvane {

std::vector<uint8_t> EncodeImage(const QImage& image, const char* format, int quality) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image)) {
        throw Exception(writer.errorString().toStdString());
    }
    const QByteArray& bytes = buffer.data();
    return std::vector<uint8_t>(bytes.constBegin(), bytes.constEnd());
}

} // namespace quorvane
