/*
 * Keeps a bitmap's pixels in a reference-counted buffer that Assign shares and Bits() copies once
 * it is shared. The render cache slot is shared the same way: Assign hands over the source's slot,
 * while Changed and the copy in Bits() let go of it. SetSize and LoadFromFile put in new pixels
 * and go through Changed, so the revision grows.
 */
#include "platform/dx/bitmap.h"

#include "platform/file_descriptor.h"
#include "platform/image/image_file.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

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
    // Four bytes a pixel, so 3 x 2 asks for 24 bytes; a zero width or height leaves the pixels
    // null.
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    std::shared_ptr<uint8_t> bits;
    if (bytes > 0) {
        // calloc gives the all-zero pixels the header promises, and free is its matching deleter.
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
    // Only a buffer that another bitmap also holds is copied; a sole owner writes in place.
    // Resetting cache_ leaves the shared cache to the others.
    if (bits_.use_count() > 1) {
        std::shared_ptr<uint8_t> own(static_cast<uint8_t*>(std::malloc(ByteCount())), &std::free);
        if (!own) {
            throw std::bad_alloc();
        }
        std::memcpy(own.get(), bits_.get(), ByteCount());
        bits_ = std::move(own);
        cache_.reset();
    }
    return bits_.get();
}

void TdxBitmap::Assign(const TdxBitmap& source) {
    bits_ = source.bits_;
    width_ = source.width_;
    height_ = source.height_;
    Changed();
    // The pixels' render cache goes with them, so that it is shared even before the first draw.
    if (!source.cache_) {
        source.cache_ = std::make_shared<std::unique_ptr<RenderCache>>();
    }
    cache_ = source.cache_;
}

void TdxBitmap::SetCache(std::unique_ptr<RenderCache> cache) const {
    if (!cache_) {
        cache_ = std::make_shared<std::unique_ptr<RenderCache>>();
    }
    *cache_ = std::move(cache);
}

void TdxBitmap::LoadFromFile(const std::string& fileName, int64_t mostBytes,
                             const ImageFileHeader* header) {
    const FileDescriptor file(OpenImageFile(fileName));
    if (!file.IsOpen()) {
        throw EdxBitmapError(FormatMessage("Unable to open file \"%s\"", fileName));
    }
    DecodedImage image = DecodeImageFile(file.Get(), mostBytes, header);
    if (!image.bits) {
        throw EdxBitmapError(FormatMessage(
            FormatMessage("Cannot read the image \"%s\": %s", fileName), image.failure));
    }
    // The fields change only after a successful decode, so any error leaves the old pixels and
    // size.
    bits_ = std::move(image.bits);
    width_ = image.width;
    height_ = image.height;
    Changed();
}

} // namespace quorvane
