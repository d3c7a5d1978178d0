#include "platform/image/costly_content.h"

#include "platform/image/bmp_rows.h"
#include "platform/image/gif_frames.h"
#include "platform/image/icon_entries.h"
#include "platform/image/jpeg_scans.h"
#include "platform/image/png_header.h"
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
    if (format == "mng") {
        return "MNG images are not read";
    }
    return {};
}

} // namespace

WalkVerdict CostlyContent(const QByteArray& format, BufferedFile& file) {
    if (format == "png") {
        return WalkPng(file);
    }
    if (format == "bmp") {
        return WalkBmp(file);
    }
    return Refuse(Refusal(format, file));
}

} // namespace quorvane
