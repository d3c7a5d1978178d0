#pragma once

#include "import/3ds/chunk.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorvane {

class TFile3DS;

struct TNamedChunk3DS {
    std::string Name;
    TChunk3DS* Chunk = nullptr; // a chunk of the tree, not owned
};

struct TNamedChunkList3DS {
    int32_t Count = 0;
    std::vector<TNamedChunk3DS> List; // Count entries; none while Count is 0
};

// The chunk tree of a loaded stream with the lists of its named objects and material entries.
// A list whose flag is set is rebuilt before its next use.
struct TDatabase3DS {
    std::unique_ptr<TChunk3DS> RootChunk;
    bool ObjectsDirty = false;
    bool MaterialsDirty = false;
    bool NodesDirty = false;
    std::unique_ptr<TNamedChunkList3DS> NamedObjects;
    // The entries of NamedObjects that hold a triangle mesh, in order: built with NamedObjects,
    // so that counting the meshes and finding one by its index search no object's chunks again.
    std::vector<int32_t> MeshObjects;
    std::unique_ptr<TNamedChunkList3DS> MaterialEntries;
    std::unique_ptr<TNamedChunkList3DS> NodeChunks; // never built
};

// Makes the list exist and sets its count; a count above 0 gets a fresh array of empty entries.
void InitChunkList(std::unique_ptr<TNamedChunkList3DS>& list, int32_t count);
// Releases the list with its names; the variable ends empty.
void ReleaseChunkList(std::unique_ptr<TNamedChunkList3DS>& list);

// Rebuilds NamedObjects (the NAMED_OBJECT chunks of the first MDATA, in file order) when dirty,
// and MeshObjects with it.
void UpdateNamedObjectList(TFile3DS& source, TDatabase3DS& database);
// Rebuilds MaterialEntries (the MAT_ENTRY chunks of the first MDATA, else of an MLIBMAGIC root)
// when dirty. An entry without MAT_NAME is listed with an empty name.
void UpdateMatEntryList(TFile3DS& source, TDatabase3DS& database);
int32_t GetMaterialCount(TFile3DS& source, TDatabase3DS& database);
// The MAT_ENTRY chunk of entry index of MaterialEntries, or null outside the list.
TChunk3DS* GetChunkByIndex(TFile3DS& source, TDatabase3DS& database, int32_t index);

} // namespace quorvane
