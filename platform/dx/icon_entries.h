#pragma once

#include <string>

namespace quorvane {

class BufferedFile;

// Why the ICO (or CUR) file would cost far more to decode than it holds, or empty when it may be
// decoded.
std::string IcoRefusal(BufferedFile& file);

// Why the ICNS file would cost far more to decode than it holds, or empty when it may be decoded.
std::string IcnsRefusal(BufferedFile& file);

} // namespace quorvane
