#pragma once

#include <QByteArrayView>

namespace quorvane {

// Bytes at the start of a file that ImageFormatOf needs to tell the formats apart.
constexpr int kSignatureBytes = 8;

// The Qt image format ("jpeg", "png", "bmp", "gif", "ppm") whose signature starts the bytes
// head, or nullptr for any other start. These are the common formats, known without asking
// every installed reader (DecodeImageFile asks them about the rest); none of these starts is
// that of a TGA file, whose second byte is 0 or 1. PNM files here are those in binary form, P5
// (grey) and P6 (colour).
const char* ImageFormatOf(QByteArrayView head);

} // namespace quorvane
