#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace quorvane {

// What an image decoder makes of a file: Width x Height pixels of four bytes (red, green, blue,
// alpha, straight), top row first, or, when bits is empty, the reason it decoded nothing.
struct DecodedImage {
    std::shared_ptr<uint8_t> bits;
    int width = 0;
    int height = 0;
    std::string failure;
};

} // namespace quorvane
