/*
 * Encodes a bitmap as a JP2 file with four unsigned 8-bit components. The OpenJPEG image comes
 * from CreateRgbaImage and FillSamples fills it with straight samples through StraightColor. The
 * box fields are set up from DescribeImage, and opj_jp2_encode then writes the boxes around the
 * codestream that WriteJ2kCodestream produces. The finished bytes reach the stream in one write.
 */
#include "export/jpeg2000/encoder.h"

#include "export/jpeg2000/boxes.h"
#include "export/jpeg2000/codestream.h"
#include "export/jpeg2000/error.h"
#include "platform/streams.h"
#include "platform/vx/bitmap.h"
#include "platform/vx/openjpeg_output.h"
#include "platform/vx/straight_color.h"

#include <array>

namespace quorvane {

namespace {

constexpr uint32_t kComponents = 4;

// The pixel byte (red, green, blue, alpha in memory) that component c takes.
constexpr int ComponentPixelByte(uint32_t c, uint32_t count) {
    // For four components, c = 0, 1, 2 take bytes 2, 1, 0 (blue, green, red), and the last takes
    // byte 3 (alpha).
    return c + 1 == count ? 3 : 2 - static_cast<int>(c);
}

// Fills the components with the straight samples of the bitmap, rows from the top.
void FillSamples(opj_image_t& image, const TvxBitmap& bitmap) {
    const int width = bitmap.Width();
    // Each pointer advances once per pixel, filling its component row by row from the top.
    std::array<OPJ_INT32*, kComponents> out{};
    for (uint32_t c = 0; c < kComponents; ++c) {
        out[c] = image.comps[c].data;
    }
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t* pixel = bitmap.ScanLine(y);
        for (int x = 0; x < width; ++x, pixel += 4) {
            const uint8_t a = pixel[3];
            *out[0]++ = StraightColor(pixel[ComponentPixelByte(0, kComponents)], a);
            *out[1]++ = StraightColor(pixel[ComponentPixelByte(1, kComponents)], a);
            *out[2]++ = StraightColor(pixel[ComponentPixelByte(2, kComponents)], a);
            *out[3]++ = a;
        }
    }
}

Jp2Image DescribeImage(uint32_t width, uint32_t height) {
    Jp2Image image;
    image.x1 = width;
    image.y1 = height;
    image.color_space = Jp2ColorSpace::SRGB;
    for (uint32_t c = 0; c < kComponents; ++c) {
        image.comps.push_back({8, 0, ComponentChannelType(c, kComponents)});
    }
    return image;
}

} // namespace

// Mirrors ComponentPixelByte. Component 0 holds the blue byte and is typed 3, component 2 holds
// red and is typed 1, and the last component is opacity (7), so cdef labels each sample correctly.
uint32_t ComponentChannelType(uint32_t c, uint32_t count) {
    if (c + 1 == count) {
        return 7;
    }
    return c == 2 ? 1 : c == 1 ? 2 : 3;
}

void EncodeJpeg2000(const TvxBitmap& bitmap, TStream& stream) {
    const auto width = static_cast<uint32_t>(bitmap.Width());
    const auto height = static_cast<uint32_t>(bitmap.Height());
    OpjImage image = CreateRgbaImage(width, height);
    if (!image) {
        RaiseEncodeError();
    }

    Jp2Encoder jp2;
    // Every component has a type, so setup picks meth 1 with enumcs for SRGB and writes a cdef
    // box.
    jp2_setup_encoder(jp2, DescribeImage(width, height));
    FillSamples(*image, bitmap);

    Jp2ByteStream cio;
    // The codestream is written inside the jp2c box. The lambda holds image by reference, which
    // stays alive until opj_jp2_encode returns.
    opj_jp2_encode(jp2, cio, [&image](Jp2ByteStream& out) { WriteJ2kCodestream(*image, out); });
    stream.WriteBuffer(cio.Bytes().data(), static_cast<int64_t>(cio.Bytes().size()));
}

} // namespace quorvane
