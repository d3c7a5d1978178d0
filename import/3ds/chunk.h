#pragma once

#include "import/3ds/records.h"

#include <cstdint>
#include <memory>

namespace quorvane {

// One node of the chunk tree of a 3DS file. A chunk owns its data record, its children and the
// chunks that follow it under the same parent; a long chain is released without deep recursion.
struct TChunk3DS {
    uint16_t Tag = 0;
    uint32_t Size = 0;     // header, own data and all sub-chunks
    uint32_t Position = 0; // stream offset of the header
    std::unique_ptr<TChunkData3DS> Data;
    std::unique_ptr<TChunk3DS> NextSibling;
    std::unique_ptr<TChunk3DS> FirstChild;

    TChunk3DS() = default;
    ~TChunk3DS();
    TChunk3DS(const TChunk3DS&) = delete;
    TChunk3DS& operator=(const TChunk3DS&) = delete;
};

// Stores a new chunk (everything zero, no data, sibling or child) in the variable.
void InitChunk(std::unique_ptr<TChunk3DS>& chunk);
// Appends the child after the parent's last child.
void AddChild(TChunk3DS& parent, std::unique_ptr<TChunk3DS> child);
// Inserts the child before the first child of a lower sort number, else after the last child.
void AddChildOrdered(TChunk3DS& parent, std::unique_ptr<TChunk3DS> child);
int ChunkSortOrder(uint16_t tag);
// The chunk itself or its first descendant, depth first, with the tag; never a later sibling.
TChunk3DS* FindChunk(TChunk3DS* chunk, uint16_t tag);
// The chunk itself or the first of its following siblings with the tag; never a descendant.
TChunk3DS* FindNextChunk(TChunk3DS* chunk, uint16_t tag);
// Releases the chunk with its subtree and every sibling that follows it; the variable ends empty.
void ReleaseChunk(std::unique_ptr<TChunk3DS>& chunk);

} // namespace quorvane
