#pragma once

#include "export/jpeg2000/byte_stream.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace quorvane {

// Writes the JP2 container (the file format of ISO/IEC 15444-1) around a J2K codestream: signature,
// file type, a header with image header, bits per component, colour ("colr") and channel
// definition, and the contiguous codestream box. The channel definition is driven by a channel
// type per component: 1 to 6 colour 1, 2, 3 of the colour space (4 to 6 the same as 1 to 3),
// 7 opacity, 0 none.

enum class Jp2ColorSpace : uint32_t { Unknown = 0, SRGB = 1, Gray = 2, SYCC = 3 };

// One component of the image the container describes.
struct Jp2ImageComponent {
    uint32_t prec = 8;
    uint32_t sgnd = 0;
    uint32_t channel_type = 0;
};

struct Jp2Image {
    uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Jp2ColorSpace color_space = Jp2ColorSpace::Unknown;
    std::vector<Jp2ImageComponent> comps;
};

// One component as the container writes it.
struct Jp2Component {
    uint32_t depth = 0;
    uint32_t sgnd = 0;
    uint32_t bpcc = 0;
    uint32_t channel_type = 0;
};

// The fields of the boxes, named after them.
struct Jp2Encoder {
    uint32_t w = 0;
    uint32_t h = 0;
    uint32_t numcomps = 0;
    uint32_t bpc = 0;
    uint32_t c = 0;
    uint32_t unkc = 0;
    uint32_t ipr = 0;
    uint32_t meth = 0;
    uint32_t approx = 0;
    uint32_t enumcs = 0;
    uint32_t precedence = 0;
    uint32_t brand = 0;
    uint32_t minversion = 0;
    std::vector<uint32_t> cl;
    std::vector<Jp2Component> comps;
    uint32_t j2k_codestream_offset = 0;
    uint32_t j2k_codestream_length = 0;
};

// Writes the J2K codestream at the stream's position, or raises.
using Jp2CodestreamWriter = std::function<void(Jp2ByteStream&)>;

// Fills the box fields from the image. Raises for fewer than 1 or more than 16,384 components.
void jp2_setup_encoder(Jp2Encoder& jp2, const Jp2Image& image);

// Writes the whole JP2 file at the stream's position; codestream fills the codestream box.
void opj_jp2_encode(Jp2Encoder& jp2, Jp2ByteStream& cio, const Jp2CodestreamWriter& codestream);

// One writer per box, each writing its whole box at the stream's position.
void jp2_write_jp(Jp2ByteStream& cio);
void jp2_write_ftyp(const Jp2Encoder& jp2, Jp2ByteStream& cio);
void jp2_write_jp2h(const Jp2Encoder& jp2, Jp2ByteStream& cio);
void jp2_write_ihdr(const Jp2Encoder& jp2, Jp2ByteStream& cio);
void jp2_write_bpcc(const Jp2Encoder& jp2, Jp2ByteStream& cio);
void jp2_write_colr(const Jp2Encoder& jp2, Jp2ByteStream& cio);
void jp2_write_cdef(const Jp2Encoder& jp2, Jp2ByteStream& cio);
void jp2_write_jp2c(Jp2Encoder& jp2, Jp2ByteStream& cio, const Jp2CodestreamWriter& codestream);

} // namespace quorvane
