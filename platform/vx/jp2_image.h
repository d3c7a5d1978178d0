#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

namespace quorvane {

// Encodes an image as a lossless JP2 file (the JPEG 2000 codestream in its JP2 boxes, written
// by OpenJPEG): four 8-bit sRGB components, red, green, blue and alpha, the fourth marked as
// opacity. The samples are the image's Format_RGBA8888 bytes, so the image should already hold
// straight colours (TvxBitmap::StraightImage). Raises Exception with OpenJPEG's reason on
// failure, std::bad_alloc when OpenJPEG's objects cannot be allocated.
std::vector<uint8_t> EncodeJp2Image(const QImage& image);

} // namespace quorvane
