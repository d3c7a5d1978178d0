/*
 * Accepts any GIF file: the refusal is always empty text.
 */
#include "platform/dx/gif_frames.h"

#include "platform/dx/buffered_file.h"

namespace quorvane {

std::string GifRefusal(BufferedFile&) {
    return {};
}

} // namespace quorvane
