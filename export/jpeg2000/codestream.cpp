#include "export/jpeg2000/codestream.h"

#include "export/jpeg2000/error.h"
#include "export/jpeg2000/main_header.h"
#include "platform/vx/openjpeg_output.h"

#include <algorithm>
#include <string>
#include <vector>

namespace quorvane {

namespace {

// Worker threads for the code-block coding: measured on a 256 x 256 icon, two to four threads
// take about a quarter off a single thread's time and more threads take longer again.
constexpr int kMaxEncoderThreads = 4;

} // namespace

void WriteJ2kCodestream(opj_image_t& image, Jp2ByteStream& cio) {
    OpjCodec codec(opj_create_compress(OPJ_CODEC_J2K));
    if (!codec) {
        RaiseEncodeError();
    }
    OpenJpegOutput output;
    if (!output.Stream()) {
        RaiseEncodeError();
    }
    output.Listen(codec.get());

    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.numresolution = 6;
    parameters.tcp_numlayers = 1;
    parameters.tcp_rates[0] = 0.0f;
    parameters.cp_disto_alloc = 1;
    if (!opj_setup_encoder(codec.get(), &parameters, &image)) {
        RaiseEncodeError(output.Error());
    }
    const int threads = std::min(kMaxEncoderThreads, opj_get_num_cpus());
    if (threads > 1 && opj_has_thread_support()) {
        opj_codec_set_threads(codec.get(), threads);
    }
    if (!opj_start_compress(codec.get(), &image, output.Stream()) ||
        !opj_encode(codec.get(), output.Stream()) ||
        !opj_end_compress(codec.get(), output.Stream())) {
        RaiseEncodeError(output.Error());
    }
    // OpenJPEG writes a comment naming itself whenever none is set, and no parameter leaves it
    // out; the codestream carries none.
    std::vector<uint8_t> codestream = output.TakeBytes();
    RemoveMainHeaderComments(codestream);
    cio.WriteBytes(codestream.data(), codestream.size());
}

} // namespace quorvane
