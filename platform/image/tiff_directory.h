#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quorvane {

class BufferedFile;

// Fields in the byte order a TIFF file's header gives.
struct TiffByteOrder {
    bool bigEndian = false;

    // The unsigned value of the bytes (at most 8) at p.
    uint64_t Unsigned(const uint8_t* p, int bytes) const;
};

// Where the values of an array field lie: the offsets or the byte counts of the strips or tiles.
struct TiffArray {
    int64_t at = 0;
    uint64_t count = 0;
    int valueBytes = 0; // 0 for a field the directory does not hold as integers
};

// The fields of a TIFF file's first directory (the image the decoder reads) that say what its
// decode costs, each as the file gives it or at its default.
struct TiffDirectory {
    // Why the file is refused: what no encoder writes, or a compression the decoder lacks.
    std::string refusal;
    // Whether the walk read the directory; one it cannot read (out of the file, cut short) is
    // left to the decoder, which refuses it too.
    bool read = false;
    TiffByteOrder order;
    uint64_t width = 0;
    uint64_t height = 0;
    uint64_t bitsPerSample = 1;
    uint64_t samplesPerPixel = 1;
    uint64_t sampleFormat = 1; // 1 unsigned, 2 signed, 3 floating point
    uint64_t compression = 1;
    uint64_t photometric = 1;
    uint64_t planarConfiguration = 1; // 1 contiguous, 2 one plane a sample
    uint64_t rowsPerStrip = 0xFFFFFFFF;
    uint64_t tileWidth = 0; // 0 x 0 for an image in strips
    uint64_t tileLength = 0;
    TiffArray offsets; // of the strips, or of the tiles
    TiffArray byteCounts;
    bool Tiled() const { return tileWidth > 0 || tileLength > 0; }
};

// Reads the first directory of the TIFF file, classic or BigTIFF, in either byte order. Refuses
// a directory of more than kMaxTiffEntries entries (the decoder's work grows with the square of
// the count of tags it does not know, 4000 of them take a third of a second, while encoders write
// a few dozen) and a compression the decoder is not built with. Of a tag given more than once,
// the first is taken, as the decoder does.
TiffDirectory ReadTiffDirectory(BufferedFile& file);

// The most entries a first directory may have.
constexpr int kMaxTiffEntries = 256;

// Reads the values first to first + count - 1 of the array into out (as many as the array and
// the file hold of them); the file's bytes are read once, in order.
void ReadTiffArray(BufferedFile& file, const TiffByteOrder& order, const TiffArray& array,
                   uint64_t first, size_t count, std::vector<uint64_t>& out);

} // namespace quorvane
