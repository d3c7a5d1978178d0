/*
 * Turns an already-read MAT_ENTRY chunk into a TMaterial3DS record. ReadMatEntryChunk starts from
 * InitMaterial's defaults and hands each direct sub-chunk to ReadMaterialChunk. That function
 * tries the map, procedural, percentage and flag tables in turn, then a switch over the remaining
 * tags. Map and mask chunks go through ReadMapSet, colours through ReadColorChunk and percentages
 * through ReadPercentageChunk. Sub-chunks are taken in file order, so a later chunk of the same
 * kind overwrites an earlier one.
 */
#include "import/3ds/material.h"

#include "import/3ds/chunk_data.h"
#include "import/3ds/database.h"
#include "import/3ds/errors.h"
#include "import/3ds/file.h"
#include "import/3ds/tags.h"

#include <utility>

namespace quorvane {

namespace {

// Each byte is scaled to 0..1: 255 gives 1.0 and 51 gives 0.2.
TRGB3DS FromBytes(const TColor24_3DS& color) {
    return {color.Red / 255.0f, color.Green / 255.0f, color.Blue / 255.0f};
}

// The colour under MAT_AMBIENT, MAT_DIFFUSE or MAT_SPECULAR: COLOR_24, then COLOR_F, then
// LIN_COLOR_24, each found overwriting the one before.
void ReadColorChunk(TFile3DS& source, TChunk3DS& chunk, TRGB3DS& color) {
    if (TChunk3DS* c = FindChunk(&chunk, COLOR_24)) {
        UseChunkRecord<TColor24_3DS>(source, *c, [&](auto& r) { color = FromBytes(r); });
    }
    if (TChunk3DS* c = FindChunk(&chunk, COLOR_F)) {
        UseChunkRecord<TColorF3DS>(source, *c, [&](auto& r) { color = {r.Red, r.Green, r.Blue}; });
    }
    if (TChunk3DS* c = FindChunk(&chunk, LIN_COLOR_24)) {
        UseChunkRecord<TColor24_3DS>(source, *c, [&](auto& r) { color = FromBytes(r); });
    }
}

// With the decal bit clear the map tiles whatever TEX_NOWRAP says: 0x0010 gives ttTile, 0x0011
// gives ttDecal and 0x0001 gives ttBoth. For tint, TEX_TINT is tested first, so 0x00C0 gives
// ttAlphaTint. Without it, TEX_RGB_TINT wins over TEX_ALPHA_SOURCE, so 0x0240 gives ttRGBTint.
void ApplyTiling(uint16_t flags, TBitmap3DS& bitmap) {
    if (!(flags & TEX_DECAL)) {
        bitmap.Tiling = TTileType3DS::ttTile;
    } else if (flags & TEX_NOWRAP) {
        bitmap.Tiling = TTileType3DS::ttDecal;
    } else {
        bitmap.Tiling = TTileType3DS::ttBoth;
    }
    bitmap.IgnoreAlpha = flags & TEX_DONT_USE_ALPHA;
    bitmap.Filtering = flags & TEX_SAT ? TFilterType3DS::ftSummedArea : TFilterType3DS::ftPyramidal;
    bitmap.Mirror = flags & TEX_MIRROR;
    bitmap.Inverted = flags & TEX_INVERT;
    if (flags & TEX_TINT) {
        bitmap.TintSource =
            flags & TEX_ALPHA_SOURCE ? TTintType3DS::ttAlphaTint : TTintType3DS::ttTint;
    } else if (flags & TEX_RGB_TINT) {
        bitmap.TintSource = TTintType3DS::ttRGBTint;
    } else if (flags & TEX_ALPHA_SOURCE) {
        bitmap.TintSource = TTintType3DS::ttAlphaSource;
    } else {
        bitmap.TintSource = TTintType3DS::ttNone;
    }
}

// The bitmap of a material that a map or mask chunk fills; null for other tags.
TBitmap3DS* MapBitmap(TMaterial3DS& m, uint16_t tag) {
    switch (tag) {
    case MAT_TEXMAP:
        return &m.TextureMap.Map;
    case MAT_TEXMASK:
        return &m.TextureMap.Mask;
    case MAT_TEX2MAP:
        return &m.Texture2Map.Map;
    case MAT_TEX2MASK:
        return &m.Texture2Map.Mask;
    case MAT_OPACMAP:
        return &m.OpacityMap.Map;
    case MAT_OPACMASK:
        return &m.OpacityMap.Mask;
    case MAT_BUMPMAP:
        return &m.BumpMap.Map;
    case MAT_BUMPMASK:
        return &m.BumpMap.Mask;
    case MAT_SPECMAP:
        return &m.SpecularMap.Map;
    case MAT_SPECMASK:
        return &m.SpecularMap.Mask;
    case MAT_SHINMAP:
        return &m.ShininessMap.Map;
    case MAT_SHINMASK:
        return &m.ShininessMap.Mask;
    case MAT_SELFIMAP:
        return &m.SelfIllumMap.Map;
    case MAT_SELFIMASK:
        return &m.SelfIllumMap.Mask;
    case MAT_REFLMAP:
        return &m.ReflectionMap.Map;
    case MAT_REFLMASK:
        return &m.ReflectionMap.Mask;
    default:
        return nullptr;
    }
}

// The bitmap whose procedural data a chunk holds; null for other tags.
TBitmap3DS* ProceduralBitmap(TMaterial3DS& m, uint16_t tag) {
    switch (tag) {
    case MAT_SXP_TEXT_DATA:
        return &m.TextureMap.Map;
    case MAT_SXP_TEXT_MASKDATA:
        return &m.TextureMap.Mask;
    case MAT_SXP_TEXT2_DATA:
        return &m.Texture2Map.Map;
    case MAT_SXP_TEXT2_MASKDATA:
        return &m.Texture2Map.Mask;
    case MAT_SXP_OPAC_DATA:
        return &m.OpacityMap.Map;
    case MAT_SXP_OPAC_MASKDATA:
        return &m.OpacityMap.Mask;
    case MAT_SXP_BUMP_DATA:
        return &m.BumpMap.Map;
    case MAT_SXP_BUMP_MASKDATA:
        return &m.BumpMap.Mask;
    case MAT_SXP_SPEC_DATA:
        return &m.SpecularMap.Map;
    case MAT_SXP_SPEC_MASKDATA:
        return &m.SpecularMap.Mask;
    case MAT_SXP_SHIN_DATA:
        return &m.ShininessMap.Map;
    case MAT_SXP_SHIN_MASKDATA:
        return &m.ShininessMap.Mask;
    case MAT_SXP_SELFI_DATA:
        return &m.SelfIllumMap.Map;
    case MAT_SXP_SELFI_MASKDATA:
        return &m.SelfIllumMap.Mask;
    case MAT_SXP_REFL_MASKDATA:
        return &m.ReflectionMap.Mask;
    default:
        return nullptr;
    }
}

// The percentage field that a percentage chunk of a material sets; null for other tags.
float* PercentField(TMaterial3DS& m, uint16_t tag) {
    switch (tag) {
    case MAT_SHININESS:
        return &m.Shininess;
    case MAT_SHIN2PCT:
        return &m.ShininessStrength;
    case MAT_TRANSPARENCY:
        return &m.Transparency;
    case MAT_XPFALL:
        return &m.TransparencyFalloff;
    case MAT_REFBLUR:
        return &m.ReflectionBlur;
    case MAT_SELF_ILPCT:
        return &m.SelfIllumPercent;
    default:
        return nullptr;
    }
}

// The flag that a data-less chunk of a material sets; null for other tags.
bool* FlagField(TMaterial3DS& m, uint16_t tag) {
    switch (tag) {
    case MAT_SELF_ILLUM:
        return &m.SelfIllum;
    case MAT_TWO_SIDE:
        return &m.TwoSided;
    case MAT_ADDITIVE:
        return &m.Additive;
    case MAT_FACEMAP:
        return &m.FaceMap;
    case MAT_PHONGSOFT:
        return &m.Soften;
    case MAT_WIREABS:
        return &m.WireAbsolute;
    case MAT_USE_XPFALL:
        return &m.UseTransparencyFalloff;
    case MAT_USE_REFBLUR:
        return &m.UseReflectionBlur;
    default:
        return nullptr;
    }
}

// Handles one direct sub-chunk of a MAT_ENTRY; false for a tag the material does not accept.
bool ReadMaterialChunk(TFile3DS& source, TChunk3DS& chunk, TMaterial3DS& m) {
    const uint16_t tag = chunk.Tag;
    if (TBitmap3DS* bitmap = MapBitmap(m, tag)) {
        ReadMapSet(source, chunk, *bitmap);
        // This runs after ReadMapSet, so MAT_BUMP_PERCENT overrides any percentage chunk in the
        // map: a value of 40 gives 0.4.
        if (tag == MAT_BUMPMAP) {
            if (TChunk3DS* bump = FindChunk(&chunk, MAT_BUMP_PERCENT)) {
                UseChunkRecord<TInt16Value3DS>(
                    source, *bump, [&](auto& r) { m.BumpMap.Map.Percent = r.Value / 100.0f; });
            }
        }
        return true;
    }
    if (TBitmap3DS* bitmap = ProceduralBitmap(m, tag)) {
        UseChunkRecord<TRawBlock3DS>(source, chunk, [&](auto& r) {
            bitmap->DataSize = r.Size;
            bitmap->Data = std::move(r.Data);
        });
        return true;
    }
    // ReadPercentageChunk gives 0 when neither percentage sub-chunk exists, so the field is
    // cleared rather than left at its default.
    if (float* field = PercentField(m, tag)) {
        *field = ReadPercentageChunk(source, chunk);
        return true;
    }
    if (bool* flag = FlagField(m, tag)) {
        *flag = true;
        return true;
    }
    switch (tag) {
    case MAT_NAME:
        UseChunkRecord<TName3DS>(source, chunk, [&](auto& r) { m.Name = r.Text; });
        return true;
    case MAT_AMBIENT:
        ReadColorChunk(source, chunk, m.Ambient);
        return true;
    case MAT_DIFFUSE:
        ReadColorChunk(source, chunk, m.Diffuse);
        return true;
    case MAT_SPECULAR:
        ReadColorChunk(source, chunk, m.Specular);
        return true;
    // These are accepted so they do not raise, but nothing is stored from them.
    case MAT_SHIN3PCT:
    case MAT_DECAL:
        return true;
    case MAT_XPFALLIN:
        // Falloff inwards: marked by the sign of the transparency read so far.
        m.Transparency = -m.Transparency;
        return true;
    case MAT_WIRE:
        // A MAT_SHADING chunk read after this one replaces the 0; one read before it is lost.
        m.Shading = 0;
        return true;
    case MAT_WIRESIZE:
        UseChunkRecord<TFloatValue3DS>(source, chunk, [&](auto& r) { m.WireSize = r.Value; });
        return true;
    case MAT_SHADING:
        UseChunkRecord<TInt16Value3DS>(source, chunk, [&](auto& r) { m.Shading = r.Value; });
        return true;
    case MAT_ACUBIC:
        UseChunkRecord<TMatAcubic3DS>(source, chunk, [&](auto& r) {
            TRMapSet3DS& reflection = m.ReflectionMap;
            reflection.UseAuto = true;
            reflection.FirstFrameOnly = (r.Flags & 0x0009) != 0;
            reflection.FlatMirror = (r.Flags & 0x0011) != 0;
            reflection.MapSize = static_cast<int32_t>(r.MapSize);
            reflection.FrameSkip = static_cast<int32_t>(r.FrameInterval);
        });
        return true;
    default:
        // On a false return, ReadMatEntryChunk reports an invalid chunk.
        return false;
    }
}

} // namespace

// Resetting to the struct's defaults first also empties MapName and Data; then the non-zero
// defaults are set.
void InitBitmap3DS(TBitmap3DS& bitmap) {
    bitmap = TBitmap3DS{};
    bitmap.UScale = 1.0f;
    bitmap.VScale = 1.0f;
    bitmap.Tint2 = {1, 1, 1};
    bitmap.RedTint = {1, 0, 0};
    bitmap.GreenTint = {0, 1, 0};
    bitmap.BlueTint = {0, 0, 1};
}

// The seven plain map sets and the reflection set all get InitBitmap3DS; only the reflection set
// has MapSize and FrameSkip.
void InitMaterial(TMaterial3DS& material) {
    material = TMaterial3DS{};
    material.WireSize = 1.0f;
    material.Shading = 3;
    for (TMapSet3DS* set :
         {&material.TextureMap, &material.Texture2Map, &material.OpacityMap, &material.BumpMap,
          &material.SpecularMap, &material.ShininessMap, &material.SelfIllumMap}) {
        InitBitmap3DS(set->Map);
        InitBitmap3DS(set->Mask);
    }
    InitBitmap3DS(material.ReflectionMap.Map);
    InitBitmap3DS(material.ReflectionMap.Mask);
    material.ReflectionMap.MapSize = 100;
    material.ReflectionMap.FrameSkip = 1;
}

void ReleaseMaterial(std::unique_ptr<TMaterial3DS>& material) {
    material.reset();
}

TMaterial3DS GetMaterialByIndex(TFile3DS& source, TDatabase3DS& database, int32_t index) {
    TChunk3DS* entry = GetChunkByIndex(source, database, index);
    // A null entry reports the invalid index along with the index itself.
    if (!entry) {
        ShowErrorFormatted(const3ds::error3ds_invalid_index, index);
    }
    return ReadMatEntryChunk(source, *entry);
}

TMaterial3DS ReadMatEntryChunk(TFile3DS& source, TChunk3DS& matEntry) {
    if (matEntry.Tag != MAT_ENTRY) {
        ShowError(const3ds::error3ds_invalid_chunk);
    }
    TMaterial3DS material;
    InitMaterial(material);
    for (TChunk3DS* c = matEntry.FirstChild.get(); c; c = c->NextSibling.get()) {
        // This test must come first, because 0x80xx tags are below 0xA000 and would otherwise
        // raise. For example, 0x8001 is skipped, 0x4000 raises and 0xA000 goes on to
        // ReadMaterialChunk.
        if ((c->Tag & 0xFF00) == 0x8000) {
            continue; // extra data of other programs
        }
        if (c->Tag < 0xA000 || !ReadMaterialChunk(source, *c, material)) {
            ShowError(const3ds::error3ds_invalid_chunk);
        }
    }
    return material;
}

TChunk3DS* MaterialNameChunk(TChunk3DS& matEntry) {
    TChunk3DS* last = nullptr;
    // The whole list is walked and the last match is kept, mirroring how each MAT_NAME overwrites
    // Name in file order.
    for (TChunk3DS* c = matEntry.FirstChild.get(); c; c = c->NextSibling.get()) {
        if (c->Tag == MAT_NAME) {
            last = c;
        }
    }
    return last;
}

// Children are applied in order, so when INT_PERCENTAGE and FLOAT_PERCENTAGE both appear,
// whichever comes last sets Percent. Values the chunk lacks keep what the bitmap already held.
void ReadMapSet(TFile3DS& source, TChunk3DS& mapChunk, TBitmap3DS& bitmap) {
    for (TChunk3DS* c = mapChunk.FirstChild.get(); c; c = c->NextSibling.get()) {
        // The lambdas capture c by reference, so each one reads the current child.
        auto setFloat = [&](float& field) {
            UseChunkRecord<TFloatValue3DS>(source, *c, [&](auto& r) { field = r.Value; });
        };
        auto setColor = [&](TRGB3DS& field) {
            UseChunkRecord<TColor24_3DS>(source, *c, [&](auto& r) { field = FromBytes(r); });
        };
        switch (c->Tag) {
        case INT_PERCENTAGE:
            UseChunkRecord<TInt16Value3DS>(source, *c,
                                           [&](auto& r) { bitmap.Percent = r.Value / 100.0f; });
            break;
        case FLOAT_PERCENTAGE:
            setFloat(bitmap.Percent);
            break;
        case MAT_MAPNAME:
            UseChunkRecord<TName3DS>(source, *c, [&](auto& r) { bitmap.MapName = r.Text; });
            break;
        case MAT_MAP_TILING:
            UseChunkRecord<TWordValue3DS>(source, *c,
                                          [&](auto& r) { ApplyTiling(r.Value, bitmap); });
            break;
        case MAT_MAP_TEXBLUR:
            setFloat(bitmap.Blur);
            break;
        case MAT_MAP_USCALE:
            setFloat(bitmap.UScale);
            break;
        case MAT_MAP_VSCALE:
            setFloat(bitmap.VScale);
            break;
        case MAT_MAP_UOFFSET:
            setFloat(bitmap.UOffset);
            break;
        case MAT_MAP_VOFFSET:
            setFloat(bitmap.VOffset);
            break;
        case MAT_MAP_ANG:
            setFloat(bitmap.Rotation);
            break;
        case MAT_MAP_COL1:
            setColor(bitmap.Tint1);
            break;
        case MAT_MAP_COL2:
            setColor(bitmap.Tint2);
            break;
        case MAT_MAP_RCOL:
            setColor(bitmap.RedTint);
            break;
        case MAT_MAP_GCOL:
            setColor(bitmap.GreenTint);
            break;
        case MAT_MAP_BCOL:
            setColor(bitmap.BlueTint);
            break;
        default:
            break; // MAT_BUMP_PERCENT is read by the material; anything else is skipped
        }
    }
}

float ReadPercentageChunk(TFile3DS& source, TChunk3DS& chunk) {
    float percent = 0.0f;
    // INT_PERCENTAGE wins when both exist, whatever their order; 33 gives 0.33.
    if (TChunk3DS* c = FindChunk(&chunk, INT_PERCENTAGE)) {
        UseChunkRecord<TInt16Value3DS>(source, *c, [&](auto& r) { percent = r.Value / 100.0f; });
    } else if (TChunk3DS* c = FindChunk(&chunk, FLOAT_PERCENTAGE)) {
        UseChunkRecord<TFloatValue3DS>(source, *c, [&](auto& r) { percent = r.Value; });
    }
    return percent;
}

} // namespace quorvane
