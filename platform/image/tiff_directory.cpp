#include "platform/image/tiff_directory.h"

#include "platform/image/buffered_file.h"

#include <algorithm>
#include <array>

namespace quorvane {

namespace {

constexpr int kClassicVersion = 42;
constexpr int kBigTiffVersion = 43;

constexpr int kImageWidthTag = 256;
constexpr int kImageLengthTag = 257;
constexpr int kBitsPerSampleTag = 258;
constexpr int kCompressionTag = 259;
constexpr int kPhotometricTag = 262;
constexpr int kStripOffsetsTag = 273;
constexpr int kSamplesPerPixelTag = 277;
constexpr int kRowsPerStripTag = 278;
constexpr int kStripByteCountsTag = 279;
constexpr int kPlanarConfigurationTag = 284;
constexpr int kTileWidthTag = 322;
constexpr int kTileLengthTag = 323;
constexpr int kTileOffsetsTag = 324;
constexpr int kTileByteCountsTag = 325;
constexpr int kSampleFormatTag = 339;

// The compressions the decoder is built with. Old-style JPEG (6) is not among them here: its
// decoder rebuilds a stream from fields scattered over the directory that no walk can weigh,
// and no encoder in use writes it.
bool CompressionDecoded(uint64_t compression) {
    switch (compression) {
    case 1:     // none
    case 2:     // CCITT RLE
    case 32771: // CCITT RLE, word-aligned
    case 3:     // fax group 3
    case 4:     // fax group 4
    case 5:     // LZW
    case 7:     // JPEG
    case 8:     // deflate
    case 32766: // NeXT
    case 32773: // PackBits
    case 32809: // ThunderScan
    case 32909: // PixarLog
    case 32946: // deflate, the older number
    case 34661: // JBIG
    case 34676: // SGILog
    case 34677: // SGILog24
    case 34887: // LERC
    case 34925: // LZMA
    case 50000: // Zstandard
    case 50001: // WebP
        return true;
    default:
        return false;
    }
}

// The bytes of one value of the integer field types, or 0 for the other types.
int IntegerBytes(uint64_t type) {
    switch (type) {
    case 1: // BYTE
    case 6: // SBYTE
        return 1;
    case 3: // SHORT
    case 8: // SSHORT
        return 2;
    case 4:  // LONG
    case 9:  // SLONG
    case 13: // IFD
        return 4;
    case 16: // LONG8
    case 17: // SLONG8
    case 18: // IFD8
        return 8;
    default:
        return 0;
    }
}

// The layout of the directory: classic or BigTIFF.
struct Layout {
    int countBytes; // of the directory's count of entries
    int entryBytes; // of an entry
    int fieldBytes; // of an entry's count, and of its values or their offset
};
constexpr Layout kClassic{2, 12, 4};
constexpr Layout kBigTiff{8, 20, 8};

// The first value of the entry of an integer type, when the file holds it.
bool FirstValue(BufferedFile& file, const TiffArray& values, const TiffByteOrder& order,
                uint64_t& out) {
    std::array<uint8_t, 8> value{};
    if (values.valueBytes == 0 || values.count == 0 ||
        !file.Read(values.at, value.data(), values.valueBytes)) {
        return false;
    }
    out = order.Unsigned(value.data(), values.valueBytes);
    return true;
}

} // namespace

uint64_t TiffByteOrder::Unsigned(const uint8_t* p, int bytes) const {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
        value |= uint64_t{p[i]} << shift;
    }
    return value;
}

TiffDirectory ReadTiffDirectory(BufferedFile& file) {
    TiffDirectory directory;
    std::array<uint8_t, 16> header{};
    if (!file.Read(0, header.data(), 8)) {
        return directory;
    }
    TiffByteOrder& order = directory.order;
    if (header[0] == 'M' && header[1] == 'M') {
        order.bigEndian = true;
    } else if (header[0] != 'I' || header[1] != 'I') {
        return directory;
    }
    const uint64_t version = order.Unsigned(&header[2], 2);
    if (version != kClassicVersion && version != kBigTiffVersion) {
        return directory;
    }
    const Layout& layout = version == kClassicVersion ? kClassic : kBigTiff;
    if (version == kBigTiffVersion && !file.Read(8, &header[8], 8)) {
        return directory;
    }
    const uint64_t start =
        order.Unsigned(&header[version == kClassicVersion ? 4 : 8], layout.fieldBytes);
    std::array<uint8_t, 8> countBytes{};
    if (start > uint64_t(file.Size()) ||
        !file.Read(int64_t(start), countBytes.data(), layout.countBytes)) {
        return directory;
    }
    const uint64_t entries = order.Unsigned(countBytes.data(), layout.countBytes);
    const uint64_t firstEntry = start + layout.countBytes;
    if (entries > uint64_t(file.Size()) / layout.entryBytes ||
        firstEntry + entries * layout.entryBytes > uint64_t(file.Size())) {
        return directory;
    }
    if (entries > kMaxTiffEntries) {
        directory.refusal = "more tags than an image needs";
        return directory;
    }
    std::vector<int> seen;
    for (uint64_t i = 0; i < entries; ++i) {
        const int64_t at = int64_t(firstEntry + i * layout.entryBytes);
        std::array<uint8_t, 20> entry{};
        if (!file.Read(at, entry.data(), layout.entryBytes)) {
            return directory;
        }
        const int tag = int(order.Unsigned(&entry[0], 2));
        if (std::find(seen.begin(), seen.end(), tag) != seen.end()) {
            continue; // the decoder takes the first of a tag given more than once
        }
        seen.push_back(tag);
        TiffArray values;
        values.valueBytes = IntegerBytes(order.Unsigned(&entry[2], 2));
        values.count = order.Unsigned(&entry[4], layout.fieldBytes);
        const bool inEntry = values.valueBytes > 0 &&
                             values.count <= uint64_t(layout.fieldBytes / values.valueBytes);
        const uint64_t elsewhere = order.Unsigned(&entry[4 + layout.fieldBytes], layout.fieldBytes);
        values.at = inEntry ? at + 4 + layout.fieldBytes
                            : int64_t(std::min<uint64_t>(elsewhere, uint64_t(file.Size())));
        if (values.valueBytes > 0 && values.count > uint64_t(file.Size()) / values.valueBytes) {
            values.count = uint64_t(file.Size()) / values.valueBytes; // more than the file holds
        }
        uint64_t value = 0;
        switch (tag) {
        case kStripOffsetsTag:
        case kTileOffsetsTag:
            directory.offsets = values;
            continue;
        case kStripByteCountsTag:
        case kTileByteCountsTag:
            directory.byteCounts = values;
            continue;
        default:
            break;
        }
        if (!FirstValue(file, values, order, value)) {
            continue;
        }
        switch (tag) {
        case kImageWidthTag:
            directory.width = value;
            break;
        case kImageLengthTag:
            directory.height = value;
            break;
        case kBitsPerSampleTag:
            directory.bitsPerSample = value;
            break;
        case kCompressionTag:
            directory.compression = value;
            break;
        case kPhotometricTag:
            directory.photometric = value;
            break;
        case kSamplesPerPixelTag:
            directory.samplesPerPixel = value;
            break;
        case kRowsPerStripTag:
            directory.rowsPerStrip = value;
            break;
        case kPlanarConfigurationTag:
            directory.planarConfiguration = value;
            break;
        case kTileWidthTag:
            directory.tileWidth = value;
            break;
        case kTileLengthTag:
            directory.tileLength = value;
            break;
        case kSampleFormatTag:
            directory.sampleFormat = value;
            break;
        default:
            break;
        }
    }
    directory.read = true;
    if (!CompressionDecoded(directory.compression)) {
        directory.refusal = "a compression not read here";
    }
    return directory;
}

void ReadTiffArray(BufferedFile& file, const TiffByteOrder& order, const TiffArray& array,
                   uint64_t first, size_t count, std::vector<uint64_t>& out) {
    out.clear();
    if (array.valueBytes == 0 || first >= array.count) {
        return;
    }
    count = size_t(std::min<uint64_t>(count, array.count - first));
    std::vector<uint8_t> bytes(count * size_t(array.valueBytes));
    const int64_t at = array.at + int64_t(first) * array.valueBytes;
    if (!file.Read(at, bytes.data(), bytes.size())) {
        // The file ends inside the array: as many values as it holds.
        count = size_t(std::max<int64_t>(0, file.Size() - at) / array.valueBytes);
        if (!file.Read(at, bytes.data(), count * size_t(array.valueBytes))) {
            return;
        }
    }
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        out.push_back(order.Unsigned(&bytes[i * size_t(array.valueBytes)], array.valueBytes));
    }
}

} // namespace quorvane
