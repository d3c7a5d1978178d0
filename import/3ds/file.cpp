#include "import/3ds/file.h"

#include "import/3ds/errors.h"

#include <algorithm>

namespace quorvane {

namespace {

bool SameTextIgnoringAsciiCase(const std::string& a, const std::string& b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace

// ---- TFile3DS ----

TFile3DS::TFile3DS()
    : materials_(std::make_unique<TMaterialList>(*this)),
      objects_(std::make_unique<TObjectList>(*this)),
      keyFramer_(std::make_unique<TKeyFramer>(*this)) {}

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
    file->InitDatabase();
    file->CreateDatabase();
    return file;
}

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
    database_.MaterialEntries = nullptr;
    database_.NodeChunks = nullptr;
}

void TFile3DS::ReleaseDatabase() {
    ReleaseChunk(database_.RootChunk);
    ReleaseChunkList(database_.NamedObjects);
    ReleaseChunkList(database_.MaterialEntries);
    ReleaseChunkList(database_.NodeChunks);
}

// ---- TMaterialList ----

TMaterialList::~TMaterialList() {
    ClearList();
}

void TMaterialList::ClearList() {
    for (auto& item : items_) {
        ReleaseMaterial(item);
    }
    items_.clear();
}

int32_t TMaterialList::GetCount() {
    TDatabase3DS& database = source_.Database();
    if (items_.empty() && database.MaterialsDirty) {
        items_.resize(static_cast<size_t>(std::max(0, GetMaterialCount(source_, database))));
    }
    return static_cast<int32_t>(items_.size());
}

TMaterial3DS* TMaterialList::GetMaterial(int32_t index) {
    if (GetCount() == 0) {
        return nullptr;
    }
    if (index < 0 || index >= GetCount()) {
        throw EListError(index);
    }
    auto& slot = items_[static_cast<size_t>(index)];
    if (!slot) {
        // A failed read leaves the slot empty.
        auto material =
            std::make_unique<TMaterial3DS>(GetMaterialByIndex(source_, source_.Database(), index));
        slot = std::move(material);
    }
    return slot.get();
}

TMaterial3DS* TMaterialList::GetMaterialByName(const std::string& name) {
    for (int32_t i = 0; i < GetCount(); ++i) {
        TMaterial3DS* material = GetMaterial(i);
        if (SameTextIgnoringAsciiCase(material->Name, name)) {
            return material;
        }
    }
    return nullptr;
}

// ---- TObjectList ----

TObjectList::~TObjectList() {
    ClearLists();
}

void TObjectList::ClearLists() {
    for (auto& mesh : meshes_) {
        ReleaseMesh(mesh);
    }
    meshes_.clear();
    for (auto& light : OmniLights) {
        ReleaseLight(light);
    }
    OmniLights.clear();
    for (auto& light : SpotLights) {
        ReleaseLight(light);
    }
    SpotLights.clear();
    for (auto& camera : Cameras) {
        ReleaseCamera(camera);
    }
    Cameras.clear();
}

int32_t TObjectList::GetMeshCount() {
    if (meshes_.empty()) {
        meshes_.resize(
            static_cast<size_t>(std::max(0, quorvane::GetMeshCount(source_, source_.Database()))));
    }
    return static_cast<int32_t>(meshes_.size());
}

TMesh3DS* TObjectList::GetMesh(int32_t index) {
    if (GetMeshCount() == 0) {
        return nullptr;
    }
    if (index < 0 || index >= GetMeshCount()) {
        throw EListError(index);
    }
    auto& slot = meshes_[static_cast<size_t>(index)];
    if (!slot) {
        auto mesh = std::make_unique<TMesh3DS>();
        GetMeshByIndex(*mesh, source_, source_.Database(), index);
        slot = std::move(mesh);
    }
    return slot.get();
}

// ---- TKeyFramer ----

TKeyFramer::~TKeyFramer() {
    ClearLists();
}

void TKeyFramer::ClearLists() {
    for (auto& mesh : KFMeshes) {
        ReleaseKFMesh(mesh);
    }
    KFMeshes.clear();
    for (auto& omni : KFOmnis) {
        ReleaseKFOmni(omni);
    }
    KFOmnis.clear();
    for (auto& spot : KFSpots) {
        ReleaseKFSpot(spot);
    }
    KFSpots.clear();
    for (auto& camera : KFCameras) {
        ReleaseKFCamera(camera);
    }
    KFCameras.clear();
    ReleaseKFAmbient(KFAmbient);
}

} // namespace quorvane
