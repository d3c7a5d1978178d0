#include "platform/dx/image_file.h"

#include "platform/dx/image_signature.h"
#include "platform/dx/plain_tga.h"
#include "platform/dx/qt_image.h"
#include "platform/dx/stb_tga.h"
#include "platform/dx/texture_limits.h"
#include "platform/dx/tga_header.h"
#include "platform/file_descriptor.h"

#include <QByteArrayView>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quorvane {

namespace {

// A stream longer than this is not an image within the texture limits, whatever its format:
// even an uncompressed TGA holds no more than a packet byte beside each pixel.
constexpr int64_t kMaxStreamBytes = kMaxTextureBytes + kMaxTextureBytes / 4;

// What errno says, as text.
std::string SystemError() {
    return std::generic_category().message(errno);
}

// Copies the rest of the stream fd into the file memory; returns why it could not, or nothing
// when it could. A stream longer than kMaxStreamBytes is refused.
std::string Spool(int fd, int memory) {
    char buffer[1 << 16];
    int64_t total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return SystemError();
        }
        if (n == 0) {
            return {};
        }
        total += n;
        if (total > kMaxStreamBytes) {
            return TooLargeImage().failure;
        }
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::write(memory, buffer + written, static_cast<size_t>(n - written));
            if (w < 0 && errno == EINTR) {
                continue;
            }
            if (w <= 0) {
                return SystemError();
            }
            written += w;
        }
    }
}

// Decodes with Qt's reader of format, or of the format Qt's readers recognise when none is given.
DecodedImage DecodeWithQt(int fd, const char* format) {
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        return DecodeFailure(file.errorString().toStdString());
    }
    if (format) {
        return ReadQtImage(file, format);
    }
    // TGA files have been told apart before; what Qt's TGA reader would take here is not one.
    const QByteArray recognised = QtImageFormatOf(file);
    if (recognised.isEmpty() || recognised == "tga") {
        return DecodeFailure("unknown image type");
    }
    return ReadQtImage(file, recognised);
}

DecodedImage DecodeRegularFile(int fd, int64_t fileBytes) {
    uint8_t head[TgaHeader::kSize] = {};
    const size_t headBytes = ReadAt(fd, 0, head, sizeof head);
    const QByteArrayView start(head, static_cast<qsizetype>(headBytes));
    if (const char* format =
            ImageFormatOf(start.first(std::min<qsizetype>(headBytes, kSignatureBytes)))) {
        return DecodeWithQt(fd, format);
    }
    if (headBytes == TgaHeader::kSize) {
        if (const std::optional<TgaHeader> tga = ParseTgaHeader(head)) {
            if (!tga->FitsFileOf(fileBytes)) {
                return DecodeFailure("more pixels than the file holds");
            }
            if (!TextureSizeAllowed(tga->width, tga->height)) {
                return TooLargeImage();
            }
            return tga->IsPlain() ? ReadPlainTga(fd, *tga) : ReadStbTga(fd, fileBytes, *tga);
        }
    }
    return DecodeWithQt(fd, nullptr);
}

} // namespace

DecodedImage DecodeImageFile(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return DecodeFailure(SystemError());
    }
    if (S_ISREG(info.st_mode)) {
        return DecodeRegularFile(fd, info.st_size);
    }
    // Anything else, a pipe say, is read whole into an anonymous file in memory first.
    const FileDescriptor memory(::memfd_create("texture", MFD_CLOEXEC));
    if (!memory.IsOpen()) {
        return DecodeFailure(SystemError());
    }
    if (const std::string failure = Spool(fd, memory.Get()); !failure.empty()) {
        return DecodeFailure(failure);
    }
    struct stat spooledInfo {};
    if (::fstat(memory.Get(), &spooledInfo) != 0 || ::lseek(memory.Get(), 0, SEEK_SET) != 0) {
        return DecodeFailure(SystemError());
    }
    return DecodeRegularFile(memory.Get(), spooledInfo.st_size);
}

} // namespace quorvane
