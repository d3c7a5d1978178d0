/*
 * Tells an image's format by the bytes it starts with, giving the name of Qt's reader for it, or
 * null when none matches.
 */
#include "platform/image/image_signature.h"

namespace quorvane {

const char* ImageFormatOf(QByteArrayView head) {
    struct Signature {
        QByteArrayView start;
        const char* format;
    };
    // Checked in order and the first match wins; a head shorter than a signature never matches it,
    // and P5 and P6 both read as "ppm".
    static constexpr Signature kSignatures[] = {
        {QByteArrayView("\xFF\xD8", 2), "jpeg"}, {QByteArrayView("\x89PNG\r\n\x1A\n", 8), "png"},
        {QByteArrayView("BM", 2), "bmp"},        {QByteArrayView("GIF87a", 6), "gif"},
        {QByteArrayView("GIF89a", 6), "gif"},    {QByteArrayView("P5", 2), "ppm"},
        {QByteArrayView("P6", 2), "ppm"},
    };
    for (const Signature& signature : kSignatures) {
        if (head.startsWith(signature.start)) {
            return signature.format;
        }
    }
    // Also reached for an empty head.
    return nullptr;
}

} // namespace quorvane
