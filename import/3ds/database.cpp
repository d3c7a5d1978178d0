#include "import/3ds/database.h"

#include "import/3ds/chunk_data.h"
#include "import/3ds/errors.h"
#include "import/3ds/file.h"
#include "import/3ds/tags.h"

#include <new>

namespace quorvane {

namespace {

// Calls visit(chunk, i) for each chunk with the tag among the first one found depth first from
// parent and the siblings that follow it; returns how many there were.
template <typename Visit> int32_t WalkNamedChunks(TChunk3DS* parent, uint16_t tag, Visit visit) {
    int32_t count = 0;
    for (TChunk3DS* c = FindChunk(parent, tag); c; c = FindNextChunk(c->NextSibling.get(), tag)) {
        visit(*c, count);
        ++count;
    }
    return count;
}

std::string NameText(TChunk3DS* chunk) {
    const TName3DS* name = chunk ? ChunkRecord<TName3DS>(*chunk) : nullptr;
    return name ? name->Text : std::string();
}

// Rebuilds one named list over the chunks with the tag under the parent that findParent gives;
// nameOf gives each entry's name.
template <typename FindParent, typename NameOf>
void RebuildList(std::unique_ptr<TNamedChunkList3DS>& list, bool& dirty, FindParent findParent,
                 uint16_t tag, NameOf nameOf) {
    if (!dirty) {
        return;
    }
    ReleaseChunkList(list);
    TChunk3DS* parent = findParent();
    const int32_t count = parent ? WalkNamedChunks(parent, tag, [](TChunk3DS&, int32_t) {}) : 0;
    InitChunkList(list, count);
    if (!parent) {
        return; // stays dirty: rebuilt again on the next call
    }
    WalkNamedChunks(parent, tag, [&](TChunk3DS& chunk, int32_t i) {
        list->List[static_cast<size_t>(i)].Name = nameOf(chunk);
        list->List[static_cast<size_t>(i)].Chunk = &chunk;
    });
    dirty = false;
}

} // namespace

void InitChunkList(std::unique_ptr<TNamedChunkList3DS>& list, int32_t count) {
    try {
        if (!list) {
            list = std::make_unique<TNamedChunkList3DS>();
        }
        list->Count = count;
        if (count > 0) {
            list->List = std::vector<TNamedChunk3DS>(static_cast<size_t>(count));
        }
    } catch (const std::bad_alloc&) {
        ShowError(const3ds::error3ds_no_mem);
    }
}

void ReleaseChunkList(std::unique_ptr<TNamedChunkList3DS>& list) {
    list.reset();
}

void UpdateNamedObjectList(TFile3DS& source, TDatabase3DS& database) {
    if (!database.ObjectsDirty) {
        return;
    }
    database.MeshObjects.clear();
    auto parent = [&database] { return FindChunk(database.RootChunk.get(), MDATA); };
    RebuildList(database.NamedObjects, database.ObjectsDirty, parent, NAMED_OBJECT,
                [&source](TChunk3DS& object) {
                    ReadChunkData(source, object);
                    return NameText(&object);
                });
    // An object holds a mesh when a triangle mesh lies anywhere below it. The listed objects
    // follow one another under one parent, so this looks at each chunk below them once.
    if (const TNamedChunkList3DS* objects = database.NamedObjects.get()) {
        for (int32_t i = 0; i < objects->Count; ++i) {
            if (FindChunk(objects->List[static_cast<size_t>(i)].Chunk, N_TRI_OBJECT)) {
                database.MeshObjects.push_back(i);
            }
        }
    }
}

void UpdateMatEntryList(TFile3DS& source, TDatabase3DS& database) {
    auto parent = [&database] {
        TChunk3DS* data = FindChunk(database.RootChunk.get(), MDATA);
        return data ? data : FindChunk(database.RootChunk.get(), MLIBMAGIC);
    };
    // The list keeps each name; the name's record is released again, as the material's reading
    // reads it anew, so that a file of many materials holds no more than their names.
    RebuildList(database.MaterialEntries, database.MaterialsDirty, parent, MAT_ENTRY,
                [&source](TChunk3DS& entry) {
                    std::string text;
                    if (TChunk3DS* name = FindChunk(&entry, MAT_NAME)) {
                        UseChunkRecord<TName3DS>(source, *name, [&](auto& r) { text = r.Text; });
                    }
                    return text;
                });
}

int32_t GetMaterialCount(TFile3DS& source, TDatabase3DS& database) {
    UpdateMatEntryList(source, database);
    return database.MaterialEntries ? database.MaterialEntries->Count : 0;
}

TChunk3DS* GetChunkByIndex(TFile3DS& source, TDatabase3DS& database, int32_t index) {
    if (!database.RootChunk) {
        ShowError(const3ds::error3ds_invalid_database);
    }
    const uint16_t tag = database.RootChunk->Tag;
    if (tag != MLIBMAGIC && tag != M3DMAGIC && tag != CMAGIC) {
        ShowError(const3ds::error3ds_wrong_database);
    }
    UpdateMatEntryList(source, database);
    const TNamedChunkList3DS* list = database.MaterialEntries.get();
    if (!list || index < 0 || index >= list->Count) {
        return nullptr;
    }
    return list->List[static_cast<size_t>(index)].Chunk;
}

} // namespace quorvane
