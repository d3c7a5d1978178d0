/*
 * Serves the bytes of a WebP file's image to Qt's reader as a random-access device. A read at any
 * position takes bytes below 12 from the stored RIFF header, bytes up to fileEnd from the
 * descriptor at the same offset, and zeros from there up to size.
 */
#include "platform/image/webp_image_file.h"

#include "platform/file_descriptor.h"

#include <algorithm>
#include <cstring>

namespace quorvane {

WebpImageFile::WebpImageFile(int fd, const WebpImageBytes& bytes) : fd_(fd), bytes_(bytes) {
    open(QIODevice::ReadOnly);
}

qint64 WebpImageFile::readData(char* data, qint64 maxSize) {
    const int64_t at = pos();
    const int64_t count = std::min<int64_t>(maxSize, bytes_.size - at);
    if (count <= 0) {
        return 0;
    }
    for (int64_t i = at; i < std::min(WebpImageBytes::kHeadBytes, at + count); ++i) {
        data[i - at] = static_cast<char>(bytes_.head[static_cast<size_t>(i)]);
    }
    int64_t done = std::max<int64_t>(0, std::min(WebpImageBytes::kHeadBytes, at + count) - at);
    // For example, with fileEnd 19 and size 20, a read of 5 at 15 copies no header bytes, reads
    // file offsets 15 to 18 and zeroes the last byte.
    const int64_t fromFile = std::min(at + count, bytes_.fileEnd) - (at + done);
    if (fromFile > 0) {
        const size_t got =
            ReadAt(fd_, static_cast<off_t>(at + done), data + done, static_cast<size_t>(fromFile));
        done += static_cast<int64_t>(got);
        if (got < static_cast<size_t>(fromFile)) {
            return done; // the file changed under the walk
        }
    }
    // The padding byte the file may end without.
    std::memset(data + done, 0, static_cast<size_t>(count - done));
    return count;
}

} // namespace quorvane
