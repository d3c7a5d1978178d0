#include "platform/dx/bitmap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

// Images larger than this on a side are refused instead of allocated.
#define STBI_MAX_DIMENSIONS (1 << 14)
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace quorvane {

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
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(fileName.c_str(), "rb"), &std::fclose);
    if (!file) {
        throw EdxBitmapError(FormatMessage("Unable to open file \"%s\"", fileName));
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_file(file.get(), &width, &height, &channels, 4);
    if (!pixels) {
        throw EdxBitmapError(FormatMessage(
            FormatMessage("Cannot read the image \"%s\": %s", fileName), stbi_failure_reason()));
    }
    // The decoder's buffer becomes the pixels as it is.
    bits_ = std::shared_ptr<uint8_t>(pixels, &stbi_image_free);
    width_ = width;
    height_ = height;
    Changed();
}

} // namespace quorvane
