#include "platform/streams.h"
#include "platform/text.h"
#include "platform/vx/bitmap.h"
#include "platform/vx/image_bytes.h"
#include "platform/vx/jp2_image.h"

namespace quorvane {

namespace {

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

// The error of a save of fileName that failed for reason.
EImageSaveError SaveError(const std::string& fileName, const std::string& reason) {
    return EImageSaveError(FormatMessage("Unable to save \"%s\": ", fileName) + reason + ".");
}

} // namespace

void TvxBitmap::SaveToFile(const std::string& fileName, const std::string& /*params*/) const {
    const std::string extension = LowerExtension(fileName);
    const char* format = WriterFormat(extension);
    if (!format && extension != ".jp2") {
        throw SaveError(fileName, "the image type is not supported");
    }
    // Everything is encoded before the file is opened.
    std::vector<uint8_t> bytes;
    try {
        const QImage straight = StraightImage();
        bytes = format ? EncodeImage(straight, format) : EncodeJp2Image(straight);
    } catch (const Exception& e) {
        throw SaveError(fileName, e.Message());
    }
    WriteWholeFile(fileName, bytes.data(), static_cast<int64_t>(bytes.size()));
}

} // namespace quorvane
