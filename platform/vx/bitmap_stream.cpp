/*
 * Encodes a straightened copy of the bitmap wholly into memory, then writes it with one call, so
 * an encoding failure writes nothing to the stream.
 */
#include "platform/streams.h"
#include "platform/vx/bitmap.h"
#include "platform/vx/image_bytes.h"

namespace quorvane {

void TvxBitmap::SaveToStream(TStream& stream, const std::string& format, int quality) const {
    std::vector<uint8_t> bytes;
    try {
        bytes = EncodeImage(StraightImage(), format.c_str(), quality);
    } catch (const Exception& e) {
        throw Exception("Unable to encode the image as " + format + ": " + e.Message());
    }
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

} // namespace quorvane
