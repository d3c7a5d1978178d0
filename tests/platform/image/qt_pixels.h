#pragma once

// The image Qt's own reader makes of a file, for the tests that a texture loaded from the file
// holds the same: its size and its pixels as straight RGBA, top row first; and files as Qt's own
// writer writes them.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace quorvane::test {

struct QtPixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// What Qt's reader, told the format by the content, makes of the file at path; 0 x 0 and no
// pixels where it reads nothing.
inline QtPixels ReadWithQt(const std::string& path) {
    QImageReader reader(QString::fromStdString(path));
    reader.setAutoTransform(false);
    const QImage image = reader.read().convertToFormat(QImage::Format_RGBA8888);
    QtPixels pixels;
    if (image.isNull()) {
        return pixels;
    }
    pixels.width = image.width();
    pixels.height = image.height();
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        pixels.rgba.insert(pixels.rgba.end(), row, row + size_t(image.width()) * 4);
    }
    return pixels;
}

// An image of width x height pixels of one colour, in the format, as Qt's writer writes it at the
// quality (-1 the writer's own).
inline std::string QtWritten(int width, int height, const char* format,
                             QRgb colour = qRgb(200, 100, 50), int quality = -1) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes.toStdString();
}

} // namespace quorvane::test
