#pragma once

#include "import/3ds/database.h"
#include "import/3ds/keyframer_records.h"
#include "import/3ds/material.h"
#include "import/3ds/mesh.h"
#include "import/3ds/records.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorvane {

class TStream;
class TFile3DS;

// The file's materials, sized from the database on first count and read slot by slot on first
// access. The records stay owned by the list.
class TMaterialList {
public:
    explicit TMaterialList(TFile3DS& source) : source_(source) {}
    ~TMaterialList();
    TMaterialList(const TMaterialList&) = delete;
    TMaterialList& operator=(const TMaterialList&) = delete;

    void ClearList();
    int32_t GetCount();
    // Null when the list is empty; an index outside it raises EListError.
    TMaterial3DS* GetMaterial(int32_t index);
    // The first material whose name equals name, ignoring the case of A to Z; null when none.
    TMaterial3DS* GetMaterialByName(const std::string& name);

private:
    TFile3DS& source_;
    std::vector<std::unique_ptr<TMaterial3DS>> items_;
};

// The file's meshes, read slot by slot on first access; only Meshes is ever filled.
class TObjectList {
public:
    explicit TObjectList(TFile3DS& source) : source_(source) {}
    ~TObjectList();
    TObjectList(const TObjectList&) = delete;
    TObjectList& operator=(const TObjectList&) = delete;

    void ClearLists();
    int32_t GetMeshCount();
    // Null when the list is empty; an index outside it raises EListError.
    TMesh3DS* GetMesh(int32_t index);

    std::vector<std::unique_ptr<TLight3DS>> OmniLights;
    std::vector<std::unique_ptr<TLight3DS>> SpotLights;
    std::vector<std::unique_ptr<TCamera3DS>> Cameras;

private:
    TFile3DS& source_;
    std::vector<std::unique_ptr<TMesh3DS>> meshes_;
};

// Lists of keyframer records; the reader fills none of them.
class TKeyFramer {
public:
    explicit TKeyFramer(TFile3DS& source) : source_(source) {}
    ~TKeyFramer();
    TKeyFramer(const TKeyFramer&) = delete;
    TKeyFramer& operator=(const TKeyFramer&) = delete;

    void ClearLists();
    TFile3DS& Source() { return source_; }

    std::vector<std::unique_ptr<TKFMesh3DS>> KFMeshes;
    std::vector<std::unique_ptr<TKFOmni3DS>> KFOmnis;
    std::vector<std::unique_ptr<TKFSpot3DS>> KFSpots;
    std::vector<std::unique_ptr<TKFCamera3DS>> KFCameras;
    std::unique_ptr<TKFAmbient3DS> KFAmbient;

private:
    TFile3DS& source_;
};

// One keyframer node while a stream is read.
struct TNodeList {
    uint16_t ID = 0; // NODE_ID, or 65535 without one
    uint16_t Tag = 0;
    std::string Name;
    std::string InstanceName;
    uint16_t ParentID = 0; // 65535: no parent
};

// The 3DS reader. Loading a stream reads the chunk headers into the database; chunk data,
// materials and meshes are read from the stream when first asked for, so the stream must stay
// alive and unchanged while the object is used. The stream is never owned.
class TFile3DS {
public:
    TFile3DS(); // Create
    ~TFile3DS();
    TFile3DS(const TFile3DS&) = delete;
    TFile3DS& operator=(const TFile3DS&) = delete;

    static std::unique_ptr<TFile3DS> CreateFromStream(TStream& stream);

    void LoadFromStream(TStream& stream);
    void Clear();

    TMaterialList& Materials() { return *materials_; }
    TObjectList& Objects() { return *objects_; }
    TKeyFramer& KeyFramer() { return *keyFramer_; }
    TDatabase3DS& Database() { return database_; }
    TStream* Stream() { return stream_; }

    // Reads at the stream's position; each raises "Stream read error" when the stream ends first.
    uint8_t ReadByte();
    int16_t ReadShort();
    uint16_t ReadWord();
    int32_t ReadInteger();
    uint32_t ReadCardinal();
    float ReadSingle();
    void ReadData(uint32_t count, void* destination);
    TPoint3DS ReadPoint();
    TTrackHeader3DS ReadTrackHeader();
    TKeyHeader3DS ReadKeyHeader();
    // The bytes up to the first NUL, which is read too but not returned.
    std::string ReadString3DS();
    // Raises "Stream read error" unless count bytes are left after the position.
    void RequireBytes(uint64_t count);

private:
    void InitDatabase();
    void ReleaseDatabase();
    void CreateDatabase();
    void ReadChunkHeader(uint16_t& tag, uint32_t& size);
    std::unique_ptr<TChunk3DS> ReadChunkAt();
    void ReadChildren(TChunk3DS& chunk, int depth);
    void SkipHeaderData(TChunk3DS& chunk);
    void ReadXDataEntry(TChunk3DS& entry);

    // The keyframer node pass.
    void BuildNodeList();
    void AddKeyframerNode(TChunk3DS& node);
    void AssignNodeIds();
    void AddParentNames();
    void ReleaseNodeList();

    std::vector<TNodeList> kfNodeList_;
    TDatabase3DS database_;
    TStream* stream_ = nullptr;
    std::unique_ptr<TMaterialList> materials_;
    std::unique_ptr<TObjectList> objects_;
    std::unique_ptr<TKeyFramer> keyFramer_;
};

} // namespace quorvane
