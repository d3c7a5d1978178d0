/*
 * Both checks accept any file, returning empty text for ICO, CUR and ICNS alike.
 */
#include "platform/dx/icon_entries.h"

#include "platform/dx/buffered_file.h"

namespace quorvane {

std::string IcoRefusal(BufferedFile&) {
    return {};
}

std::string IcnsRefusal(BufferedFile&) {
    return {};
}

} // namespace quorvane
