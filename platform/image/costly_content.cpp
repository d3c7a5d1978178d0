#include "platform/image/costly_content.h"

#include "platform/image/bmp_rows.h"
#include "platform/image/gif_frames.h"
#include "platform/image/icon_entries.h"
#include "platform/image/jpeg_scans.h"
#include "platform/image/tiff_segments.h"
#include "platform/image/webp_chunks.h"

namespace quorvane {

namespace {

std::string Refusal(const QByteArray& format, BufferedFile& file) {
    if (format == "gif") {
        return GifRefusal(file);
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
    if (format == "mng") {
        return "MNG images are not read";
    }
    return {};
}

} // namespace

WalkVerdict CostlyContent(const QByteArray& format, BufferedFile& file) {
    if (format == "jpeg") {
        return JpegVerdict(file);
    }
    if (format == "tiff") {
        return TiffVerdict(file);
    }
    if (format == "webp") {
        return WebpVerdict(file);
    }
    return Refuse(Refusal(format, file));
}

} // namespace quorvane
