#include "platform/dx/bitmap.h"

#include <cstdio>
#include <cstring>
#include <memory>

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

void TdxBitmap::SetSize(int width, int height) {
    if (width < 0 || height < 0) {
        throw EdxBitmapError(FormatMessage(FormatMessage("Invalid bitmap size %d x %d", width),
                                           static_cast<long long>(height)));
    }
    if (width == width_ && height == height_) {
        return;
    }
    bits_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    width_ = width;
    height_ = height;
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
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_file(file.get(), &width, &height, &channels, 4), &stbi_image_free);
    if (!pixels) {
        throw EdxBitmapError(FormatMessage(
            FormatMessage("Cannot read the image \"%s\": %s", fileName), stbi_failure_reason()));
    }
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    bits_.assign(pixels.get(), pixels.get() + size);
    width_ = width;
    height_ = height;
    Changed();
}

} // namespace quorvane
