/*
 * Refuses no file: each call returns an empty reason without reading.
 */
#include "platform/dx/tiff_directory.h"

#include "platform/dx/buffered_file.h"

namespace quorvane {

std::string TiffRefusal(BufferedFile&) {
    return {};
}

} // namespace quorvane
