/*
 * Sets up and tears down the reader's state around one borrowed stream. Loading first resets the
 * database's lists and flags, then builds the chunk tree with CreateDatabase. Clearing and
 * destruction empty the material, object and keyframer lists before the database they were built
 * from is released.
 */
#include "import/3ds/file.h"

namespace quorvane {

TFile3DS::TFile3DS()
    : materials_(std::make_unique<TMaterialList>(*this)),
      objects_(std::make_unique<TObjectList>(*this)),
      keyFramer_(std::make_unique<TKeyFramer>(*this)) {}

// The three lists are destroyed first, while the database and the file they were made with still
// exist.
TFile3DS::~TFile3DS() {
    keyFramer_.reset();
    objects_.reset();
    materials_.reset();
    ReleaseDatabase();
    stream_ = nullptr;
}

std::unique_ptr<TFile3DS> TFile3DS::CreateFromStream(TStream& stream) {
    auto file = std::make_unique<TFile3DS>();
    file->stream_ = &stream;
    // Setting every dirty flag here makes the first query after loading rebuild its list.
    file->InitDatabase();
    file->CreateDatabase();
    return file;
}

// A reload clears the old lists and tree before the new stream is attached and read.
void TFile3DS::LoadFromStream(TStream& stream) {
    stream_ = nullptr;
    Clear();
    stream_ = &stream;
    InitDatabase();
    CreateDatabase();
}

void TFile3DS::Clear() {
    materials_->ClearList();
    objects_->ClearLists();
    keyFramer_->ClearLists();
    ReleaseDatabase();
}

void TFile3DS::InitDatabase() {
    database_.RootChunk = nullptr;
    database_.ObjectsDirty = true;
    database_.MaterialsDirty = true;
    database_.NodesDirty = true;
    database_.NamedObjects = nullptr;
    database_.MeshObjects.clear();
    database_.MaterialEntries = nullptr;
    database_.NodeChunks = nullptr;
}

// The dirty flags are left unchanged; InitDatabase sets them again before a new tree is used.
void TFile3DS::ReleaseDatabase() {
    ReleaseChunk(database_.RootChunk);
    ReleaseChunkList(database_.NamedObjects);
    database_.MeshObjects.clear();
    ReleaseChunkList(database_.MaterialEntries);
    ReleaseChunkList(database_.NodeChunks);
}

} // namespace quorvane
