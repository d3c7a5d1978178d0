#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace quorvane {

// What an image decoder makes of a file: Width x Height pixels of four bytes (red, green, blue,
// alpha, straight), top row first, or, when bits is empty, the reason it decoded nothing.
struct DecodedImage {
    std::shared_ptr<uint8_t> bits;
    int width = 0;
    int height = 0;
    std::string failure;
};

// What a decoder gives when it decoded nothing, and why.
inline DecodedImage DecodeFailure(std::string reason) {
    DecodedImage image;
    image.failure = std::move(reason);
    return image;
}

// The reasons several decoders give: an image beyond the texture limits, pixels that could not
// be allocated.
inline DecodedImage TooLargeImage() {
    return DecodeFailure("too large");
}
inline DecodedImage OutOfMemory() {
    return DecodeFailure("out of memory");
}

} // namespace quorvane
