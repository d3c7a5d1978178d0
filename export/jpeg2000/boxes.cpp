/*
 * Builds a JP2 file inside a Jp2ByteStream. jp2_setup_encoder first derives every box field from a
 * Jp2Image into a Jp2Encoder, and opj_jp2_encode then writes the signature, file type, header and
 * codestream boxes in that order. Every box goes through WriteBox, which leaves room for the
 * length, writes the type and contents, and fills the length in afterwards, so boxes can nest:
 * jp2h holds ihdr, an optional bpcc, colr and an optional cdef. The codestream box's bytes come
 * from a caller-supplied writer.
 */
#include "export/jpeg2000/boxes.h"

#include "export/jpeg2000/error.h"

#include <algorithm>

namespace quorvane {

namespace {

// Packs the first four characters with the first one most significant, so a 4-byte Write puts them
// in the file in their written order.
constexpr uint32_t Tag(const char (&name)[5]) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(name[0])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(name[1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(name[2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(name[3]));
}

constexpr uint32_t kBoxJp = Tag("jP  ");
constexpr uint32_t kBoxFtyp = Tag("ftyp");
constexpr uint32_t kBoxJp2h = Tag("jp2h");
constexpr uint32_t kBoxIhdr = Tag("ihdr");
constexpr uint32_t kBoxBpcc = Tag("bpcc");
constexpr uint32_t kBoxColr = Tag("colr");
constexpr uint32_t kBoxCdef = Tag("cdef");
constexpr uint32_t kBoxJp2c = Tag("jp2c");
constexpr uint32_t kBrandJp2 = Tag("jp2 ");
constexpr uint32_t kSignature = 0x0D0A870A;
constexpr uint32_t kMaxComponents = 16384;
constexpr uint32_t kMixedDepths = 255;

// Writes one box: reserves its length, lets contents write the rest, then fills the length in.
template <typename Contents> void WriteBox(Jp2ByteStream& cio, uint32_t type, Contents&& contents) {
    // The length covers the 8 header bytes too: an ftyp with a brand, a minversion and one cl
    // entry has 12 content bytes and a length of 20.
    const size_t start = cio.Tell();
    cio.Skip(4);
    cio.Write(type, 4);
    contents();
    const size_t end = cio.Tell();
    // Seeking back to end leaves the position after the box, so the next box or the enclosing
    // box's contents follow it.
    cio.Seek(start);
    cio.Write(static_cast<uint32_t>(end - start), 4);
    cio.Seek(end);
}

// True for an empty list as well, though jp2_setup_encoder never lets one through.
bool AllComponentsTyped(const Jp2Encoder& jp2) {
    return std::all_of(jp2.comps.begin(), jp2.comps.end(),
                       [](const Jp2Component& comp) { return comp.channel_type != 0; });
}

// Decides whether jp2_write_jp2h adds a cdef box; a single component of type 0 leaves the box out.
bool AllComponentsDefinable(const Jp2Encoder& jp2) {
    return std::all_of(jp2.comps.begin(), jp2.comps.end(), [](const Jp2Component& comp) {
        return comp.channel_type >= 1 && comp.channel_type <= 7;
    });
}

// Any space other than these three, including Unknown, becomes 0.
uint32_t EnumeratedColorSpace(Jp2ColorSpace space) {
    switch (space) {
    case Jp2ColorSpace::SRGB:
        return 16;
    case Jp2ColorSpace::Gray:
        return 17;
    case Jp2ColorSpace::SYCC:
        return 18;
    default:
        return 0;
    }
}

} // namespace

void jp2_setup_encoder(Jp2Encoder& jp2, const Jp2Image& image) {
    const size_t count = image.comps.size();
    if (count < 1 || count > kMaxComponents) {
        throw EJpeg2000Error("Invalid number of components specified while setting up JP2 encoder");
    }

    jp2.brand = kBrandJp2;
    jp2.minversion = 0;
    jp2.cl = {kBrandJp2};

    jp2.numcomps = static_cast<uint32_t>(count);
    // Width and height are the spans of the image bounds, so x0 = 0 and x1 = 256 give w = 256.
    jp2.h = image.y1 - image.y0;
    jp2.w = image.x1 - image.x0;
    const Jp2ImageComponent& first = image.comps.front();
    // Precision minus one, plus 128 when signed, so 8-bit unsigned gives 7. Only precision is
    // compared, and one differing component turns bpc into 255, which makes jp2_write_jp2h add a
    // bpcc box.
    jp2.bpc = first.prec - 1 + 128 * first.sgnd;
    for (const Jp2ImageComponent& comp : image.comps) {
        if (comp.prec != first.prec) {
            jp2.bpc = kMixedDepths;
        }
    }
    jp2.c = 7;
    jp2.unkc = 0;
    jp2.ipr = 0;

    jp2.comps.clear();
    for (const Jp2ImageComponent& comp : image.comps) {
        jp2.comps.push_back(
            {comp.prec, comp.sgnd, comp.prec - 1 + 128 * comp.sgnd, comp.channel_type});
    }

    // One or three components of equal depth get 1, anything else 2, but a type on every component
    // forces 1. The encoder's four typed components therefore get 1.
    jp2.meth = (jp2.numcomps == 1 || jp2.numcomps == 3) && jp2.bpc != kMixedDepths ? 1 : 2;
    if (AllComponentsTyped(jp2)) {
        jp2.meth = 1;
    }
    // With meth 1 and an SRGB image, enumcs becomes 16.
    jp2.enumcs = jp2.meth == 1 ? EnumeratedColorSpace(image.color_space) : 0;
    jp2.precedence = 0;
    jp2.approx = 0;
}

void jp2_write_jp(Jp2ByteStream& cio) {
    WriteBox(cio, kBoxJp, [&] { cio.Write(kSignature, 4); });
}

void jp2_write_ftyp(const Jp2Encoder& jp2, Jp2ByteStream& cio) {
    WriteBox(cio, kBoxFtyp, [&] {
        cio.Write(jp2.brand, 4);
        cio.Write(jp2.minversion, 4);
        for (const uint32_t entry : jp2.cl) {
            cio.Write(entry, 4);
        }
    });
}

void jp2_write_ihdr(const Jp2Encoder& jp2, Jp2ByteStream& cio) {
    WriteBox(cio, kBoxIhdr, [&] {
        cio.Write(jp2.h, 4);
        cio.Write(jp2.w, 4);
        cio.Write(jp2.numcomps, 2);
        cio.Write(jp2.bpc, 1);
        cio.Write(jp2.c, 1);
        cio.Write(jp2.unkc, 1);
        cio.Write(jp2.ipr, 1);
    });
}

void jp2_write_bpcc(const Jp2Encoder& jp2, Jp2ByteStream& cio) {
    WriteBox(cio, kBoxBpcc, [&] {
        for (const Jp2Component& comp : jp2.comps) {
            cio.Write(comp.bpcc, 1);
        }
    });
}

// With meth 1 the box has 3 bytes plus the 4-byte enumcs, 15 bytes in all; otherwise a single 0
// byte follows, 12 bytes in all.
void jp2_write_colr(const Jp2Encoder& jp2, Jp2ByteStream& cio) {
    WriteBox(cio, kBoxColr, [&] {
        cio.Write(jp2.meth, 1);
        cio.Write(jp2.precedence, 1);
        cio.Write(jp2.approx, 1);
        if (jp2.meth == 1) {
            cio.Write(jp2.enumcs, 4);
        } else {
            cio.Write(0, 1);
        }
    });
}

void jp2_write_cdef(const Jp2Encoder& jp2, Jp2ByteStream& cio) {
    WriteBox(cio, kBoxCdef, [&] {
        cio.Write(jp2.numcomps, 2);
        for (uint32_t i = 0; i < jp2.numcomps; ++i) {
            const uint32_t type = jp2.comps[i].channel_type;
            // Type 7 is written as typ 1 with association 0, and colour types as typ 0. Types 1
            // and 4 both give association 1, and 3 and 6 both give 3.
            const bool opacity = type == 7;
            // Types 1 to 3 and 4 to 6 both name colours 1 to 3; opacity belongs to the whole
            // image.
            const uint32_t association = opacity ? 0 : (type - 1) % 3 + 1;
            cio.Write(i, 2);
            cio.Write(opacity ? 1 : 0, 2);
            cio.Write(association, 2);
        }
    });
}

void jp2_write_jp2h(const Jp2Encoder& jp2, Jp2ByteStream& cio) {
    WriteBox(cio, kBoxJp2h, [&] {
        jp2_write_ihdr(jp2, cio);
        if (jp2.bpc == kMixedDepths) {
            jp2_write_bpcc(jp2, cio);
        }
        jp2_write_colr(jp2, cio);
        if (AllComponentsDefinable(jp2)) {
            jp2_write_cdef(jp2, cio);
        }
    });
}

void jp2_write_jp2c(Jp2Encoder& jp2, Jp2ByteStream& cio, const Jp2CodestreamWriter& codestream) {
    WriteBox(cio, kBoxJp2c, [&] {
        // The offset is taken after the jp2c header, so it points at the codestream's first byte.
        // If the writer raises, neither field is set.
        const size_t offset = cio.Tell();
        codestream(cio);
        jp2.j2k_codestream_offset = static_cast<uint32_t>(offset);
        jp2.j2k_codestream_length = static_cast<uint32_t>(cio.Tell() - offset);
    });
}

// jp2_setup_encoder must already have run on jp2, since every box reads its fields.
void opj_jp2_encode(Jp2Encoder& jp2, Jp2ByteStream& cio, const Jp2CodestreamWriter& codestream) {
    jp2_write_jp(cio);
    jp2_write_ftyp(jp2, cio);
    jp2_write_jp2h(jp2, cio);
    jp2_write_jp2c(jp2, cio, codestream);
}

} // namespace quorvane
