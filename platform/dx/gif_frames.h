#pragma once

#include <string>

namespace quorvane {

class BufferedFile;

// Why the GIF file would cost far more to decode than it holds, or empty when it may be decoded.
std::string GifRefusal(BufferedFile& file);

} // namespace quorvane
