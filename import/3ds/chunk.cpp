/*
 * Builds, orders, searches and releases the 3DS chunk tree, in which each chunk owns its first
 * child and its next sibling through unique_ptr. Children are added at the end or in
 * ChunkSortOrder order. Searches run depth first or along one sibling chain. Release walks
 * siblings in a loop, so only the nesting depth turns into recursion.
 */
#include "import/3ds/chunk.h"

#include "import/3ds/chunk_data.h"
#include "import/3ds/errors.h"
#include "import/3ds/tags.h"

#include <new>
#include <utility>

namespace quorvane {

// Both links are already empty when ReleaseChunk destroys a chunk, so these calls only do work
// when a chunk is destroyed some other way.
TChunk3DS::~TChunk3DS() {
    // The sibling chain is walked in a loop; only the nesting depth recurses.
    ReleaseChunk(NextSibling);
    ReleaseChunk(FirstChild);
}

void InitChunk(std::unique_ptr<TChunk3DS>& chunk) {
    try {
        chunk = std::make_unique<TChunk3DS>();
    } catch (const std::bad_alloc&) {
        // Drops whatever the variable held, so it ends empty when the allocation fails.
        chunk.reset();
        ShowError(const3ds::error3ds_no_mem);
    }
}

void AddChild(TChunk3DS& parent, std::unique_ptr<TChunk3DS> child) {
    // Walks the links themselves rather than the chunks, so an empty child list needs no special
    // case.
    std::unique_ptr<TChunk3DS>* link = &parent.FirstChild;
    while (*link) {
        link = &(*link)->NextSibling;
    }
    *link = std::move(child);
}

void AddChildOrdered(TChunk3DS& parent, std::unique_ptr<TChunk3DS> child) {
    const int order = ChunkSortOrder(child->Tag);
    std::unique_ptr<TChunk3DS>* link = &parent.FirstChild;
    // Children of the same or a higher number stay before the new one.
    while (*link && ChunkSortOrder((*link)->Tag) >= order) {
        link = &(*link)->NextSibling;
    }
    // The rest of the chain is hung behind the new child before the child takes the link.
    child->NextSibling = std::move(*link);
    *link = std::move(child);
}

// Tags not listed get 0, the lowest order.
int ChunkSortOrder(uint16_t tag) {
    switch (tag) {
    case NULL_CHUNK:
    case OBJ_HIDDEN:
    case N_TRI_OBJECT:
    case N_DIRECT_LIGHT:
    case N_CAMERA:
        return 1;
    case SMAGIC:
        return 2;
    case LMAGIC:
        return 3;
    case M3DMAGIC:
        return 4;
    case M3D_VERSION:
        return 5;
    case MDATA:
        return 6;
    case KFDATA:
        return 7;
    case COLOR_24:
        return 8;
    case LIN_COLOR_24:
        return 9;
    case MESH_VERSION:
        return 10;
    case MAT_ENTRY:
        return 11;
    case KFHDR:
        return 12;
    case MASTER_SCALE:
        return 13;
    case VIEWPORT_LAYOUT:
        return 14;
    case LO_SHADOW_BIAS:
        return 15;
    case SHADOW_MAP_SIZE:
        return 16;
    case SHADOW_FILTER:
        return 17;
    case RAY_BIAS:
        return 18;
    case O_CONSTS:
        return 19;
    case AMBIENT_LIGHT:
        return 20;
    case SOLID_BGND:
        return 21;
    case BIT_MAP:
        return 22;
    case V_GRADIENT:
        return 23;
    case USE_BIT_MAP:
        return 24;
    case USE_SOLID_BGND:
        return 25;
    case USE_V_GRADIENT:
        return 26;
    case FOG:
        return 27;
    case LAYER_FOG:
        return 28;
    case DISTANCE_CUE:
        return 29;
    case DEFAULT_VIEW:
        return 30;
    case NAMED_OBJECT:
        return 31;
    case KFSEG:
        return 32;
    case KFCURTIME:
        return 33;
    case OBJECT_NODE_TAG:
    case CAMERA_NODE_TAG:
    case TARGET_NODE_TAG:
    case L_TARGET_NODE_TAG:
    case SPOTLIGHT_NODE_TAG:
        return 34;
    case AMBIENT_NODE_TAG:
        return 35;
    default:
        return 0;
    }
}

TChunk3DS* FindChunk(TChunk3DS* chunk, uint16_t tag) {
    // A null chunk gives null; the recursion goes as deep as the tree.
    if (chunk == nullptr || chunk->Tag == tag) {
        return chunk;
    }
    for (TChunk3DS* child = chunk->FirstChild.get(); child; child = child->NextSibling.get()) {
        if (TChunk3DS* found = FindChunk(child, tag)) {
            return found;
        }
    }
    return nullptr;
}

TChunk3DS* FindNextChunk(TChunk3DS* chunk, uint16_t tag) {
    while (chunk && chunk->Tag != tag) {
        chunk = chunk->NextSibling.get();
    }
    return chunk;
}

void ReleaseChunk(std::unique_ptr<TChunk3DS>& chunk) {
    while (chunk) {
        // The sibling is moved out first, so the chain goes on in this loop and freeing the chunk
        // itself never reaches it.
        std::unique_ptr<TChunk3DS> next = std::move(chunk->NextSibling);
        ReleaseChunk(chunk->FirstChild);
        FreeChunkData(*chunk);
        // Assigning next destroys the current chunk, whose links are already empty.
        chunk = std::move(next);
    }
}

} // namespace quorvane
