/*
 * Creates and fills the data record of a single 3DS chunk. KindOf sorts tags into chunks that get
 * nothing read, chunks that hold one string, and chunks with a record. MakeRecord puts the empty
 * record of the right type into the chunk. TRecordReader, applied through std::visit, then fills
 * that record from the source, which is positioned just past the chunk's 6-byte header. Arrays are
 * read as one block and decoded in place. A chunk that already has data is not read again until
 * FreeChunkData drops it.
 */
#include "import/3ds/chunk_data.h"

#include "import/3ds/file.h"
#include "import/3ds/tags.h"
#include "platform/byte_order.h"
#include "platform/streams.h"

#include <type_traits>

namespace quorvane {

namespace {

// None means nothing is read for the chunk. Name means the payload is one string. Record means a
// typed record, or a raw block for a tag MakeRecord does not know.
enum class TRecordKind { None, Name, Record };

// The payload of a chunk: its size less the 6 header bytes, 0 when the size is smaller.
uint32_t PayloadSize(const TChunk3DS& chunk) {
    // Example: a Size of 20 gives 14. A Size of 6 or less gives 0 rather than wrapping around.
    return chunk.Size > 6 ? chunk.Size - 6 : 0;
}

TRecordKind KindOf(uint16_t tag) {
    // Every tag not listed as None or Name falls to Record, whether MakeRecord knows it or not.
    switch (tag) {
    case SOLID_BGND:
    case AMBIENT_LIGHT:
    case DEFAULT_VIEW:
    case MDATA:
    case MLIBMAGIC:
    case N_TRI_OBJECT:
    case M3DMAGIC:
    case XDATA_SECTION:
    case XDATA_GROUP:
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
    case CMAGIC:
        return TRecordKind::None;
    case BIT_MAP:
    case VIEW_CAMERA:
    case NAMED_OBJECT:
    case PROC_NAME:
    case DL_SPOT_PROJECTOR:
    case DL_EXCLUDE:
    case XDATA_APPNAME:
    case XDATA_STRING:
    case MAT_NAME:
    case MAT_MAPNAME:
    case INSTANCE_NAME:
    case PARENT_NAME:
        return TRecordKind::Name;
    default:
        return TRecordKind::Record;
    }
}

// The empty record of a tag that has a record of its own, or nothing for an unknown tag.
bool MakeRecord(uint16_t tag, std::unique_ptr<TChunkData3DS>& data) {
    // Replaces whatever the chunk held with the given record as its active alternative, and
    // reports that the tag is known.
    auto make = [&data](auto record) {
        data = std::make_unique<TChunkData3DS>(std::move(record));
        return true;
    };
    switch (tag) {
    case M3D_VERSION:
    case SHADOW_RANGE:
    case MESH_VERSION:
    case KFCURTIME:
        return make(TInt32Value3DS{});
    case INT_PERCENTAGE:
    case SHADOW_MAP_SIZE:
    case SHADOW_SAMPLES:
    case MAT_SHADING:
    case MAT_BUMP_PERCENT:
    case NODE_ID:
        return make(TInt16Value3DS{});
    case MAT_MAP_TILING:
        return make(TWordValue3DS{});
    case MESH_COLOR:
        return make(TByteValue3DS{});
    case FLOAT_PERCENTAGE:
    case MASTER_SCALE:
    case V_GRADIENT:
    case LO_SHADOW_BIAS:
    case HI_SHADOW_BIAS:
    case SHADOW_FILTER:
    case RAY_BIAS:
    case DL_SPOT_ROLL:
    case DL_SPOT_ASPECT:
    case DL_RAY_BIAS:
    case DL_INNER_RANGE:
    case DL_OUTER_RANGE:
    case DL_MULTIPLIER:
    case MAT_WIRESIZE:
    case MAT_MAP_TEXBLUR:
    case MAT_MAP_USCALE:
    case MAT_MAP_VSCALE:
    case MAT_MAP_UOFFSET:
    case MAT_MAP_VOFFSET:
    case MAT_MAP_ANG:
    case MORPH_SMOOTH:
        return make(TFloatValue3DS{});
    case COLOR_F:
    case LIN_COLOR_F:
        return make(TColorF3DS{});
    case COLOR_24:
    case LIN_COLOR_24:
    case MAT_MAP_COL1:
    case MAT_MAP_COL2:
    case MAT_MAP_RCOL:
    case MAT_MAP_GCOL:
    case MAT_MAP_BCOL:
        return make(TColor24_3DS{});
    case O_CONSTS:
    case N_DIRECT_LIGHT:
    case PIVOT:
        return make(TPoint3DS{});
    case PROC_DATA:
    case XDATA_ENTRY:
    case MAT_SXP_TEXT_DATA:
    case MAT_SXP_TEXT2_DATA:
    case MAT_SXP_OPAC_DATA:
    case MAT_SXP_BUMP_DATA:
    case MAT_SXP_SPEC_DATA:
    case MAT_SXP_SHIN_DATA:
    case MAT_SXP_SELFI_DATA:
    case MAT_SXP_TEXT_MASKDATA:
    case MAT_SXP_TEXT2_MASKDATA:
    case MAT_SXP_OPAC_MASKDATA:
    case MAT_SXP_BUMP_MASKDATA:
    case MAT_SXP_SPEC_MASKDATA:
    case MAT_SXP_SHIN_MASKDATA:
    case MAT_SXP_SELFI_MASKDATA:
    case MAT_SXP_REFL_MASKDATA:
        return make(TRawBlock3DS{});
    case POINT_ARRAY:
        return make(TPointArray3DS{});
    case POINT_FLAG_ARRAY:
        return make(TPointFlagArray3DS{});
    case FACE_ARRAY:
        return make(TFaceArray3DS{});
    case MSH_MAT_GROUP:
        return make(TMshMatGroup3DS{});
    case TEX_VERTS:
        return make(TTexVerts3DS{});
    case SMOOTH_GROUP:
        return make(TSmoothGroup3DS{});
    case FOG:
    case DISTANCE_CUE:
        return make(TFog3DS{});
    case LAYER_FOG:
        return make(TLayerFog3DS{});
    case VIEW_TOP:
    case VIEW_BOTTOM:
    case VIEW_LEFT:
    case VIEW_RIGHT:
    case VIEW_FRONT:
    case VIEW_BACK:
        return make(TViewStandard3DS{});
    case VIEW_USER:
        return make(TViewUser3DS{});
    case MESH_MATRIX:
        return make(TMeshMatrix3DS{});
    case MESH_TEXTURE_INFO:
        return make(TMeshTextureInfo3DS{});
    case MSH_BOXMAP:
        return make(TMshBoxmap3DS{});
    case DL_SPOTLIGHT:
        return make(TDlSpotlight3DS{});
    case DL_LOCAL_SHADOW2:
        return make(TDlLocalShadow2_3DS{});
    case N_CAMERA:
        return make(TNCamera3DS{});
    case CAM_RANGES:
        return make(TCamRanges3DS{});
    case VIEWPORT_LAYOUT:
        return make(TViewportLayout3DS{});
    case VIEWPORT_DATA:
    case VIEWPORT_DATA_3:
        return make(TViewportData3DS{});
    case VIEWPORT_SIZE:
        return make(TViewportSize3DS{});
    case MAT_ACUBIC:
        return make(TMatAcubic3DS{});
    case KFSEG:
        return make(TKfSeg3DS{});
    case KFHDR:
        return make(TKfHdr3DS{});
    case NODE_HDR:
        return make(TNodeHdr3DS{});
    case BOUNDBOX:
        return make(TBoundBox3DS{});
    case POS_TRACK_TAG:
    case SCL_TRACK_TAG:
        return make(TPointTrack3DS{});
    case ROT_TRACK_TAG:
        return make(TRotTrack3DS{});
    case FOV_TRACK_TAG:
    case ROLL_TRACK_TAG:
    case HOT_TRACK_TAG:
    case FALL_TRACK_TAG:
        return make(TFloatTrack3DS{});
    case COL_TRACK_TAG:
        return make(TColTrack3DS{});
    case MORPH_TRACK_TAG:
        return make(TMorphTrack3DS{});
    case HIDE_TRACK_TAG:
        return make(THideTrack3DS{});
    default:
        // Leaves data untouched, so the caller can tell that the tag is unknown and decide how to
        // keep its payload.
        return false;
    }
}

// ---- Arrays: one block read each, then every entry decoded from its bytes in place ----

void Decode(const uint8_t* p, TPoint3DS& point) {
    // Each Decode turns the little-endian bytes at p into one value, with the fields in file
    // order.
    point = {LoadF32LE(p), LoadF32LE(p + 4), LoadF32LE(p + 8)};
}
void Decode(const uint8_t* p, TFace3DS& face) {
    face = {LoadU16LE(p), LoadU16LE(p + 2), LoadU16LE(p + 4), LoadU16LE(p + 6)};
}
void Decode(const uint8_t* p, TTexVert3DS& vertex) {
    vertex = {LoadF32LE(p), LoadF32LE(p + 4)};
}
void Decode(const uint8_t* p, uint16_t& value) {
    value = LoadU16LE(p);
}
void Decode(const uint8_t* p, uint32_t& value) {
    value = LoadU32LE(p);
}

// Bytes of one entry in the file; each type's memory holds exactly those bytes.
template <typename T> constexpr size_t kEntryBytes = sizeof(T);
// Pins the file sizes of the entries: 12 bytes for a point, 8 for a face and 8 for a texture
// vertex. A padded type would misalign the block read.
static_assert(sizeof(TPoint3DS) == 12 && sizeof(TFace3DS) == 8 && sizeof(TTexVert3DS) == 8);

template <typename T> void ReadArray(TFile3DS& source, std::vector<T>& array, uint64_t count) {
    static_assert(std::is_trivially_copyable_v<T>);
    // Example: 3 faces give 3 * 8 = 24 bytes, which are checked and then read as one block.
    const uint64_t bytes = count * kEntryBytes<T>;
    // RequireBytes comes before resize, so the check on the byte count runs before any memory is
    // taken for the entries.
    source.RequireBytes(bytes);
    array.resize(static_cast<size_t>(count));
    // A zero count leaves an empty vector and reads nothing, so the data pointer of an empty
    // vector never reaches ReadData.
    if (count == 0) {
        return;
    }
    source.ReadData(static_cast<uint32_t>(bytes), array.data());
    // The file bytes now sit in the entries' own memory. Each entry is decoded from its bytes into
    // a temporary and written back over them, which touches only that entry's bytes.
    const auto* raw = reinterpret_cast<const uint8_t*>(array.data());
    for (size_t i = 0; i < array.size(); ++i) {
        T entry;
        Decode(raw + i * kEntryBytes<T>, entry);
        array[i] = entry;
    }
}

// ---- Reading each kind of record ----

struct TRecordReader {
    // The file to read from, already positioned at the chunk's payload.
    TFile3DS& source;
    // Only its Size is used, by records whose length comes from the payload rather than from a
    // count.
    const TChunk3DS& chunk;

    void operator()(TName3DS& r) { r.Text = source.ReadString3DS(); }
    void operator()(TRawBlock3DS& r) {
        // The size comes from the chunk header. It is checked through RequireBytes before the
        // buffer is sized.
        const uint32_t size = PayloadSize(chunk);
        source.RequireBytes(size);
        r.Size = size;
        r.Data.resize(size);
        source.ReadData(size, r.Data.data());
    }
    void operator()(TInt32Value3DS& r) { r.Value = source.ReadInteger(); }
    void operator()(TInt16Value3DS& r) { r.Value = source.ReadShort(); }
    void operator()(TWordValue3DS& r) { r.Value = source.ReadWord(); }
    void operator()(TByteValue3DS& r) { r.Value = source.ReadByte(); }
    void operator()(TFloatValue3DS& r) { r.Value = source.ReadSingle(); }
    void operator()(TColorF3DS& r) {
        r.Red = source.ReadSingle();
        r.Green = source.ReadSingle();
        r.Blue = source.ReadSingle();
    }
    void operator()(TColor24_3DS& r) {
        r.Red = source.ReadByte();
        r.Green = source.ReadByte();
        r.Blue = source.ReadByte();
    }
    void operator()(TPoint3DS& r) { r = source.ReadPoint(); }
    void operator()(TPointArray3DS& r) {
        // A count read with ReadWord comes before the entries; a count of 3 reads 3 * 12 = 36
        // bytes of points.
        r.Count = source.ReadWord();
        ReadArray(source, r.Points, r.Count);
    }
    void operator()(TPointFlagArray3DS& r) {
        r.Count = source.ReadWord();
        ReadArray(source, r.Flags, r.Count);
    }
    void operator()(TFaceArray3DS& r) {
        r.Count = source.ReadWord();
        ReadArray(source, r.Faces, r.Count);
    }
    void operator()(TMshMatGroup3DS& r) {
        r.MatName = source.ReadString3DS();
        r.Count = source.ReadWord();
        // A group with no faces reads no array, leaving Faces as the empty vector of the new
        // record.
        if (r.Count > 0) {
            ReadArray(source, r.Faces, r.Count);
        }
    }
    void operator()(TTexVerts3DS& r) {
        r.Count = source.ReadWord();
        ReadArray(source, r.TexVerts, r.Count);
    }
    void operator()(TSmoothGroup3DS& r) {
        // No count in the file: as many whole entries as the payload holds.
        r.Count = PayloadSize(chunk) / 4;
        // Example: a 10-byte payload gives a Count of 2, and the last 2 bytes are not read.
        ReadArray(source, r.Groups, r.Count);
    }
    void operator()(TFog3DS& r) {
        r.NearPlaneDist = source.ReadSingle();
        r.NearPlaneDensity = source.ReadSingle();
        r.FarPlaneDist = source.ReadSingle();
        r.FarPlaneDensity = source.ReadSingle();
    }
    void operator()(TLayerFog3DS& r) {
        r.ZMin = source.ReadSingle();
        r.ZMax = source.ReadSingle();
        r.Density = source.ReadSingle();
        r.Type = source.ReadCardinal();
    }
    void operator()(TViewStandard3DS& r) {
        r.ViewWidth = source.ReadSingle();
        r.ViewTargetCoord = source.ReadPoint();
    }
    void operator()(TViewUser3DS& r) {
        r.ViewWidth = source.ReadSingle();
        r.XYViewAngle = source.ReadSingle();
        r.YZViewAngle = source.ReadSingle();
        r.BankAngle = source.ReadSingle();
        r.ViewTargetCoord = source.ReadPoint();
    }
    // Twelve floats in file order, the layout that the mesh matrix and the texture info share.
    void ReadMatrix(std::array<float, 12>& matrix) {
        for (float& value : matrix) {
            value = source.ReadSingle();
        }
    }
    void operator()(TMeshMatrix3DS& r) { ReadMatrix(r.XMatrix); }
    // Fields are read strictly in file order; the matrix sits between IconScaling and IconWidth.
    void operator()(TMeshTextureInfo3DS& r) {
        r.MapType = source.ReadWord();
        r.XTiling = source.ReadSingle();
        r.YTiling = source.ReadSingle();
        r.IconPos = source.ReadPoint();
        r.IconScaling = source.ReadSingle();
        ReadMatrix(r.XMatrix);
        r.IconWidth = source.ReadSingle();
        r.IconHeight = source.ReadSingle();
        r.CylIconHeight = source.ReadSingle();
    }
    void operator()(TMshBoxmap3DS& r) {
        // Reads one string for each slot of Names, however many the array has.
        for (std::string& name : r.Names) {
            name = source.ReadString3DS();
        }
    }
    void operator()(TDlSpotlight3DS& r) {
        r.SpotlightTarg = source.ReadPoint();
        r.HotspotAngle = source.ReadSingle();
        r.FalloffAngle = source.ReadSingle();
    }
    void operator()(TDlLocalShadow2_3DS& r) {
        r.LocalShadowBias = source.ReadSingle();
        r.LocalShadowFilter = source.ReadSingle();
        r.LocalShadowMapSize = source.ReadShort();
    }
    void operator()(TNCamera3DS& r) {
        r.CameraPos = source.ReadPoint();
        r.TargetPos = source.ReadPoint();
        r.CameraBank = source.ReadSingle();
        r.CameraFocalLength = source.ReadSingle();
    }
    void operator()(TCamRanges3DS& r) {
        r.NearPlane = source.ReadSingle();
        r.FarPlane = source.ReadSingle();
    }
    void operator()(TViewportLayout3DS& r) {
        // The pointers list the fields in file order, and each field is read with ReadShort.
        for (int16_t* field :
             {&r.Form, &r.Top, &r.Ready, &r.WState, &r.SwapWS, &r.SwapPort, &r.SwapCur}) {
            *field = source.ReadShort();
        }
    }
    void operator()(TViewportData3DS& r) {
        // Seven shorts come first, then the zoom, the centre, two angles and the camera name, in
        // that order.
        for (int16_t* field : {&r.Flags, &r.AxisLockout, &r.WinXPos, &r.WinYPos, &r.WinWidth,
                               &r.WinHeight, &r.View}) {
            *field = source.ReadShort();
        }
        r.ZoomFactor = source.ReadSingle();
        r.Center = source.ReadPoint();
        r.HorizAng = source.ReadSingle();
        r.VertAng = source.ReadSingle();
        r.CamNameStr = source.ReadString3DS();
    }
    void operator()(TViewportSize3DS& r) {
        for (uint16_t* field : {&r.XPos, &r.YPos, &r.Width, &r.Height}) {
            *field = source.ReadWord();
        }
    }
    void operator()(TMatAcubic3DS& r) {
        r.ShadeLevel = source.ReadByte();
        r.AntiAlias = source.ReadByte();
        r.Flags = source.ReadShort();
        r.MapSize = source.ReadCardinal();
        r.FrameInterval = source.ReadCardinal();
    }
    void operator()(TKfSeg3DS& r) {
        r.First = source.ReadInteger();
        r.Last = source.ReadInteger();
    }
    void operator()(TKfHdr3DS& r) {
        r.Revision = source.ReadShort();
        r.Filename = source.ReadString3DS();
        r.AnimLength = source.ReadInteger();
    }
    void operator()(TNodeHdr3DS& r) {
        r.ObjNameStr = source.ReadString3DS();
        r.Flags1 = source.ReadWord();
        r.Flags2 = source.ReadWord();
        r.ParentIndex = source.ReadShort();
    }
    void operator()(TBoundBox3DS& r) {
        r.Min = source.ReadPoint();
        r.Max = source.ReadPoint();
    }

    // Key values, and the fewest bytes each takes in the file.
    void ReadValue(TPoint3DS& value) { value = source.ReadPoint(); }
    void ReadValue(TRotKey3DS& value) {
        value.Angle = source.ReadSingle();
        value.X = source.ReadSingle();
        value.Y = source.ReadSingle();
        value.Z = source.ReadSingle();
    }
    void ReadValue(float& value) { value = source.ReadSingle(); }
    // A colour key has the layout of a COLOR_F record and is read by that record's reader.
    void ReadValue(TColorF3DS& value) { (*this)(value); }
    void ReadValue(std::string& value) { value = source.ReadString3DS(); }
    // These are lower bounds only: a string key takes at least one byte, so the size check never
    // asks for more than a key can need.
    static constexpr uint64_t MinBytes(const TPoint3DS*) { return 12; }
    static constexpr uint64_t MinBytes(const TRotKey3DS*) { return 16; }
    static constexpr uint64_t MinBytes(const float*) { return 4; }
    static constexpr uint64_t MinBytes(const TColorF3DS*) { return 12; }
    static constexpr uint64_t MinBytes(const std::string*) { return 1; }
    static constexpr uint64_t kMinKeyHeaderBytes = 6;

    template <typename Value> void operator()(TTrack3DS<Value>& r) {
        r.TrackHdr = source.ReadTrackHeader();
        const uint64_t keys = r.TrackHdr.KeyCount;
        // Example: 100 position keys need at least 100 * (6 + 12) = 1800 bytes, and this is
        // checked before the two vectors are sized to 100.
        source.RequireBytes(keys * (kMinKeyHeaderBytes + MinBytes(static_cast<Value*>(nullptr))));
        r.KeyHdrList.resize(keys);
        r.Values.resize(keys);
        // Each key is its header followed by its value, so the two reads alternate rather than
        // reading all the headers first.
        for (uint64_t i = 0; i < keys; ++i) {
            r.KeyHdrList[i] = source.ReadKeyHeader();
            ReadValue(r.Values[i]);
        }
    }
    // A hide key has no value; only its header, at least 6 bytes, is read.
    void operator()(THideTrack3DS& r) {
        r.TrackHdr = source.ReadTrackHeader();
        const uint64_t keys = r.TrackHdr.KeyCount;
        source.RequireBytes(keys * kMinKeyHeaderBytes);
        r.KeyHdrList.resize(keys);
        for (uint64_t i = 0; i < keys; ++i) {
            r.KeyHdrList[i] = source.ReadKeyHeader();
        }
    }
};

} // namespace

TChunkData3DS* InitChunkData(TChunk3DS& chunk) {
    // None and Name chunks get no record here and keep whatever Data they had.
    switch (KindOf(chunk.Tag)) {
    case TRecordKind::None:
    case TRecordKind::Name:
        return nullptr;
    default:
        break;
    }
    // For a known tag this replaces any existing Data with a fresh empty record.
    if (!MakeRecord(chunk.Tag, chunk.Data)) {
        // A tag the reader does not know keeps its payload as it stands.
        const uint32_t size = PayloadSize(chunk);
        // An unknown tag with an empty payload gets no record at all.
        if (size == 0) {
            return nullptr;
        }
        // The block is zero-filled and sized to the payload; ReadChunkData fills it afterwards.
        chunk.Data =
            std::make_unique<TChunkData3DS>(TRawBlock3DS{size, std::vector<uint8_t>(size)});
    }
    return chunk.Data.get();
}

void ReadChunkData(TFile3DS& source, TChunk3DS& chunk) {
    // Data already present, whether read before or made by InitChunkData, is kept as it is and not
    // read again. Only FreeChunkData allows a fresh read.
    if (chunk.Data) {
        return;
    }
    // Seeks past the 6-byte header to the payload, so every record is read from there whatever the
    // stream's position was.
    source.Stream()->SetPosition(static_cast<int64_t>(chunk.Position) + 6);
    switch (KindOf(chunk.Tag)) {
    case TRecordKind::None:
        return;
    case TRecordKind::Name:
        // Attached only once the text is whole.
        chunk.Data = std::make_unique<TChunkData3DS>(TName3DS{source.ReadString3DS()});
        return;
    default:
        break;
    }
    TRecordReader reader{source, chunk};
    // Unlike a name, a typed record is attached empty before its fields are read, and the reading
    // fills it in place on the chunk.
    if (!MakeRecord(chunk.Tag, chunk.Data)) {
        const uint32_t size = PayloadSize(chunk);
        if (size == 0) {
            return;
        }
        // Checked before InitChunkData allocates the zeroed block of size bytes.
        source.RequireBytes(size);
        // InitChunkData repeats the tag lookup, finds the tag unknown with a non-zero payload and
        // attaches a TRawBlock3DS, so both the dereference and std::get hold.
        auto& block = std::get<TRawBlock3DS>(*InitChunkData(chunk));
        source.ReadData(size, block.Data.data());
        return;
    }
    // std::visit picks the TRecordReader overload for the alternative that MakeRecord chose; every
    // track type goes through the TTrack3DS template or the hide-track overload.
    std::visit(reader, *chunk.Data);
}

void FreeChunkData(TChunk3DS& chunk) {
    // Drops the record, so a later ReadChunkData reads it again from the stream.
    chunk.Data.reset();
}

} // namespace quorvane
