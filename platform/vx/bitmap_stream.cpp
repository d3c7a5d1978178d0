#include "platform/streams.h"
#include "platform/vx/bitmap.h"

#include <QBuffer>
#include <QImageWriter>

namespace quorvane {

void TvxBitmap::SaveToStream(TStream& stream, const std::string& format, int quality) const {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, QByteArray::fromStdString(format));
    writer.setQuality(quality);
    if (!writer.write(StraightImage())) {
        throw Exception("Unable to encode the image as " + format + ": " +
                        writer.errorString().toStdString());
    }
    stream.WriteBuffer(buffer.data().constData(), buffer.data().size());
}

} // namespace quorvane
