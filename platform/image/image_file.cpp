#include "platform/image/image_file.h"

#include "platform/byte_order.h"
#include "platform/file_descriptor.h"
#include "platform/image/buffered_file.h"
#include "platform/image/costly_content.h"
#include "platform/image/file_holes.h"
#include "platform/image/file_identity.h"
#include "platform/image/image_signature.h"
#include "platform/image/plain_tga.h"
#include "platform/image/png_header.h"
#include "platform/image/png_text.h"
#include "platform/image/qt_image.h"
#include "platform/image/spliced_file.h"
#include "platform/image/stb_tga.h"
#include "platform/image/tga_header.h"
#include "platform/image/webp_chunks.h"
#include "platform/image/webp_image_file.h"

#include <QByteArrayView>
#include <QSize>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <utility>
#include <vector>

namespace quorvane {

// How a file's content says it is decoded, as the header pass found it.
struct ImageFilePlan {
    enum class Reader { kQt, kPlainTga, kStbTga };

    FileIdentity identity;
    Reader reader = Reader::kQt;
    QByteArray format; // of Qt's reader
    TgaHeader tga;
    // The bytes at the start of the file that its image can need: all that is read of it.
    int64_t readBytes = 0;
    // What Qt's reader reads of those: all of them, or a PNG file's without its text chunks.
    std::vector<FilePart> parts;
    // For a WebP file, what Qt's reader reads instead: the bytes its image needs.
    std::optional<WebpImageBytes> webp;
    // The image the decoder makes; invalid when its header does not tell.
    QSize size;
    WalkVerdict verdict; // of the walk over the file's structure
    int64_t dataBytes = 0;

    // What decoding it costs, or -1 when the size is not told.
    int64_t CostBytes() const {
        return size.isValid() ? DecodeCostBytes(int64_t{size.width()} * size.height() * 4, verdict)
                              : -1;
    }
};

namespace {

// What errno says, as text.
std::string SystemError() {
    return std::generic_category().message(errno);
}

// A plan for the file, or the reason it is not decoded.
struct Choice {
    std::shared_ptr<ImageFilePlan> plan;
    std::string failure;
    int64_t fileBytes = 0;
};

Choice Refused(std::string reason, int64_t fileBytes = 0) {
    Choice choice;
    choice.failure = std::move(reason);
    choice.fileBytes = fileBytes;
    return choice;
}

// The format of the Qt reader that recognises the file's content, or empty for none.
QByteArray RecognisedByQt(int fd, int64_t fileBytes) {
    SplicedFile file(fd, {{0, fileBytes}});
    return QtImageFormatOf(file);
}

// The size of the image of a file in the format, as its own header tells it (a PNG's, a GIF's
// screen) or else the header Qt's reader reads; invalid when neither tells.
QSize HeaderSize(int fd, const QByteArray& format, int64_t fileBytes) {
    BufferedFile file(fd, fileBytes);
    const auto size = [](int64_t width, int64_t height) {
        return TextureSizeAllowed(width, height)
                   ? QSize(static_cast<int>(width), static_cast<int>(height))
                   : QSize(0, 0); // beyond the limits: told, and refused as such
    };
    if (format == "png") {
        if (const std::optional<PngHeader> header = ReadPngHeader(file)) {
            return size(header->width, header->height);
        }
        return {};
    }
    if (format == "webp") {
        return {}; // the walk over the file tells it, as Qt's reader would not for every file
    }
    if (format == "gif") {
        uint8_t screen[4];
        if (file.Read(6, screen, sizeof screen) && LoadU16LE(screen) > 0 &&
            LoadU16LE(screen + 2) > 0) {
            return size(LoadU16LE(screen), LoadU16LE(screen + 2));
        }
    }
    SplicedFile device(fd, {{0, fileBytes}});
    return QtImageSize(device, format);
}

// The plan for a TGA file of the header.
Choice ChooseTga(Choice choice, int fd, const struct stat& info, const TgaHeader& tga) {
    ImageFilePlan& plan = *choice.plan;
    if (!tga.FitsFileOf(choice.fileBytes)) {
        return Refused("more pixels than the file holds", choice.fileBytes);
    }
    if (!TextureSizeAllowed(tga.width, tga.height)) {
        return Refused(TooLargeImage().failure, choice.fileBytes);
    }
    plan.reader = tga.IsPlain() ? ImageFilePlan::Reader::kPlainTga : ImageFilePlan::Reader::kStbTga;
    plan.tga = tga;
    plan.size = QSize(tga.width, tga.height);
    plan.readBytes = std::min(choice.fileBytes, tga.MostBytesRead());
    // stb_image holds the file's bytes and the image at the file's depth beside the texture; our
    // own reader reads the rows into the texture itself.
    if (plan.reader == ImageFilePlan::Reader::kStbTga) {
        plan.verdict.peakBytes = plan.readBytes + tga.PixelCount() * 4;
    }
    plan.dataBytes = DataBytes(fd, info, plan.readBytes);
    return choice;
}

// Tells the file's format by its content, and refuses what would cost more to decode than the
// file is worth.
Choice Choose(int fd, const struct stat& info) {
    if (!S_ISREG(info.st_mode)) {
        return Refused("not a regular file");
    }
    Choice choice;
    choice.fileBytes = info.st_size;
    if (choice.fileBytes > kMaxTextureFileBytes) {
        return Refused("larger than any texture file", choice.fileBytes);
    }
    const int64_t dataBytes = DataBytes(fd, info, choice.fileBytes);
    if (choice.fileBytes - dataBytes > dataBytes) {
        return Refused("mostly a hole", choice.fileBytes);
    }
    choice.plan = std::make_shared<ImageFilePlan>();
    ImageFilePlan& plan = *choice.plan;
    plan.identity = IdentityOf(info);
    uint8_t head[TgaHeader::kSize] = {};
    const size_t headBytes = ReadAt(fd, 0, head, sizeof head);
    const QByteArrayView start(head, static_cast<qsizetype>(headBytes));
    if (const char* format =
            ImageFormatOf(start.first(std::min<qsizetype>(headBytes, kSignatureBytes)))) {
        plan.format = format;
    } else if (const std::optional<TgaHeader> tga =
                   headBytes == TgaHeader::kSize ? ParseTgaHeader(head) : std::nullopt) {
        return ChooseTga(std::move(choice), fd, info, *tga);
    } else {
        // TGA files have been told apart before; what Qt's TGA reader would take here is not one.
        plan.format = RecognisedByQt(fd, choice.fileBytes);
        if (plan.format.isEmpty() || plan.format == "tga") {
            return Refused("unknown image type", choice.fileBytes);
        }
    }
    plan.size = HeaderSize(fd, plan.format, choice.fileBytes);
    if (plan.size.isValid() && !TextureSizeAllowed(plan.size.width(), plan.size.height())) {
        return Refused(TooLargeImage().failure, choice.fileBytes);
    }
    plan.readBytes = plan.size.isValid()
                         ? std::min(choice.fileBytes, MostFileBytesOf(int64_t{plan.size.width()} *
                                                                      plan.size.height()))
                         : choice.fileBytes;
    BufferedFile file(fd, plan.readBytes);
    plan.verdict = CostlyContent(plan.format, file);
    if (!plan.verdict.refusal.empty()) {
        return Refused(std::move(plan.verdict.refusal), choice.fileBytes);
    }
    if (plan.verdict.width > 0 && plan.verdict.height > 0) {
        if (!TextureSizeAllowed(plan.verdict.width, plan.verdict.height)) {
            return Refused(TooLargeImage().failure, choice.fileBytes);
        }
        plan.size =
            QSize(static_cast<int>(plan.verdict.width), static_cast<int>(plan.verdict.height));
    }
    std::optional<std::vector<FilePart>> parts;
    if (plan.format == "png") {
        parts = PngPartsWithoutText(file);
    }
    if (plan.format == "webp") {
        plan.webp = WebpImagePart(file);
    }
    plan.parts = parts ? std::move(*parts) : std::vector<FilePart>{{0, plan.readBytes}};
    plan.dataBytes =
        plan.readBytes == choice.fileBytes ? dataBytes : DataBytes(fd, info, plan.readBytes);
    return choice;
}

// Choose for the file fstat tells of.
Choice Choose(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return Refused(SystemError());
    }
    return Choose(fd, info);
}

// The decode the plan says, held to mostBytes.
DecodedImage Decode(int fd, const ImageFilePlan& plan, int64_t mostBytes) {
    const int64_t cost = plan.CostBytes();
    if (cost > mostBytes) {
        return TooLargeImage();
    }
    DecodedImage image;
    switch (plan.reader) {
    case ImageFilePlan::Reader::kQt:
        if (plan.webp) {
            WebpImageFile device(fd, *plan.webp);
            image = ReadQtImage(device, plan.format);
        } else {
            SplicedFile device(fd, plan.parts);
            image = ReadQtImage(device, plan.format);
        }
        break;
    case ImageFilePlan::Reader::kPlainTga:
        image = ReadPlainTga(fd, plan.tga);
        break;
    case ImageFilePlan::Reader::kStbTga:
        image = ReadStbTga(fd, plan.readBytes, plan.tga);
        break;
    }
    // A decoder that made another image than its header told is held to what it made.
    if (image.bits && QSize(image.width, image.height) != plan.size &&
        DecodeCostBytes(int64_t{image.width} * image.height * 4, plan.verdict) > mostBytes) {
        return TooLargeImage();
    }
    return image;
}

} // namespace

int OpenImageFile(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

ImageFileHeader ReadImageFileHeader(int fd, const struct stat* info) {
    Choice choice = info ? Choose(fd, *info) : Choose(fd);
    ImageFileHeader header;
    header.fileBytes = choice.fileBytes;
    if (!choice.failure.empty()) {
        header.failure = std::move(choice.failure);
        return header;
    }
    header.costBytes = choice.plan->CostBytes();
    header.peakBytes = choice.plan->verdict.peakBytes;
    header.dataBytes = choice.plan->dataBytes;
    header.plan = std::move(choice.plan);
    return header;
}

DecodedImage DecodeImageFile(int fd, int64_t mostBytes, const ImageFileHeader* header) {
    if (header && header->plan && IdentityOf(fd) == header->plan->identity) {
        return Decode(fd, *header->plan, mostBytes);
    }
    const Choice choice = Choose(fd);
    if (!choice.failure.empty()) {
        return DecodeFailure(choice.failure);
    }
    return Decode(fd, *choice.plan, mostBytes);
}

} // namespace quorvane
