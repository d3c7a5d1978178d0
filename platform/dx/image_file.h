#pragma once

#include "platform/dx/decoded_image.h"

namespace quorvane {

// Decodes the image file open as fd, told apart by its content and never by its name:
// - JPEG, PNG, BMP, GIF and binary PNM, known by their signatures, through Qt's readers;
// - TGA, known by a header ParseTgaHeader takes, through our own readers, when the file's size
//   can carry as many pixels as the header asks for (TgaHeader::FitsFileOf);
// - anything that one of Qt's installed image readers recognises by its content (TIFF and WebP
//   among them) through that reader.
// Every format stops at the texture limits (texture_limits.h). A file that is not a regular
// file (a pipe, say) is read whole first, so that its size is known before it is decoded.
// Returns the pixels, or the reason there are none.
DecodedImage DecodeImageFile(int fd);

} // namespace quorvane
