#pragma once

#include "import/3ds/database.h"
#include "import/3ds/keyframer.h"
#include "import/3ds/material_list.h"
#include "import/3ds/object_list.h"
#include "import/3ds/records.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorvane {

class TStream;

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
