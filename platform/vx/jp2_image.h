#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

namespace quorvane {

// Encodes an image as a lossless JP2 file (the JPEG 2000 codestream in its JP2 boxes, written
// by OpenJPEG): four 8-bit sRGB components, red, green, blue and alpha, the colours straight and
// the fourth component marked as opacity. Raises Exception with OpenJPEG's reason on failure.
std::vector<uint8_t> EncodeJp2Image(const QImage& image);

} // namespace quorvane
