#include "platform/image/stb_tga.h"

#include "platform/file_descriptor.h"
#include "platform/image/texture_limits.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

// TGA alone: the other formats go to Qt's readers. Every buffer starts zeroed, so that pixels a
// file cut short does not supply are zero, never what the memory held before.
#define STBI_ONLY_TGA
#define STBI_MAX_DIMENSIONS quorvane::kMaxTextureSide
#define STBI_MALLOC(size) std::calloc(1, size)
#define STBI_REALLOC(pointer, size) std::realloc(pointer, size)
#define STBI_FREE(pointer) std::free(pointer)
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace quorvane {

DecodedImage ReadStbTga(int fd, int64_t fileBytes, const TgaHeader& header) {
    const size_t wanted = static_cast<size_t>(std::min(fileBytes, header.MostBytesRead()));
    const std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[wanted]);
    if (!bytes) {
        return OutOfMemory();
    }
    const size_t got = ReadAt(fd, 0, bytes.get(), wanted);
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(bytes.get(), static_cast<int>(got), &width, &height, &channels, 4);
    if (!pixels) {
        return DecodeFailure(stbi_failure_reason());
    }
    // The decoder's buffer becomes the pixels as it is.
    DecodedImage image;
    image.bits = std::shared_ptr<uint8_t>(pixels, &stbi_image_free);
    image.width = width;
    image.height = height;
    return image;
}

} // namespace quorvane
