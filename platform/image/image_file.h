#pragma once

#include "platform/image/decoded_image.h"
#include "platform/image/texture_limits.h"

#include <cstdint>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace quorvane {

// Opens the image file at path for reading without ever waiting for another process: a FIFO
// opens at once, writer or not, and is then refused as no regular file. Returns the descriptor,
// or -1 when the file cannot be opened.
int OpenImageFile(const std::string& path);

// What the header pass found of a file, for its decode to take up without reading it again.
struct ImageFilePlan;

// What the header of an image file and the walk over its structure say before a pixel is
// decoded: what decoding it costs in all (DecodeCostBytes: its image at four bytes a pixel and
// what the decoder takes beyond), or -1 when the header does not tell the image's size, and of
// that what the decoder holds only while it runs; or the reason it cannot be decoded. With the
// size of the file when it is a regular file, and the bytes it holds on disk (not its holes) of
// those its image can need.
struct ImageFileHeader {
    int64_t costBytes = -1;
    int64_t peakBytes = 0;
    std::string failure;
    int64_t fileBytes = 0;
    int64_t dataBytes = 0;
    std::shared_ptr<const ImageFilePlan> plan; // null when the file cannot be decoded
};

// Reads the header of the image file open as fd, as DecodeImageFile would, and with the same
// checks of the file before it: what it says is what DecodeImageFile finds, as long as the file
// does not change. info, when given, is what fstat told of the file just now.
ImageFileHeader ReadImageFileHeader(int fd, const struct stat* info = nullptr);

// Decodes the image file open as fd, told apart by its content and never by its name:
// - JPEG, PNG, BMP, GIF and binary PNM, known by their signatures, through Qt's readers;
// - TGA, known by a header ParseTgaHeader takes, through our own readers, when the file's size
//   can carry as many pixels as the header asks for (TgaHeader::FitsFileOf);
// - anything that one of Qt's installed image readers recognises by its content (TIFF and WebP
//   among them) through that reader.
// Only a regular file is read, and no more of it than its image can need (MostFileBytesOf); a
// file larger than any texture file (kMaxTextureFileBytes), or whose holes make up more than half
// of it, is refused before it is read. Every format stops at the texture limits
// (texture_limits.h) and at a cost of mostBytes (DecodeCostBytes), before decoding when the
// header tells the size and once decoded otherwise, or when the decoder makes an image other than
// the header told; a file is refused before it is decoded for what its walk finds
// (CostlyContent), and a PNG file is decoded without its text. With the header ReadImageFileHeader
// read of the same file, unchanged since (same device, inode, size and times), the decode takes
// up what that found instead of reading the header and walking the file again. Returns the
// pixels, or the reason there are none.
DecodedImage DecodeImageFile(int fd, int64_t mostBytes = kAnyDecodeCost,
                             const ImageFileHeader* header = nullptr);

} // namespace quorvane
