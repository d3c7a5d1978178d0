/*
 * Encodes an image as a lossless JP2 file through OpenJPEG. The source is converted to RGBA bytes,
 * then split into four planar components of an OpenJPEG image. The encoder is set up for one
 * reversible layer with the colour transform. The codec writes into an OpenJpegOutput, which keeps
 * the codec's first error and returns the bytes. The output must listen to the codec before setup,
 * so that every failing step can report its reason.
 */
#include "platform/vx/jp2_image.h"

#include "platform/exception.h"
#include "platform/vx/openjpeg_output.h"

#include <algorithm>
#include <new>

namespace quorvane {

namespace {

// Resolution levels as many as the lossless default (6), but no more than the smaller side
// allows: OpenJPEG needs 2^(levels - 1) pixels along each side.
OPJ_UINT32 ResolutionLevels(int width, int height) {
    int levels = 1;
    // A smaller side of 8 gives 8>>1, 8>>2 and 8>>3 nonzero, so levels reaches 4 and needs 2^3 = 8
    // pixels; a 1-pixel side keeps a single level.
    while (levels < 6 && (std::min(width, height) >> levels) > 0) {
        ++levels;
    }
    return static_cast<OPJ_UINT32>(levels);
}

} // namespace

std::vector<uint8_t> EncodeJp2Image(const QImage& source) {
    if (source.isNull()) {
        throw Exception("the image is empty");
    }
    // Format_RGBA8888 lays each pixel out as bytes red, green, blue, alpha whatever the source
    // format, matching the component order below.
    const QImage pixels = source.convertToFormat(QImage::Format_RGBA8888);
    const int width = pixels.width(), height = pixels.height();

    OpjImage image(CreateRgbaImage(static_cast<uint32_t>(width), static_cast<uint32_t>(height)));
    if (!image) {
        throw std::bad_alloc();
    }
    image->comps[3].alpha = 1;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 4; ++c) {
                // Each component is its own plane indexed y * width + x; the size_t cast keeps
                // that product from overflowing int on large images.
                image->comps[c].data[static_cast<size_t>(y) * width + x] = row[4 * x + c];
            }
        }
    }

    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    // A rate of 0 with the reversible wavelet (irreversible = 0) keeps every sample exact.
    parameters.tcp_rates[0] = 0; // lossless
    parameters.cp_disto_alloc = 1;
    parameters.irreversible = 0;
    // Applies the multi-component transform to the first three components, red, green and blue.
    parameters.tcp_mct = 1;
    parameters.numresolution = static_cast<int>(ResolutionLevels(width, height));

    OpjCodec codec(opj_create_compress(OPJ_CODEC_JP2));
    if (!codec) {
        throw std::bad_alloc();
    }
    OpenJpegOutput output;
    if (!output.Stream()) {
        throw std::bad_alloc();
    }
    // Listening before opj_setup_encoder lets errors raised during setup reach Error as well.
    output.Listen(codec.get());
    if (!opj_setup_encoder(codec.get(), &parameters, image.get()) ||
        !opj_start_compress(codec.get(), image.get(), output.Stream()) ||
        !opj_encode(codec.get(), output.Stream()) ||
        !opj_end_compress(codec.get(), output.Stream())) {
        // The codec's first error is reported when it gave one; otherwise this generic reason is
        // used.
        throw Exception(output.Error().empty() ? "the JPEG 2000 encoder failed" : output.Error());
    }
    return output.TakeBytes();
}

} // namespace quorvane
