/*
 * Picks, by the format name Qt's readers report, the check that says why a file would cost too
 * much to decode; empty text allows it.
 */
#include "platform/dx/costly_content.h"

#include "platform/dx/bmp_rows.h"
#include "platform/dx/gif_frames.h"
#include "platform/dx/icon_entries.h"
#include "platform/dx/jpeg_scans.h"
#include "platform/dx/texture_limits.h"
#include "platform/dx/tiff_directory.h"
#include "platform/dx/webp_chunks.h"

namespace quorvane {

std::string CostlyContent(const QByteArray& format, BufferedFile& file) {
    if (format == "jpeg") {
        // CountJpegScans is given kMaxJpegScans as its limit, and only a count above it refuses
        // the file.
        return CountJpegScans(file, kMaxJpegScans) > kMaxJpegScans
                   ? "more scans than an image needs"
                   : "";
    }
    if (format == "gif") {
        return GifRefusal(file);
    }
    if (format == "tiff") {
        return TiffRefusal(file);
    }
    if (format == "webp") {
        return WebpRefusal(file);
    }
    if (format == "ico" || format == "cur") {
        return IcoRefusal(file);
    }
    if (format == "icns") {
        return IcnsRefusal(file);
    }
    if (format == "bmp") {
        return BmpRefusal(file);
    }
    // MNG is refused whatever the file holds.
    if (format == "mng") {
        return "MNG images are not read";
    }
    // Formats without a check are allowed.
    return {};
}

} // namespace quorvane
