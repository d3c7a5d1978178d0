#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorvane {

class TFile3DS;
struct TChunk3DS;
struct TDatabase3DS;

struct TRGB3DS {
    float R = 0, G = 0, B = 0;
};

// How a map repeats: tiled, decal, or decal and tiled.
enum class TTileType3DS : int32_t { ttTile = 0, ttDecal = 1, ttBoth = 2 };
enum class TFilterType3DS : int32_t { ftPyramidal = 0, ftSummedArea = 1 };
enum class TTintType3DS : int32_t {
    ttNone = 0,
    ttAlphaSource = 1,
    ttTint = 2,
    ttAlphaTint = 3,
    ttRGBTint = 4
};

// Bits of the MAT_MAP_TILING flag word.
inline constexpr uint16_t TEX_DECAL = 0x0001;
inline constexpr uint16_t TEX_MIRROR = 0x0002;
inline constexpr uint16_t TEX_UNUSED1 = 0x0004;
inline constexpr uint16_t TEX_INVERT = 0x0008;
inline constexpr uint16_t TEX_NOWRAP = 0x0010;
inline constexpr uint16_t TEX_SAT = 0x0020;
inline constexpr uint16_t TEX_ALPHA_SOURCE = 0x0040;
inline constexpr uint16_t TEX_TINT = 0x0080;
inline constexpr uint16_t TEX_DONT_USE_ALPHA = 0x0100;
inline constexpr uint16_t TEX_RGB_TINT = 0x0200;

// One map or mask of a material.
struct TBitmap3DS {
    std::string MapName;
    float Percent = 0;
    TTileType3DS Tiling = TTileType3DS::ttTile;
    bool IgnoreAlpha = false;
    TFilterType3DS Filtering = TFilterType3DS::ftPyramidal;
    float Blur = 0;
    bool Mirror = false;
    bool Inverted = false;
    float UScale = 0, VScale = 0, UOffset = 0, VOffset = 0;
    float Rotation = 0;
    TTintType3DS TintSource = TTintType3DS::ttNone;
    TRGB3DS Tint1, Tint2, RedTint, GreenTint, BlueTint;
    uint32_t DataSize = 0;
    std::vector<uint8_t> Data; // procedural data, DataSize bytes
};

struct TMapSet3DS {
    TBitmap3DS Map;
    TBitmap3DS Mask;
};

// The reflection map set with the automatic cubic reflection settings.
struct TRMapSet3DS {
    TBitmap3DS Map;
    bool UseAuto = false;
    bool FirstFrameOnly = false;
    bool FlatMirror = false;
    int32_t MapSize = 0;
    int32_t FrameSkip = 0;
    TBitmap3DS Mask;
};

struct TMaterial3DS {
    std::string Name;
    TRGB3DS Ambient, Diffuse, Specular;
    float Shininess = 0;
    float ShininessStrength = 0;
    float ReflectionBlur = 0;
    float Transparency = 0;
    float TransparencyFalloff = 0;
    float SelfIllumPercent = 0;
    float WireSize = 0;
    int32_t Shading = 0;
    bool UseReflectionBlur = false;
    bool UseTransparencyFalloff = false;
    bool TwoSided = false;
    bool SelfIllum = false;
    bool Additive = false;
    bool WireAbsolute = false;
    bool FaceMap = false;
    bool Soften = false;
    TMapSet3DS TextureMap, Texture2Map, OpacityMap, BumpMap, SpecularMap, ShininessMap,
        SelfIllumMap;
    TRMapSet3DS ReflectionMap;
};

// Sets the record to its defaults (scales 1, tints white and primaries, wire size 1, shading 3,
// reflection map size 100 and frame skip 1); every bitmap through InitBitmap3DS.
void InitMaterial(TMaterial3DS& material);
void InitBitmap3DS(TBitmap3DS& bitmap);
// Frees a material the lists keep; a null record is ignored.
void ReleaseMaterial(std::unique_ptr<TMaterial3DS>& material);

// The material of the MAT_ENTRY chunk at index in the database's material entries; an index
// without an entry raises "Invalid index %d.".
TMaterial3DS GetMaterialByIndex(TFile3DS& source, TDatabase3DS& database, int32_t index);
// Reads one MAT_ENTRY chunk; a sub-chunk the material does not know raises E3DSError.
TMaterial3DS ReadMatEntryChunk(TFile3DS& source, TChunk3DS& matEntry);
// The sub-chunk whose text ReadMatEntryChunk gives the material of a MAT_ENTRY chunk as its
// Name: its last MAT_NAME; null without one.
TChunk3DS* MaterialNameChunk(TChunk3DS& matEntry);
// Reads one map or mask chunk over the values the bitmap holds; unknown sub-chunks are skipped.
void ReadMapSet(TFile3DS& source, TChunk3DS& mapChunk, TBitmap3DS& bitmap);
// INT_PERCENTAGE (as a fraction) before FLOAT_PERCENTAGE (as stored) under the chunk, else 0.
float ReadPercentageChunk(TFile3DS& source, TChunk3DS& chunk);

} // namespace quorvane
