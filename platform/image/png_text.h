#pragma once

#include "platform/image/png_header.h"
#include "platform/image/spliced_file.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quorvane {

class BufferedFile;

// A chunk of a PNG: where it starts (its length field), its type, the length of its data and where
// it ends (after its CRC).
struct PngChunk {
    int64_t offset = 0;
    char type[4] = {};
    uint32_t length = 0;
    int64_t end = 0;

    bool Is(const char* name) const;
    // A tEXt, zTXt or iTXt chunk.
    bool IsText() const;
};

// The chunks of a PNG that lies in bytes [start, end) of a file, its signature at start: the walk
// goes from chunk header to chunk header, by their lengths, and ends after the end of the image
// (IEND), after a chunk that reaches end or runs past it, or where no whole chunk header lies
// before end. It takes one step a chunk and keeps nothing of the chunks behind it.
class PngChunkWalk {
public:
    PngChunkWalk(BufferedFile& file, int64_t start, int64_t end);

    // Steps to the next chunk, or returns false where the walk ends.
    bool Next();
    const PngChunk& Chunk() const { return chunk_; }

private:
    BufferedFile& file_;
    const int64_t end_;
    int64_t next_;   // where the next chunk header lies, or -1 once the walk has ended
    PngChunk chunk_; // the chunk Next stepped to
};

// Whether bytes [start, end) of the file start with the PNG signature.
bool PngSignatureAt(BufferedFile& file, int64_t start, int64_t end);

// What a PNG in bytes [start, end) of a file asks of its decoder beyond its pixels' data: its
// size and the form of its samples, as its header (IHDR, the first chunk) gives them, and the
// data of the text chunks its decoder inflates (zTXt, and iTXt whose compression flag is set),
// as their lengths give it. The size is 0 x 0 without a header.
struct PngOutline {
    PngHeader header;
    int64_t compressedTextBytes = 0;
};
PngOutline OutlinePng(BufferedFile& file, int64_t start, int64_t end);

// The bytes a pixel of the image Qt's PNG reader makes of the PNG that lie beside the four-byte
// texture made of it while it is converted: 8 for 16-bit samples (RGBA64, or Grayscale16 turned
// RGBA64 by a transparent colour), 1 for grey and palette images of 8 bits or fewer (Grayscale8,
// Indexed8, Mono), none for 8-bit colour and alpha ones (RGB32 and ARGB32, converted in place).
int PngBytesBesideTexture(const PngOutline& png);

// The parts of the PNG file that remain when its text chunks (tEXt, zTXt and iTXt) are left out,
// or nothing when it has none. A texture needs only the pixels, while a decoder inflates every
// compressed text chunk, each to megabytes, and keeps it with the image. The walk goes over the
// whole file; a chunk that runs past the end of the file ends it, and stays for the decoder to
// refuse.
std::optional<std::vector<FilePart>> PngPartsWithoutText(BufferedFile& file);

} // namespace quorvane
