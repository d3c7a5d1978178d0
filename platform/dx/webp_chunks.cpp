/*
 * Refuses no WEBP file: WebpRefusal returns an empty reason whatever the file holds.
 */
#include "platform/dx/webp_chunks.h"

#include "platform/dx/buffered_file.h"

namespace quorvane {

std::string WebpRefusal(BufferedFile&) {
    return {};
}

} // namespace quorvane
