#include "platform/vx/jp2_image.h"

#include "platform/exception.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <openjpeg.h>
#include <string>

namespace quorvane {

namespace {

struct ImageFree {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};
struct CodecFree {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamFree {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};

// The bytes OpenJPEG writes, with the position it seeks to (the JP2 writer goes back to fill in
// the length of the codestream box).
struct Output {
    std::vector<uint8_t> bytes;
    size_t position = 0;
};

OPJ_SIZE_T WriteOutput(void* buffer, OPJ_SIZE_T count, void* user) {
    auto& out = *static_cast<Output*>(user);
    if (out.bytes.size() < out.position + count) {
        out.bytes.resize(out.position + count);
    }
    std::memcpy(out.bytes.data() + out.position, buffer, count);
    out.position += count;
    return count;
}

OPJ_OFF_T SkipOutput(OPJ_OFF_T count, void* user) {
    auto& out = *static_cast<Output*>(user);
    if (count < 0 && static_cast<size_t>(-count) > out.position) {
        return -1;
    }
    out.position += count;
    return count;
}

OPJ_BOOL SeekOutput(OPJ_OFF_T position, void* user) {
    if (position < 0) {
        return OPJ_FALSE;
    }
    static_cast<Output*>(user)->position = static_cast<size_t>(position);
    return OPJ_TRUE;
}

void KeepError(const char* message, void* user) {
    auto& text = *static_cast<std::string*>(user);
    if (text.empty()) {
        text = message;
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
            text.pop_back();
        }
    }
}

void Ignore(const char*, void*) {}

// Resolution levels as many as the lossless default (6), but no more than the smaller side
// allows: OpenJPEG needs 2^(levels - 1) pixels along each side.
OPJ_UINT32 ResolutionLevels(int width, int height) {
    int levels = 1;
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
    const QImage pixels = source.convertToFormat(QImage::Format_RGBA8888);
    const int width = pixels.width(), height = pixels.height();

    opj_image_cmptparm_t parts[4];
    std::memset(parts, 0, sizeof parts);
    for (auto& part : parts) {
        part.dx = part.dy = 1;
        part.w = static_cast<OPJ_UINT32>(width);
        part.h = static_cast<OPJ_UINT32>(height);
        part.prec = 8;
        part.sgnd = 0;
    }
    std::unique_ptr<opj_image_t, ImageFree> image(opj_image_create(4, parts, OPJ_CLRSPC_SRGB));
    if (!image) {
        throw Exception("out of memory");
    }
    image->x0 = image->y0 = 0;
    image->x1 = static_cast<OPJ_UINT32>(width);
    image->y1 = static_cast<OPJ_UINT32>(height);
    image->comps[3].alpha = 1;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 4; ++c) {
                image->comps[c].data[static_cast<size_t>(y) * width + x] = row[4 * x + c];
            }
        }
    }

    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    parameters.tcp_rates[0] = 0; // lossless
    parameters.cp_disto_alloc = 1;
    parameters.irreversible = 0;
    parameters.tcp_mct = 1;
    parameters.numresolution = static_cast<int>(ResolutionLevels(width, height));

    std::string error;
    std::unique_ptr<opj_codec_t, CodecFree> codec(opj_create_compress(OPJ_CODEC_JP2));
    if (!codec) {
        throw Exception("out of memory");
    }
    opj_set_error_handler(codec.get(), KeepError, &error);
    opj_set_warning_handler(codec.get(), Ignore, nullptr);
    opj_set_info_handler(codec.get(), Ignore, nullptr);

    Output output;
    std::unique_ptr<opj_stream_t, StreamFree> stream(
        opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE));
    if (!stream) {
        throw Exception("out of memory");
    }
    opj_stream_set_user_data(stream.get(), &output, nullptr);
    opj_stream_set_write_function(stream.get(), WriteOutput);
    opj_stream_set_skip_function(stream.get(), SkipOutput);
    opj_stream_set_seek_function(stream.get(), SeekOutput);

    if (!opj_setup_encoder(codec.get(), &parameters, image.get()) ||
        !opj_start_compress(codec.get(), image.get(), stream.get()) ||
        !opj_encode(codec.get(), stream.get()) || !opj_end_compress(codec.get(), stream.get())) {
        throw Exception(error.empty() ? "the JPEG 2000 encoder failed" : error);
    }
    return std::move(output.bytes);
}

} // namespace quorvane
