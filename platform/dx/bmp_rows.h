#pragma once

#include <string>

namespace quorvane {

class BufferedFile;

// Why the BMP file would cost far more to decode than it holds, or empty when it may be decoded.
std::string BmpRefusal(BufferedFile& file);

} // namespace quorvane
