/*
 * Hands an image file, by the format name Qt's reader gives, to the structure walk for that
 * format, which returns its refusal or cost; MNG files are refused outright, and other formats get
 * a default-built verdict.
 */
#include "platform/image/costly_content.h"

#include "platform/image/bmp_rows.h"
#include "platform/image/gif_frames.h"
#include "platform/image/icon_entries.h"
#include "platform/image/jpeg_scans.h"
#include "platform/image/png_header.h"
#include "platform/image/tiff_segments.h"
#include "platform/image/webp_chunks.h"

namespace quorvane {

WalkVerdict CostlyContent(const QByteArray& format, BufferedFile& file) {
    if (format == "jpeg") {
        return JpegVerdict(file);
    }
    if (format == "png") {
        return WalkPng(file);
    }
    if (format == "bmp") {
        return WalkBmp(file);
    }
    if (format == "gif") {
        return GifVerdict(file);
    }
    if (format == "tiff") {
        return TiffVerdict(file);
    }
    if (format == "webp") {
        return WebpVerdict(file);
    }
    // Icon and cursor files share one walk.
    if (format == "ico" || format == "cur") {
        return IcoVerdict(file);
    }
    if (format == "icns") {
        return IcnsVerdict(file);
    }
    if (format == "mng") {
        return Refuse("MNG images are not read");
    }
    return {};
}

} // namespace quorvane
