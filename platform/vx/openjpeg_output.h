#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <openjpeg.h>
#include <string>
#include <vector>

namespace quorvane {

// Owners of OpenJPEG's objects (a codec and a stream are both void pointers to the compiler, so
// each has a deleter of its own).
struct OpjCodecDelete {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct OpjImageDelete {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};
struct OpjStreamDelete {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
using OpjCodec = std::unique_ptr<opj_codec_t, OpjCodecDelete>;
using OpjImage = std::unique_ptr<opj_image_t, OpjImageDelete>;
using OpjStream = std::unique_ptr<opj_stream_t, OpjStreamDelete>;

// A new image of four 8-bit unsigned components (red, green, blue, alpha) of width x height
// samples in the sRGB colour space, its area from (0, 0); nullptr when the library could not make
// it (out of memory).
OpjImage CreateRgbaImage(uint32_t width, uint32_t height);

// Where an OpenJPEG encoder writes: a stream into memory that grows as the library writes and
// whose position it may move (the JP2 writer goes back to fill in the length of a box), and the
// messages of its codec. Every encoding in the program goes through one of these.
class OpenJpegOutput {
public:
    OpenJpegOutput();
    OpenJpegOutput(const OpenJpegOutput&) = delete;
    OpenJpegOutput& operator=(const OpenJpegOutput&) = delete;

    // The stream to hand to opj_start_compress, opj_encode and opj_end_compress; nullptr when
    // the library could not make one (out of memory).
    opj_stream_t* Stream() const { return stream_.get(); }
    // Takes the codec's messages: its errors are kept for Error; warnings and information,
    // which the encoders here have no use for, are dropped.
    void Listen(opj_codec_t* codec);
    // The library's first error message, without the line end it comes with; empty when it
    // sent none.
    const std::string& Error() const { return error_; }
    // The bytes written, up to the furthest end of any write.
    std::vector<uint8_t> TakeBytes();

private:
    static OPJ_SIZE_T Write(void* buffer, OPJ_SIZE_T count, void* user);
    static OPJ_OFF_T Skip(OPJ_OFF_T count, void* user);
    static OPJ_BOOL Seek(OPJ_OFF_T position, void* user);
    static void KeepError(const char* message, void* user);

    OpjStream stream_;
    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
    std::string error_;
};

} // namespace quorvane
