#include "platform/image/costly_content.h"

#include "platform/image/bmp_rows.h"
#include "platform/image/gif_frames.h"
#include "platform/image/icon_entries.h"
#include "platform/image/jpeg_scans.h"
#include "platform/image/texture_limits.h"
#include "platform/image/tiff_directory.h"
#include "platform/image/webp_chunks.h"

namespace quorvane {

namespace {

std::string Refusal(const QByteArray& format, BufferedFile& file) {
    if (format == "jpeg") {
        return CountJpegScans(file, kMaxJpegScans) > kMaxJpegScans
                   ? "more scans than an image needs"
                   : "";
    }
    if (format == "tiff") {
        return TiffRefusal(file);
    }
    if (format == "webp") {
        return WebpRefusal(file);
    }
    if (format == "bmp") {
        return BmpRefusal(file);
    }
    if (format == "mng") {
        return "MNG images are not read";
    }
    return {};
}

} // namespace

WalkVerdict CostlyContent(const QByteArray& format, BufferedFile& file) {
    if (format == "gif") {
        return GifVerdict(file);
    }
    if (format == "ico" || format == "cur") {
        return IcoVerdict(file);
    }
    if (format == "icns") {
        return IcnsVerdict(file);
    }
    return Refuse(Refusal(format, file));
}

} // namespace quorvane
