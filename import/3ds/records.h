#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace quorvane {

// Values shared by many records. Every one is stored little-endian in the file and decoded
// field by field; the sizes in the comments are those in the file.

struct TPoint3DS { // 12 bytes
    float X = 0, Y = 0, Z = 0;
};

struct TFace3DS { // 8 bytes: three vertex indices and the face flags
    uint16_t V1 = 0, V2 = 0, V3 = 0, Flag = 0;
};

struct TTexVert3DS { // 8 bytes
    float U = 0, V = 0;
};

struct TTrackHeader3DS { // 14 bytes
    uint16_t Flags = 0;
    uint32_t Nu1 = 0, Nu2 = 0;
    uint32_t KeyCount = 0;
};

// Flag bits of a key header; each set bit brings one float, in this order.
inline constexpr uint16_t KEY_USES_TENS = 0x01;
inline constexpr uint16_t KEY_USES_CONT = 0x02;
inline constexpr uint16_t KEY_USES_BIAS = 0x04;
inline constexpr uint16_t KEY_USES_EASE_TO = 0x08;
inline constexpr uint16_t KEY_USES_EASE_FROM = 0x10;

struct TKeyHeader3DS { // 6 to 26 bytes
    uint32_t Time = 0;
    uint16_t RFlags = 0;
    float Tension = 0, Continuity = 0, Bias = 0, EaseTo = 0, EaseFrom = 0;
};

// ---- Records of single values ----

struct TInt32Value3DS {
    int32_t Value = 0;
};
struct TInt16Value3DS {
    int16_t Value = 0;
};
struct TWordValue3DS {
    uint16_t Value = 0;
};
struct TByteValue3DS {
    uint8_t Value = 0;
};
struct TFloatValue3DS {
    float Value = 0;
};
struct TColorF3DS {
    float Red = 0, Green = 0, Blue = 0;
};
struct TColor24_3DS {
    uint8_t Red = 0, Green = 0, Blue = 0;
};

// The text of a name chunk, without its terminating NUL.
struct TName3DS {
    std::string Text;
};

// A chunk's whole payload as it stands: the raw blocks, and the record of any tag that the
// reader does not know.
struct TRawBlock3DS {
    uint32_t Size = 0;
    std::vector<uint8_t> Data;
};

// ---- Array records ----

struct TPointArray3DS {
    uint16_t Count = 0;
    std::vector<TPoint3DS> Points;
};
struct TPointFlagArray3DS {
    uint16_t Count = 0;
    std::vector<uint16_t> Flags;
};
struct TFaceArray3DS {
    uint16_t Count = 0;
    std::vector<TFace3DS> Faces;
};
struct TMshMatGroup3DS {
    std::string MatName;
    uint16_t Count = 0;
    std::vector<uint16_t> Faces;
};
struct TTexVerts3DS {
    uint16_t Count = 0;
    std::vector<TTexVert3DS> TexVerts;
};
// One mask per entry of the chunk; Count is the number of whole entries the chunk holds,
// which may exceed 65535.
struct TSmoothGroup3DS {
    uint32_t Count = 0;
    std::vector<uint32_t> Groups;
};

// ---- Records of several fields ----

struct TFog3DS { // FOG and DISTANCE_CUE
    float NearPlaneDist = 0, NearPlaneDensity = 0, FarPlaneDist = 0, FarPlaneDensity = 0;
};
struct TLayerFog3DS {
    float ZMin = 0, ZMax = 0, Density = 0;
    uint32_t Type = 0;
};
struct TViewStandard3DS { // VIEW_TOP to VIEW_BACK
    float ViewWidth = 0;
    TPoint3DS ViewTargetCoord;
};
struct TViewUser3DS {
    float ViewWidth = 0, XYViewAngle = 0, YZViewAngle = 0, BankAngle = 0;
    TPoint3DS ViewTargetCoord;
};
struct TMeshMatrix3DS {
    std::array<float, 12> XMatrix{};
};
struct TMeshTextureInfo3DS { // 86 bytes
    uint16_t MapType = 0;
    float XTiling = 0, YTiling = 0;
    TPoint3DS IconPos;
    float IconScaling = 0;
    std::array<float, 12> XMatrix{};
    float IconWidth = 0, IconHeight = 0, CylIconHeight = 0;
};
struct TMshBoxmap3DS {
    std::array<std::string, 6> Names;
};
struct TDlSpotlight3DS {
    TPoint3DS SpotlightTarg;
    float HotspotAngle = 0, FalloffAngle = 0;
};
struct TDlLocalShadow2_3DS {
    float LocalShadowBias = 0, LocalShadowFilter = 0;
    int16_t LocalShadowMapSize = 0;
};
struct TNCamera3DS {
    TPoint3DS CameraPos, TargetPos;
    float CameraBank = 0, CameraFocalLength = 0;
};
struct TCamRanges3DS {
    float NearPlane = 0, FarPlane = 0;
};
struct TViewportLayout3DS {
    int16_t Form = 0, Top = 0, Ready = 0, WState = 0, SwapWS = 0, SwapPort = 0, SwapCur = 0;
};
struct TViewportData3DS { // VIEWPORT_DATA and VIEWPORT_DATA_3
    int16_t Flags = 0, AxisLockout = 0, WinXPos = 0, WinYPos = 0, WinWidth = 0, WinHeight = 0,
            View = 0;
    float ZoomFactor = 0;
    TPoint3DS Center;
    float HorizAng = 0, VertAng = 0;
    std::string CamNameStr;
};
struct TViewportSize3DS {
    uint16_t XPos = 0, YPos = 0, Width = 0, Height = 0;
};
struct TMatAcubic3DS {
    uint8_t ShadeLevel = 0, AntiAlias = 0;
    int16_t Flags = 0;
    uint32_t MapSize = 0, FrameInterval = 0;
};
struct TKfSeg3DS {
    int32_t First = 0, Last = 0;
};
struct TKfHdr3DS {
    int16_t Revision = 0;
    std::string Filename;
    int32_t AnimLength = 0;
};
struct TNodeHdr3DS {
    std::string ObjNameStr;
    uint16_t Flags1 = 0, Flags2 = 0;
    int16_t ParentIndex = 0; // -1: no parent
};
struct TBoundBox3DS {
    TPoint3DS Min, Max;
};

// ---- Track records: a header, then one key header and one value per key ----

struct TRotKey3DS {
    float Angle = 0, X = 0, Y = 0, Z = 0;
};

template <typename Value> struct TTrack3DS {
    TTrackHeader3DS TrackHdr;
    std::vector<TKeyHeader3DS> KeyHdrList;
    std::vector<Value> Values;
};
using TPointTrack3DS = TTrack3DS<TPoint3DS>;   // POS_TRACK_TAG, SCL_TRACK_TAG
using TRotTrack3DS = TTrack3DS<TRotKey3DS>;    // ROT_TRACK_TAG
using TFloatTrack3DS = TTrack3DS<float>;       // FOV, ROLL, HOT and FALL tracks
using TColTrack3DS = TTrack3DS<TColorF3DS>;    // COL_TRACK_TAG
using TMorphTrack3DS = TTrack3DS<std::string>; // MORPH_TRACK_TAG: object names
struct THideTrack3DS {                         // HIDE_TRACK_TAG: a key is its header alone
    TTrackHeader3DS TrackHdr;
    std::vector<TKeyHeader3DS> KeyHdrList;
};

// The data record of one chunk; which alternative a chunk gets follows from its tag.
using TChunkData3DS =
    std::variant<TName3DS, TRawBlock3DS, TInt32Value3DS, TInt16Value3DS, TWordValue3DS,
                 TByteValue3DS, TFloatValue3DS, TColorF3DS, TColor24_3DS, TPoint3DS, TPointArray3DS,
                 TPointFlagArray3DS, TFaceArray3DS, TMshMatGroup3DS, TTexVerts3DS, TSmoothGroup3DS,
                 TFog3DS, TLayerFog3DS, TViewStandard3DS, TViewUser3DS, TMeshMatrix3DS,
                 TMeshTextureInfo3DS, TMshBoxmap3DS, TDlSpotlight3DS, TDlLocalShadow2_3DS,
                 TNCamera3DS, TCamRanges3DS, TViewportLayout3DS, TViewportData3DS, TViewportSize3DS,
                 TMatAcubic3DS, TKfSeg3DS, TKfHdr3DS, TNodeHdr3DS, TBoundBox3DS, TPointTrack3DS,
                 TRotTrack3DS, TFloatTrack3DS, TColTrack3DS, TMorphTrack3DS, THideTrack3DS>;

} // namespace quorvane
