/*
 * Encodes the five bitmaps into .icns elements in the order 16, 32, 48, 128, 256, then writes the
 * "icns" tag, the big-endian total length and the elements one after another. The whole file is
 * assembled in memory and written with a single call.
 */
#include "export/icns_writer.h"

#include "export/icns/elements.h"
#include "platform/streams.h"

namespace quorvane {

void SaveIcnsFile(const TvxBitmap& bitmap16, const TvxBitmap& bitmap32, const TvxBitmap& bitmap48,
                  const TvxBitmap& bitmap128, const TvxBitmap& bitmap256,
                  const std::string& fileName) {
    TMemoryStream elements[] = {EncodeIcnsElement16(bitmap16), EncodeIcnsElement32(bitmap32),
                                EncodeIcnsElement48(bitmap48), EncodeIcnsElement128(bitmap128),
                                EncodeIcnsElement256(bitmap256)};
    // Starting from kIcnsHeaderSize makes the length field count the header as well as every
    // element.
    uint32_t fileLength = kIcnsHeaderSize;
    for (TMemoryStream& element : elements) {
        fileLength += static_cast<uint32_t>(element.Size());
    }
    TMemoryStream out;
    out.WriteBuffer("icns", 4);
    WriteBigEndian32(out, fileLength);
    for (TMemoryStream& element : elements) {
        out.WriteBuffer(element.Memory(), element.Size());
    }
    // The file is opened only once the whole icon is encoded.
    WriteWholeFile(fileName, out.Memory(), out.Size());
}

} // namespace quorvane
