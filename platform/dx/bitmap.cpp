#include "platform/dx/bitmap.h"

#include "platform/dx/plain_tga.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// Images larger than this on a side are refused instead of allocated.
#define STBI_MAX_DIMENSIONS (1 << 14)
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace quorvane {

namespace {

// Image files up to this size are read whole and decoded in memory; larger ones are streamed.
constexpr off_t kWholeFileLimit = 64 << 20;

// An open file, closed with this.
struct FileDescriptor {
    explicit FileDescriptor(int descriptor) : fd(descriptor) {}
    ~FileDescriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    const int fd;
};

// Reads up to count bytes from the start of the file; fewer at its end or on an error.
size_t ReadAt(int fd, uint8_t* buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, buffer + done, count - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    return done;
}

} // namespace

TdxBitmap::TdxBitmap() = default;

TdxBitmap::TdxBitmap(int width, int height) {
    SetSize(width, height);
}

TdxBitmap::~TdxBitmap() = default;

size_t TdxBitmap::ByteCount() const {
    return static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4;
}

void TdxBitmap::SetSize(int width, int height) {
    if (width < 0 || height < 0) {
        throw EdxBitmapError(FormatMessage(FormatMessage("Invalid bitmap size %d x %d", width),
                                           static_cast<long long>(height)));
    }
    if (width == width_ && height == height_) {
        return;
    }
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    std::shared_ptr<uint8_t> bits;
    if (bytes > 0) {
        bits.reset(static_cast<uint8_t*>(std::calloc(bytes, 1)), &std::free);
        if (!bits) {
            throw std::bad_alloc();
        }
    }
    bits_ = std::move(bits);
    width_ = width;
    height_ = height;
    Changed();
}

uint8_t* TdxBitmap::Bits() {
    if (bits_.use_count() > 1) {
        std::shared_ptr<uint8_t> own(static_cast<uint8_t*>(std::malloc(ByteCount())), &std::free);
        if (!own) {
            throw std::bad_alloc();
        }
        std::memcpy(own.get(), bits_.get(), ByteCount());
        bits_ = std::move(own);
    }
    return bits_.get();
}

void TdxBitmap::Assign(const TdxBitmap& source) {
    bits_ = source.bits_;
    width_ = source.width_;
    height_ = source.height_;
    Changed();
}

void TdxBitmap::LoadFromFile(const std::string& fileName) {
    const FileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.fd < 0) {
        throw EdxBitmapError(FormatMessage("Unable to open file \"%s\"", fileName));
    }
    struct stat info {};
    const bool regular = ::fstat(file.fd, &info) == 0 && S_ISREG(info.st_mode);
    int width = 0;
    int height = 0;
    std::shared_ptr<uint8_t> bits;
    if (std::optional<TgaPixels> tga;
        regular && (tga = ReadPlainTga(file.fd, STBI_MAX_DIMENSIONS))) {
        bits = std::shared_ptr<uint8_t>(tga->bits.release(), &std::free);
        width = tga->width;
        height = tga->height;
    } else {
        int channels = 0;
        stbi_uc* pixels = nullptr;
        if (regular && info.st_size <= kWholeFileLimit) {
            // The whole file in one read, decoded in memory.
            const size_t size = static_cast<size_t>(info.st_size);
            const std::unique_ptr<stbi_uc, decltype(&std::free)> bytes(
                static_cast<stbi_uc*>(std::malloc(size > 0 ? size : 1)), &std::free);
            if (!bytes) {
                throw std::bad_alloc();
            }
            const size_t read = ReadAt(file.fd, bytes.get(), size);
            pixels = stbi_load_from_memory(bytes.get(), static_cast<int>(read), &width, &height,
                                           &channels, 4);
        } else {
            const std::unique_ptr<FILE, int (*)(FILE*)> stream(std::fopen(fileName.c_str(), "rb"),
                                                               &std::fclose);
            if (!stream) {
                throw EdxBitmapError(FormatMessage("Unable to open file \"%s\"", fileName));
            }
            pixels = stbi_load_from_file(stream.get(), &width, &height, &channels, 4);
        }
        if (!pixels) {
            throw EdxBitmapError(
                FormatMessage(FormatMessage("Cannot read the image \"%s\": %s", fileName),
                              stbi_failure_reason()));
        }
        // The decoder's buffer becomes the pixels as it is.
        bits = std::shared_ptr<uint8_t>(pixels, &stbi_image_free);
    }
    bits_ = std::move(bits);
    width_ = width;
    height_ = height;
    Changed();
}

} // namespace quorvane
