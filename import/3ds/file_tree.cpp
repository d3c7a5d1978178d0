// Reading the chunk tree: headers only, each chunk's own data skipped by tag.

#include "import/3ds/errors.h"
#include "import/3ds/file.h"
#include "import/3ds/tags.h"
#include "platform/streams.h"

#include <cstdint>
#include <limits>

namespace quorvane {

namespace {

// Deepest nesting below the root that a file may have.
constexpr int kMaxDepth = 64;

// These are the three tags a file may open with; for any other tag, CreateDatabase reads nothing
// past the root header.
bool IsRootTag(uint16_t tag) {
    return tag == M3DMAGIC || tag == CMAGIC || tag == MLIBMAGIC;
}

// The range is inclusive, so every tag numbered from XDATA_APPNAME through XDATA_RFU1 counts.
bool IsXDataChild(uint16_t tag) {
    return tag >= XDATA_APPNAME && tag <= XDATA_RFU1;
}

// How the own data of a chunk, before its sub-chunks, is skipped.
enum class TSkip { Bytes, Name, NodeHeader, KeyframerHeader, Faces, All };

// bytes is read only for TSkip::Bytes; the other kinds take their length from the stream or from
// the chunk size.
struct TSkipRule {
    TSkip kind;
    int32_t bytes;
};

// Bytes with 0 marks a chunk whose body is only sub-chunks, so reading goes straight on to them.
// An unlisted tag falls to All and is treated as a leaf with its whole body skipped.
TSkipRule SkipRule(uint16_t tag) {
    switch (tag) {
    case M3DMAGIC:
    case SMAGIC:
    case LMAGIC:
    case MLIBMAGIC:
    case MATMAGIC:
    case CMAGIC:
    case MDATA:
    case SOLID_BGND:
    case AMBIENT_LIGHT:
    case DEFAULT_VIEW:
    case N_TRI_OBJECT:
    case XDATA_SECTION:
    case XDATA_ENTRY:
    case MAT_AMBIENT:
    case MAT_DIFFUSE:
    case MAT_SPECULAR:
    case MAT_SHININESS:
    case MAT_SHIN2PCT:
    case MAT_SHIN3PCT:
    case MAT_TRANSPARENCY:
    case MAT_XPFALL:
    case MAT_REFBLUR:
    case MAT_SELF_ILPCT:
    case MAT_TEXMAP:
    case MAT_SPECMAP:
    case MAT_OPACMAP:
    case MAT_REFLMAP:
    case MAT_BUMPMAP:
    case MAT_TEX2MAP:
    case MAT_SHINMAP:
    case MAT_SELFIMAP:
    case MAT_TEXMASK:
    case MAT_TEX2MASK:
    case MAT_OPACMASK:
    case MAT_BUMPMASK:
    case MAT_SHINMASK:
    case MAT_SPECMASK:
    case MAT_SELFIMASK:
    case MAT_REFLMASK:
    case MAT_ENTRY:
    case KFDATA:
    case AMBIENT_NODE_TAG:
    case OBJECT_NODE_TAG:
    case CAMERA_NODE_TAG:
    case TARGET_NODE_TAG:
    case LIGHT_NODE_TAG:
    case L_TARGET_NODE_TAG:
    case SPOTLIGHT_NODE_TAG:
        return {TSkip::Bytes, 0};
    case INT_PERCENTAGE:
    case SHADOW_MAP_SIZE:
    case SHADOW_SAMPLES:
    case NODE_ID:
        return {TSkip::Bytes, 2};
    case COLOR_24:
        return {TSkip::Bytes, 3};
    case M3D_VERSION:
    case FLOAT_PERCENTAGE:
    case MASTER_SCALE:
    case V_GRADIENT:
    case LO_SHADOW_BIAS:
    case HI_SHADOW_BIAS:
    case MESH_VERSION:
    case KFCURTIME:
    case MORPH_SMOOTH:
    case VPDATA:
        return {TSkip::Bytes, 4};
    case KFSEG:
        return {TSkip::Bytes, 8};
    case DL_LOCAL_SHADOW2:
        return {TSkip::Bytes, 10};
    case COLOR_F:
    case O_CONSTS:
    case N_DIRECT_LIGHT:
    case MAT_ACUBIC:
    case PIVOT:
        return {TSkip::Bytes, 12};
    case VIEWPORT_LAYOUT:
        return {TSkip::Bytes, 14};
    case FOG:
    case DISTANCE_CUE:
    case LAYER_FOG:
    case VIEW_TOP:
    case VIEW_BOTTOM:
    case VIEW_LEFT:
    case VIEW_RIGHT:
    case VIEW_FRONT:
    case VIEW_BACK:
        return {TSkip::Bytes, 16};
    case DL_SPOTLIGHT:
        return {TSkip::Bytes, 20};
    case BOUNDBOX:
        return {TSkip::Bytes, 24};
    case VIEW_USER:
        return {TSkip::Bytes, 28};
    case N_CAMERA:
        return {TSkip::Bytes, 32};
    case MESH_MATRIX:
        return {TSkip::Bytes, 48};
    case BIT_MAP:
    case VIEW_CAMERA:
    case NAMED_OBJECT:
    case PROC_NAME:
    case MAT_NAME:
    case MAT_MAPNAME:
    case INSTANCE_NAME:
        return {TSkip::Name, 0};
    case NODE_HDR:
        return {TSkip::NodeHeader, 0};
    case KFHDR:
        return {TSkip::KeyframerHeader, 0};
    case FACE_ARRAY:
        return {TSkip::Faces, 0};
    default:
        return {TSkip::All, 0};
    }
}

} // namespace

// The header is six bytes: the tag word, then a size counted from the chunk's first byte with the
// header included, so Position + Size is the chunk's end.
void TFile3DS::ReadChunkHeader(uint16_t& tag, uint32_t& size) {
    tag = ReadWord();
    size = ReadCardinal();
}

// A new chunk for the header at the stream's position.
std::unique_ptr<TChunk3DS> TFile3DS::ReadChunkAt() {
    std::unique_ptr<TChunk3DS> chunk;
    // InitChunk must fill the empty pointer, because the following lines write through it.
    InitChunk(chunk);
    chunk->Position = static_cast<uint32_t>(stream_->Position());
    ReadChunkHeader(chunk->Tag, chunk->Size);
    return chunk;
}

// The whole tree is read first, then the node list is built, used for parent names and released on
// both paths, so it never outlives this call.
void TFile3DS::CreateDatabase() {
    InitChunk(database_.RootChunk);
    TChunk3DS& root = *database_.RootChunk;
    root.Position = 0;
    stream_->SetPosition(0);
    ReadChunkHeader(root.Tag, root.Size);
    if (!IsRootTag(root.Tag)) {
        return; // not a 3DS file: a tree of the root alone, without meshes or materials
    }
    ReadChildren(root, 0);
    try {
        BuildNodeList();
        AddParentNames();
    } catch (...) {
        ReleaseNodeList();
        throw;
    }
    ReleaseNodeList();
}

void TFile3DS::ReadChildren(TChunk3DS& chunk, int depth) {
    SkipHeaderData(chunk);
    // The end is taken as a signed 32-bit number: a chunk ending at 2^31 or beyond has no children.
    const int32_t end = static_cast<int32_t>(chunk.Position + chunk.Size);
    // link stops at the empty pointer after any existing children, so new children are appended in
    // file order.
    std::unique_ptr<TChunk3DS>* link = &chunk.FirstChild;
    while (*link) {
        link = &(*link)->NextSibling;
    }
    // For example, a chunk at 0 with size 20 and 6 bytes of own data reads children from 12 until
    // the position reaches 20. A child that runs past that end stops the loop without an error.
    while (stream_->Position() < end) {
        // The check runs only when a child is about to be read, so a chunk at depth kMaxDepth is
        // accepted as long as it has no children.
        if (depth >= kMaxDepth) {
            ShowError(const3ds::error3ds_invalid_chunk);
        }
        *link = ReadChunkAt();
        TChunk3DS& child = **link;
        link = &child.NextSibling;
        if (child.Tag == XDATA_ENTRY) {
            ReadXDataEntry(child);
        } else {
            ReadChildren(child, depth + 1);
        }
    }
}

// Leaves the stream at the chunk's first sub-chunk. A name is consumed by reading it; everything
// else is seeked past from the current position.
void TFile3DS::SkipHeaderData(TChunk3DS& chunk) {
    const TSkipRule rule = SkipRule(chunk.Tag);
    int64_t skip = 0;
    switch (rule.kind) {
    case TSkip::Bytes:
        skip = rule.bytes;
        break;
    case TSkip::Name:
        ReadString3DS();
        break;
    case TSkip::NodeHeader:
        ReadString3DS();
        skip = 6;
        break;
    case TSkip::KeyframerHeader:
        stream_->Seek(2, TSeekOrigin::soCurrent);
        ReadString3DS();
        skip = 4;
        break;
    case TSkip::Faces:
        // The count word is followed by 8 bytes per face, so 3 faces skip 24 bytes.
        skip = 8 * static_cast<int64_t>(ReadWord());
        break;
    case TSkip::All:
        // A leaf must move the reading forward by a skip that fits a signed 32-bit seek.
        if (chunk.Size < 6 || chunk.Size - 6 > static_cast<uint32_t>(INT32_MAX)) {
            ShowError(const3ds::error3ds_invalid_chunk);
        }
        skip = chunk.Size - 6;
        break;
    }
    if (skip != 0) {
        stream_->Seek(skip, TSeekOrigin::soCurrent);
    }
}

void TFile3DS::ReadXDataEntry(TChunk3DS& entry) {
    SkipHeaderData(entry);
    const uint32_t end = entry.Position + entry.Size;
    std::unique_ptr<TChunk3DS>* link = &entry.FirstChild;
    // A tag outside the XDATA range moves the stream to the entry's end, which ends the loop and
    // frees that child.
    while (stream_->Position() < static_cast<int64_t>(end)) {
        std::unique_ptr<TChunk3DS> child = ReadChunkAt();
        // The sum is taken in 64 bits so a huge size cannot wrap around and pass the bound test.
        const uint64_t childEnd = static_cast<uint64_t>(child->Position) + child->Size;
        if (IsXDataChild(child->Tag)) {
            if (childEnd <= end) {
                TChunk3DS& added = *child;
                *link = std::move(child);
                link = &added.NextSibling;
                SkipHeaderData(added); // all of it: these chunks have no children
            }
            // One that reaches past the entry is dropped; reading goes on after its header.
        } else {
            stream_->SetPosition(end);
        }
    }
}

} // namespace quorvane
