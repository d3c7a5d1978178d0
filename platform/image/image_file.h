#pragma once

#include "platform/image/decoded_image.h"
#include "platform/image/texture_limits.h"

#include <cstdint>
#include <string>

namespace quorvane {

// Opens the image file at path for reading without ever waiting for another process: a FIFO
// opens at once, writer or not, and is then refused as no regular file. Returns the descriptor,
// or -1 when the file cannot be opened.
int OpenImageFile(const std::string& path);

// What the header of an image file and the walk over its structure say before a pixel is
// decoded: what decoding it costs in all (DecodeCostBytes: its image at four bytes a pixel and
// what the decoder takes beyond), or -1 when the header does not tell the image's size; or the
// reason it cannot be decoded. With the size of the file, when it is a regular file.
struct ImageFileHeader {
    int64_t costBytes = -1;
    std::string failure;
    int64_t fileBytes = 0;
};

// Reads the header of the image file open as fd, as DecodeImageFile would, and with the same
// checks of the file before it: what it says is what DecodeImageFile finds, as long as the file
// does not change.
ImageFileHeader ReadImageFileHeader(int fd);

// Decodes the image file open as fd, told apart by its content and never by its name:
// - JPEG, PNG, BMP, GIF and binary PNM, known by their signatures, through Qt's readers;
// - TGA, known by a header ParseTgaHeader takes, through our own readers, when the file's size
//   can carry as many pixels as the header asks for (TgaHeader::FitsFileOf);
// - anything that one of Qt's installed image readers recognises by its content (TIFF and WebP
//   among them) through that reader.
// Only a regular file is read. Every format stops at the texture limits (texture_limits.h) and
// at a cost of mostBytes (DecodeCostBytes), before decoding when the header tells the size; a JPEG
// file of more than kMaxJpegScans scans is refused before it is decoded, and a PNG file is decoded
// without its text. Returns the pixels, or the reason there are none.
DecodedImage DecodeImageFile(int fd, int64_t mostBytes = kMaxTextureBytes);

} // namespace quorvane
