#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

namespace quorvane {

// The image as a file of the image writer's format ("png", "jpeg", "bmp", "tiff", ...), in
// memory. quality is the writer's 0..100 setting (for PNG: higher is faster and larger); -1
// keeps the writer's default. Raises Exception with the writer's reason when it fails.
std::vector<uint8_t> EncodeImage(const QImage& image, const char* format, int quality = -1);

} // namespace quorvane
