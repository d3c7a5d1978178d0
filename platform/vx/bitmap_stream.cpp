#include "platform/streams.h"
#include "platform/vx/bitmap.h"

#include <QBuffer>
#include <QImageWriter>

namespace quorvane {

void TvxBitmap::SaveToStream(TStream& stream, const std::string& format, int quality) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, QByteArray::fromStdString(format));
    writer.setQuality(quality);
    // The writer converts premultiplied pixels to the straight colours image files hold.
    if (!writer.write(image_)) {
        throw Exception("Unable to encode the image as " + format + ": " +
                        writer.errorString().toStdString());
    }
    stream.WriteBuffer(buffer.data().constData(), buffer.data().size());
}

} // namespace quorvane
