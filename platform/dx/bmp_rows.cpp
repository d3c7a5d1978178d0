/*
 * Refuses no BMP file: the check returns empty text.
 */
#include "platform/dx/bmp_rows.h"

#include "platform/dx/buffered_file.h"

namespace quorvane {

std::string BmpRefusal(BufferedFile&) {
    return {};
}

} // namespace quorvane
