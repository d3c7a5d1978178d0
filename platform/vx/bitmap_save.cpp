#include "platform/streams.h"
#include "platform/vx/bitmap.h"
#include "platform/vx/jp2_image.h"

#include <QBuffer>
#include <QImageWriter>

namespace quorvane {

namespace {

// The file name's extension from its last "." on, lower-cased; empty when it has no dot.
std::string LowerExtension(const std::string& fileName) {
    const size_t slash = fileName.find_last_of('/');
    const size_t dot = fileName.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    std::string extension = fileName.substr(dot);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return extension;
}

// The image writer's name for the format of an extension, or nullptr.
const char* WriterFormat(const std::string& extension) {
    if (extension == ".png") {
        return "png";
    }
    if (extension == ".jpg" || extension == ".jpeg") {
        return "jpeg";
    }
    if (extension == ".bmp") {
        return "bmp";
    }
    if (extension == ".tif" || extension == ".tiff") {
        return "tiff";
    }
    return nullptr;
}

std::vector<uint8_t> EncodeWithWriter(const QImage& straight, const char* format) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(straight)) {
        throw Exception(writer.errorString().toStdString());
    }
    const QByteArray& bytes = buffer.data();
    return std::vector<uint8_t>(bytes.constBegin(), bytes.constEnd());
}

} // namespace

void TvxBitmap::SaveToFile(const std::string& fileName, const std::string& /*params*/) const {
    const std::string extension = LowerExtension(fileName);
    const char* format = WriterFormat(extension);
    if (!format && extension != ".jp2") {
        throw EImageSaveError(
            FormatMessage("Unable to save \"%s\": the image type is not supported.", fileName));
    }
    // Everything is encoded before the file is opened.
    std::vector<uint8_t> bytes;
    try {
        const QImage straight = StraightImage();
        bytes = format ? EncodeWithWriter(straight, format) : EncodeJp2Image(straight);
    } catch (const Exception& e) {
        throw EImageSaveError(FormatMessage("Unable to save \"%s\": ", fileName) + e.Message() +
                              ".");
    }
    WriteWholeFile(fileName, bytes.data(), static_cast<int64_t>(bytes.size()));
}

} // namespace quorvane
