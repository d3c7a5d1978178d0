#include "platform/dx/stb_tga.h"

#include <QFile>
#include <cstdlib>

// TGA alone: the other formats go to Qt's readers. Images larger than this on a side are refused
// instead of allocated. Every buffer starts zeroed, so that pixels a file cut short does not
// supply are zero, never what the memory held before.
#define STBI_ONLY_TGA
#define STBI_MAX_DIMENSIONS (1 << 14)
#define STBI_MALLOC(size) std::calloc(1, size)
#define STBI_REALLOC(pointer, size) std::realloc(pointer, size)
#define STBI_FREE(pointer) std::free(pointer)
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace quorvane {

namespace {

// Files up to this size are read whole and decoded in memory; larger ones are streamed.
constexpr qint64 kWholeFileLimit = 64 << 20;

// stb_image's reading callbacks over a QFile. A read gives all the bytes asked for unless the
// file ends first (stb_image takes a short count for the end, and a pipe may give fewer bytes a
// call); a read error counts as the end of the file.
int ReadSome(void* user, char* data, int size) {
    QFile& file = *static_cast<QFile*>(user);
    int done = 0;
    while (done < size) {
        const qint64 n = file.read(data + done, size - done);
        if (n <= 0) {
            break;
        }
        done += static_cast<int>(n);
    }
    return done;
}
void Skip(void* user, int count) {
    static_cast<QFile*>(user)->skip(count);
}
int AtEnd(void* user) {
    return static_cast<QFile*>(user)->atEnd() ? 1 : 0;
}

} // namespace

DecodedImage ReadStbTga(QFile& file) {
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = nullptr;
    if (!file.isSequential() && file.size() - file.pos() <= kWholeFileLimit) {
        const QByteArray bytes = file.read(file.size() - file.pos());
        pixels =
            stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.constData()),
                                  static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    } else {
        const stbi_io_callbacks callbacks = {&ReadSome, &Skip, &AtEnd};
        pixels = stbi_load_from_callbacks(&callbacks, &file, &width, &height, &channels, 4);
    }
    DecodedImage image;
    if (!pixels) {
        image.failure = stbi_failure_reason();
        return image;
    }
    // The decoder's buffer becomes the pixels as it is.
    image.bits = std::shared_ptr<uint8_t>(pixels, &stbi_image_free);
    image.width = width;
    image.height = height;
    return image;
}

} // namespace quorvane
