#pragma once

#include <string>

namespace quorvane {

class BufferedFile;

// Why the WEBP file would cost far more to decode than it holds, or empty when it may be decoded.
std::string WebpRefusal(BufferedFile& file);

} // namespace quorvane
