/*
 * Provides the OpenJPEG glue for encoding into memory. CreateRgbaImage builds a four-component
 * 8-bit sRGB image. OpenJpegOutput owns a write stream whose callbacks reach the object through
 * the stream's user data. Writes grow bytes_ at position_, and skips and seeks move position_ so
 * the library can go back and patch earlier bytes. Callers construct the output, check Stream,
 * call Listen on the codec, run the compression, then call TakeBytes. Copying is deleted because
 * the stream holds a raw pointer to this object.
 */
#include "platform/vx/openjpeg_output.h"

#include <cstring>

namespace quorvane {

namespace {

// Size of the stream's own buffer, 64 KiB, that OpenJPEG fills before it calls Write.
constexpr OPJ_SIZE_T kStreamChunk = 64 * 1024;

// Swallows warning and information messages.
void Drop(const char*, void*) {}

} // namespace

OpjImage CreateRgbaImage(uint32_t width, uint32_t height) {
    opj_image_cmptparm_t parameters[4] = {};
    for (opj_image_cmptparm_t& parameter : parameters) {
        parameter.dx = 1;
        parameter.dy = 1;
        parameter.w = width;
        parameter.h = height;
        parameter.prec = 8;
        parameter.sgnd = 0;
    }
    OpjImage image(opj_image_create(4, parameters, OPJ_CLRSPC_SRGB));
    if (image) {
        // Sets the image area to (0, 0)-(width, height) so that it covers exactly the component
        // samples.
        image->x0 = 0;
        image->y0 = 0;
        image->x1 = width;
        image->y1 = height;
    }
    return image;
}

// OPJ_FALSE makes this an output stream. When creation fails, no callbacks are installed and
// Stream returns nullptr.
OpenJpegOutput::OpenJpegOutput() : stream_(opj_stream_create(kStreamChunk, OPJ_FALSE)) {
    if (!stream_) {
        return;
    }
    // Passes this as the user data with no free function, so the callbacks below reach this object
    // and nothing is freed with the stream.
    opj_stream_set_user_data(stream_.get(), this, nullptr);
    opj_stream_set_write_function(stream_.get(), Write);
    opj_stream_set_skip_function(stream_.get(), Skip);
    opj_stream_set_seek_function(stream_.get(), Seek);
}

void OpenJpegOutput::Listen(opj_codec_t* codec) {
    opj_set_error_handler(codec, KeepError, this);
    opj_set_warning_handler(codec, Drop, nullptr);
    opj_set_info_handler(codec, Drop, nullptr);
}

std::vector<uint8_t> OpenJpegOutput::TakeBytes() {
    // Resetting the position lets a later encoding start writing at byte 0.
    position_ = 0;
    return std::move(bytes_);
}

OPJ_SIZE_T OpenJpegOutput::Write(void* buffer, OPJ_SIZE_T count, void* user) {
    auto& out = *static_cast<OpenJpegOutput*>(user);
    try {
        // The vector only grows. After a seek back from 100 bytes to 10, a 4-byte write replaces
        // bytes 10..13 and the size stays 100.
        if (out.bytes_.size() < out.position_ + count) {
            out.bytes_.resize(out.position_ + count);
        }
    } catch (...) {
        // No exception may pass through the library; a short write makes it fail.
        return static_cast<OPJ_SIZE_T>(-1);
    }
    std::memcpy(out.bytes_.data() + out.position_, buffer, count);
    out.position_ += count;
    return count;
}

OPJ_OFF_T OpenJpegOutput::Skip(OPJ_OFF_T count, void* user) {
    auto& out = *static_cast<OpenJpegOutput*>(user);
    // A backward skip may not go before byte 0. A forward skip may pass the end, and the next
    // write's resize fills the gap with zeros.
    if (count < 0 && static_cast<size_t>(-count) > out.position_) {
        return -1;
    }
    out.position_ += static_cast<size_t>(count);
    return count;
}

OPJ_BOOL OpenJpegOutput::Seek(OPJ_OFF_T position, void* user) {
    // Any non-negative position is accepted, even one past the end, and the gap is filled as for
    // Skip.
    if (position < 0) {
        return OPJ_FALSE;
    }
    static_cast<OpenJpegOutput*>(user)->position_ = static_cast<size_t>(position);
    return OPJ_TRUE;
}

void OpenJpegOutput::KeepError(const char* message, void* user) {
    std::string& error = static_cast<OpenJpegOutput*>(user)->error_;
    // Only the first error is kept, because later ones tend to follow from it.
    if (!error.empty()) {
        return;
    }
    try {
        error = message;
    } catch (...) {
        return; // no exception may pass through the library
    }
    // Trims trailing newlines and spaces, so "bad box\n" becomes "bad box".
    while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) {
        error.pop_back();
    }
}

} // namespace quorvane
