#pragma once

#include "platform/image/walk_verdict.h"

#include <QByteArray>

namespace quorvane {

class BufferedFile;

// Why the image file that Qt's reader of format would decode is refused, or what decoding it
// costs, found before decoding by a walk over the file's structure that reads each byte of it once
// at most. The decoders themselves set no bound on what
// these files make them do: a JPEG of thousands of scans, a GIF frame whose data holds billions
// of pixels, a TIFF of thousands of samples a pixel, a WebP of thousands of prefix codes, an
// icon file holding a PNG of megabytes of text, a BMP file that ends before its pixels (whose
// rows the decoder leaves as the memory held them). MNG files are not decoded at all: their
// decoder repeats loops and magnifies images as the file asks, without bounds. A PNG file, or a BMP
// file of a palette, costs its image at the file's depth beside the texture (WalkPng, WalkBmp).
WalkVerdict CostlyContent(const QByteArray& format, BufferedFile& file);

} // namespace quorvane
