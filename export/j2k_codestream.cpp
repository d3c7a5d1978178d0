#include "export/j2k_codestream.h"

#include "export/j2k_main_header.h"
#include "export/jp2_boxes.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace quorvane {

namespace {

// Worker threads for the code-block coding: measured on a 256 x 256 icon, two to four threads
// take about a quarter off a single thread's time and more threads take longer again.
constexpr int kMaxEncoderThreads = 4;
constexpr OPJ_SIZE_T kStreamChunk = 64 * 1024;

struct CodecDeleter {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamDeleter {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};

// Where the library's output goes: a byte stream that holds the codestream alone, and the end of
// what was written.
struct Output {
    Jp2ByteStream& cio;
    size_t end;
};

OPJ_SIZE_T WriteOutput(void* buffer, OPJ_SIZE_T count, void* user) {
    auto& out = *static_cast<Output*>(user);
    try {
        out.cio.WriteBytes(buffer, count);
    } catch (...) {
        // No exception may pass through the library; a short write makes it fail.
        return static_cast<OPJ_SIZE_T>(-1);
    }
    out.end = std::max(out.end, out.cio.Tell());
    return count;
}

OPJ_OFF_T SkipOutput(OPJ_OFF_T count, void* user) {
    auto& out = *static_cast<Output*>(user);
    if (count < 0 && static_cast<size_t>(-count) > out.cio.Tell()) {
        return -1;
    }
    out.cio.Seek(out.cio.Tell() + static_cast<size_t>(count));
    return count;
}

OPJ_BOOL SeekOutput(OPJ_OFF_T position, void* user) {
    auto& out = *static_cast<Output*>(user);
    if (position < 0) {
        return OPJ_FALSE;
    }
    out.cio.Seek(static_cast<size_t>(position));
    return OPJ_TRUE;
}

void IgnoreMessage(const char*, void*) {}

[[noreturn]] void Fail() {
    throw EJpeg2000Error("Failed to encode image");
}

} // namespace

void WriteJ2kCodestream(opj_image_t& image, Jp2ByteStream& cio) {
    std::unique_ptr<opj_codec_t, CodecDeleter> codec(opj_create_compress(OPJ_CODEC_J2K));
    if (!codec) {
        Fail();
    }
    opj_set_info_handler(codec.get(), IgnoreMessage, nullptr);
    opj_set_warning_handler(codec.get(), IgnoreMessage, nullptr);
    opj_set_error_handler(codec.get(), IgnoreMessage, nullptr);

    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.numresolution = 6;
    parameters.tcp_numlayers = 1;
    parameters.tcp_rates[0] = 0.0f;
    parameters.cp_disto_alloc = 1;
    if (!opj_setup_encoder(codec.get(), &parameters, &image)) {
        Fail();
    }
    const int threads = std::min(kMaxEncoderThreads, opj_get_num_cpus());
    if (threads > 1 && opj_has_thread_support()) {
        opj_codec_set_threads(codec.get(), threads);
    }

    std::unique_ptr<opj_stream_t, StreamDeleter> stream(opj_stream_create(kStreamChunk, OPJ_FALSE));
    if (!stream) {
        Fail();
    }
    Jp2ByteStream written;
    Output output{written, 0};
    opj_stream_set_user_data(stream.get(), &output, nullptr);
    opj_stream_set_write_function(stream.get(), WriteOutput);
    opj_stream_set_skip_function(stream.get(), SkipOutput);
    opj_stream_set_seek_function(stream.get(), SeekOutput);

    if (!opj_start_compress(codec.get(), &image, stream.get()) ||
        !opj_encode(codec.get(), stream.get()) || !opj_end_compress(codec.get(), stream.get())) {
        Fail();
    }
    // OpenJPEG writes a comment naming itself whenever none is set, and no parameter leaves it
    // out; the codestream carries none.
    std::vector<uint8_t> codestream(
        written.Bytes().begin(), written.Bytes().begin() + static_cast<std::ptrdiff_t>(output.end));
    RemoveMainHeaderComments(codestream);
    cio.WriteBytes(codestream.data(), codestream.size());
}

} // namespace quorvane
