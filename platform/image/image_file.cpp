#include "platform/image/image_file.h"

#include "platform/file_descriptor.h"
#include "platform/image/buffered_file.h"
#include "platform/image/costly_content.h"
#include "platform/image/image_signature.h"
#include "platform/image/plain_tga.h"
#include "platform/image/png_text.h"
#include "platform/image/qt_image.h"
#include "platform/image/spliced_file.h"
#include "platform/image/stb_tga.h"
#include "platform/image/tga_header.h"
#include "platform/image/webp_image_file.h"

#include <QByteArrayView>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <system_error>

namespace quorvane {

namespace {

// What errno says, as text.
std::string SystemError() {
    return std::generic_category().message(errno);
}

// How a file's content says it is decoded, or why it is not.
struct Choice {
    enum class Reader { kQt, kPlainTga, kStbTga };
    Reader reader = Reader::kQt;
    QByteArray format; // of Qt's reader
    TgaHeader tga;
    int64_t fileBytes = 0;
    std::string failure;
    WalkVerdict verdict; // of the walk over the file's structure
};

Choice Refused(std::string reason, int64_t fileBytes = 0) {
    Choice choice;
    choice.failure = std::move(reason);
    choice.fileBytes = fileBytes;
    return choice;
}

// The format of the Qt reader that recognises the file's content, or empty for none.
QByteArray RecognisedByQt(int fd) {
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        return {};
    }
    return QtImageFormatOf(file);
}

// Tells the file's format by its content, and refuses what would cost more to decode than the
// file is worth.
Choice Choose(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return Refused(SystemError());
    }
    if (!S_ISREG(info.st_mode)) {
        return Refused("not a regular file");
    }
    Choice choice;
    choice.fileBytes = info.st_size;
    uint8_t head[TgaHeader::kSize] = {};
    const size_t headBytes = ReadAt(fd, 0, head, sizeof head);
    const QByteArrayView start(head, static_cast<qsizetype>(headBytes));
    if (const char* format =
            ImageFormatOf(start.first(std::min<qsizetype>(headBytes, kSignatureBytes)))) {
        choice.format = format;
    } else if (const std::optional<TgaHeader> tga =
                   headBytes == TgaHeader::kSize ? ParseTgaHeader(head) : std::nullopt) {
        if (!tga->FitsFileOf(choice.fileBytes)) {
            return Refused("more pixels than the file holds", choice.fileBytes);
        }
        if (!TextureSizeAllowed(tga->width, tga->height)) {
            return Refused(TooLargeImage().failure, choice.fileBytes);
        }
        choice.reader = tga->IsPlain() ? Choice::Reader::kPlainTga : Choice::Reader::kStbTga;
        choice.tga = *tga;
        return choice;
    } else {
        // TGA files have been told apart before; what Qt's TGA reader would take here is not one.
        choice.format = RecognisedByQt(fd);
        if (choice.format.isEmpty() || choice.format == "tga") {
            return Refused("unknown image type", choice.fileBytes);
        }
    }
    BufferedFile file(fd, choice.fileBytes);
    choice.verdict = CostlyContent(choice.format, file);
    if (!choice.verdict.refusal.empty()) {
        return Refused(std::move(choice.verdict.refusal), choice.fileBytes);
    }
    return choice;
}

// The device Qt's reader reads the file through: the file itself, for a PNG file with text the
// file without its text chunks, for a WebP file the bytes its image needs. Null when the file
// cannot be opened as a device.
std::unique_ptr<QIODevice> QtDevice(int fd, const Choice& choice) {
    if (choice.format == "png") {
        BufferedFile file(fd, choice.fileBytes);
        if (std::optional<std::vector<FilePart>> parts = PngPartsWithoutText(file)) {
            return std::make_unique<SplicedFile>(fd, std::move(*parts));
        }
    }
    if (choice.format == "webp") {
        BufferedFile file(fd, choice.fileBytes);
        if (const std::optional<WebpImageBytes> bytes = WebpImagePart(file)) {
            return std::make_unique<WebpImageFile>(fd, *bytes);
        }
    }
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle) || !file->seek(0)) {
        return nullptr;
    }
    return file;
}

// The size of the image Qt's reader makes of the file, as the walk over it or else the reader's
// header tells it; invalid when neither tells.
QSize QtDecodedSize(QIODevice& device, const Choice& choice) {
    if (choice.verdict.width > 0 && choice.verdict.height > 0) {
        return {static_cast<int>(std::min<int64_t>(choice.verdict.width, INT_MAX)),
                static_cast<int>(std::min<int64_t>(choice.verdict.height, INT_MAX))};
    }
    return QtImageSize(device, choice.format);
}

} // namespace

int OpenImageFile(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

ImageFileHeader ReadImageFileHeader(int fd) {
    const Choice choice = Choose(fd);
    ImageFileHeader header;
    header.fileBytes = choice.fileBytes;
    if (!choice.failure.empty()) {
        header.failure = choice.failure;
    } else if (choice.reader != Choice::Reader::kQt) {
        header.costBytes = DecodeCostBytes(choice.tga.PixelCount() * 4, choice.verdict);
    } else if (const std::unique_ptr<QIODevice> device = QtDevice(fd, choice); !device) {
        header.failure = SystemError();
    } else if (const QSize size = QtDecodedSize(*device, choice); size.isValid()) {
        if (!TextureSizeAllowed(size.width(), size.height())) {
            header.failure = TooLargeImage().failure;
        } else {
            header.costBytes =
                DecodeCostBytes(int64_t{size.width()} * size.height() * 4, choice.verdict);
        }
    }
    return header;
}

DecodedImage DecodeImageFile(int fd, int64_t mostBytes) {
    const Choice choice = Choose(fd);
    if (!choice.failure.empty()) {
        return DecodeFailure(choice.failure);
    }
    if (choice.reader == Choice::Reader::kQt) {
        const std::unique_ptr<QIODevice> device = QtDevice(fd, choice);
        if (!device) {
            return DecodeFailure(SystemError());
        }
        if (const QSize size = QtDecodedSize(*device, choice);
            size.isValid() && DecodeCostBytes(int64_t{size.width()} * size.height() * 4,
                                              choice.verdict) > mostBytes) {
            return TooLargeImage();
        }
        if (!device->seek(0)) {
            return DecodeFailure(SystemError());
        }
        return ReadQtImage(*device, choice.format, mostBytes);
    }
    if (DecodeCostBytes(choice.tga.PixelCount() * 4, choice.verdict) > mostBytes) {
        return TooLargeImage();
    }
    return choice.reader == Choice::Reader::kPlainTga
               ? ReadPlainTga(fd, choice.tga)
               : ReadStbTga(fd, choice.fileBytes, choice.tga);
}

} // namespace quorvane
