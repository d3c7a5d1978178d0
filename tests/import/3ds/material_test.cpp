// Materials: colours and percentages with their precedence, map sets and the tiling word,
// entries the reader refuses, and the material list.

#include "chunk_writer.h"
#include "import/3ds/file.h"
#include "reader_fixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace quorvane {

// Found by argument lookup, so beside the colour type.
bool operator==(const TRGB3DS& a, const TRGB3DS& b) {
    // Compares the components exactly, with no tolerance, so every colour case must come out of
    // the reader as exactly the expected floats.
    return a.R == b.R && a.G == b.G && a.B == b.B;
}
// gtest calls this to print colours in failure messages instead of dumping raw bytes.
void PrintTo(const TRGB3DS& c, std::ostream* out) {
    *out << "(" << c.R << ", " << c.G << ", " << c.B << ")";
}

namespace test {
namespace {

using Body = std::function<void(ChunkWriter&)>;

// A model file whose MDATA holds one material entry per body.
ChunkWriter Materials(const std::vector<Body>& bodies) {
    // The chunk writer fixes each MAT_ENTRY's size at End, so a body only writes the entry's
    // sub-chunks and never closes the entry itself.
    ChunkWriter w;
    w.Begin(M3DMAGIC).Begin(MDATA);
    for (const Body& body : bodies) {
        w.Begin(MAT_ENTRY);
        body(w);
        w.End();
    }
    w.End().End();
    return w;
}

// The material of one entry with the given body.
TMaterial3DS Material(const Body& body) {
    // Returns a copy of material 0, because the loaded file and the list that owns the record are
    // destroyed on return.
    LoadedFile loaded(Materials({body}));
    return *loaded.file.Materials().GetMaterial(0);
}

// The error text from reading the only material, or an empty string when it reads without error.
std::string MaterialError(const Body& body) {
    LoadedFile loaded(Materials({body}));
    return ErrorOf([&] { loaded.file.Materials().GetMaterial(0); });
}

// LIN_COLOR_24 over COLOR_F over COLOR_24, whatever their order in the file.
TEST(MaterialColours, PrecedenceOfTheColourKinds) {
    struct Case {
        const char* name;
        Body colours;
        TRGB3DS expected;
    };
    // Traced through the cases: COLOR_F beats COLOR_24 in both orders, and LIN_COLOR_24 beats
    // both. A lone LIN_COLOR_F sets nothing, so the colour stays black. Bytes become fractions (51
    // gives 0.2 and 255 gives 1). Floats are kept as stored, even outside 0..1.
    const Case cases[] = {
        {"24-bit then float",
         [](ChunkWriter& w) { w.Color24(255, 0, 0).ColorF(0, 1, 0); },
         {0, 1, 0}},
        {"float then 24-bit",
         [](ChunkWriter& w) { w.ColorF(0, 1, 0).Color24(255, 0, 0); },
         {0, 1, 0}},
        {"linear first of three",
         [](ChunkWriter& w) {
             w.Color24(0, 0, 255, LIN_COLOR_24).Color24(255, 0, 0).ColorF(0, 1, 0);
         },
         {0, 0, 1}},
        {"linear float only", [](ChunkWriter& w) { w.ColorF(1, 1, 1, LIN_COLOR_F); }, {0, 0, 0}},
        {"bytes to fractions", [](ChunkWriter& w) { w.Color24(51, 255, 0); }, {0.2f, 1.0f, 0}},
        {"floats as stored",
         [](ChunkWriter& w) { w.ColorF(2.5f, -1, 0.125f); },
         {2.5f, -1, 0.125f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case's colours sit under MAT_DIFFUSE. The Ambient check shows they do not reach
        // another colour field.
        const TMaterial3DS m = Material([&](ChunkWriter& w) {
            w.Begin(MAT_DIFFUSE);
            c.colours(w);
            w.End();
        });
        EXPECT_EQ(m.Diffuse, c.expected);
        EXPECT_EQ(m.Ambient, (TRGB3DS{0, 0, 0}));
    }
}

// The chunks are written in an order unlike the field order, so the tag, not the position, picks
// the field.
TEST(MaterialColours, EachColourChunkFillsItsOwnField) {
    const TMaterial3DS m = Material([](ChunkWriter& w) {
        w.Begin(MAT_AMBIENT).Color24(255, 0, 0).End();
        w.Begin(MAT_SPECULAR).Color24(0, 0, 255).End();
        w.Begin(MAT_DIFFUSE).Color24(0, 255, 0).End();
    });
    EXPECT_EQ(m.Ambient, (TRGB3DS{1, 0, 0}));
    EXPECT_EQ(m.Diffuse, (TRGB3DS{0, 1, 0}));
    EXPECT_EQ(m.Specular, (TRGB3DS{0, 0, 1}));
}

// INT_PERCENTAGE (a fraction) wins over FLOAT_PERCENTAGE (as stored) under a material chunk.
TEST(MaterialPercentages, IntegerWinsOverFloat) {
    struct Case {
        const char* name;
        Body percent;
        float expected;
    };
    // An integer percentage is divided by 100 (40 gives 0.4, -10 gives -0.1), and a float one is
    // kept as stored (40 stays 40). The integer wins in either order. With neither chunk the field
    // stays 0.
    const Case cases[] = {
        {"integer", [](ChunkWriter& w) { w.IntPercent(40); }, 0.4f},
        {"float", [](ChunkWriter& w) { w.FloatPercent(40); }, 40.0f},
        {"integer then float", [](ChunkWriter& w) { w.IntPercent(40).FloatPercent(7); }, 0.4f},
        {"float then integer", [](ChunkWriter& w) { w.FloatPercent(7).IntPercent(40); }, 0.4f},
        {"neither", [](ChunkWriter&) {}, 0.0f},
        {"negative", [](ChunkWriter& w) { w.IntPercent(-10); }, -0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TMaterial3DS m = Material([&](ChunkWriter& w) {
            w.Begin(MAT_SHININESS);
            c.percent(w);
            w.End();
        });
        EXPECT_FLOAT_EQ(m.Shininess, c.expected);
    }
}

// Each percentage chunk writes only its own field, so Shininess stays at its default of 0 without
// MAT_SHININESS.
TEST(MaterialPercentages, EachPercentageChunkFillsItsOwnField) {
    const TMaterial3DS m = Material([](ChunkWriter& w) {
        w.Begin(MAT_SHIN2PCT).IntPercent(10).End();
        w.Begin(MAT_REFBLUR).IntPercent(20).End();
        w.Begin(MAT_XPFALL).IntPercent(30).End();
        w.Begin(MAT_SELF_ILPCT).IntPercent(40).End();
        w.Begin(MAT_TRANSPARENCY).IntPercent(50).End();
        w.Begin(MAT_SHIN3PCT).IntPercent(60).End();
    });
    EXPECT_FLOAT_EQ(m.ShininessStrength, 0.1f);
    EXPECT_FLOAT_EQ(m.ReflectionBlur, 0.2f);
    EXPECT_FLOAT_EQ(m.TransparencyFalloff, 0.3f);
    EXPECT_FLOAT_EQ(m.SelfIllumPercent, 0.4f);
    EXPECT_FLOAT_EQ(m.Transparency, 0.5f);
    EXPECT_EQ(m.Shininess, 0.0f);
}

// MAT_XPFALLIN negates whatever transparency has been read before it. After MAT_TRANSPARENCY 30 it
// gives -0.3. Placed first it has nothing to flip, and the later 30 stays 0.3. MAT_XPFALL does not
// touch Transparency in either order.
TEST(MaterialPercentages, FalloffInwardsFlipsTheTransparencyReadSoFar) {
    auto transparency = [](bool inwardsFirst) {
        return Material([&](ChunkWriter& w) {
                   if (inwardsFirst) {
                       w.Leaf(MAT_XPFALLIN);
                   }
                   w.Begin(MAT_TRANSPARENCY).IntPercent(30).End();
                   w.Begin(MAT_XPFALL).IntPercent(80).End();
                   if (!inwardsFirst) {
                       w.Leaf(MAT_XPFALLIN);
                   }
               })
            .Transparency;
    };
    EXPECT_FLOAT_EQ(transparency(false), -0.3f);
    EXPECT_FLOAT_EQ(transparency(true), 0.3f);
}

// Every parameter chunk under a map writes its own bitmap field. Tints come from 24-bit colours,
// as fractions.
TEST(MaterialMaps, MapChunkFillsItsBitmap) {
    const TMaterial3DS m = Material([](ChunkWriter& w) {
        w.Begin(MAT_TEXMAP).IntPercent(50).Name(MAT_MAPNAME, "WOOD.TGA");
        w.Float(MAT_MAP_USCALE, 2).Float(MAT_MAP_VSCALE, 3).Float(MAT_MAP_UOFFSET, 0.5f);
        w.Float(MAT_MAP_VOFFSET, 0.25f).Float(MAT_MAP_ANG, 90).Float(MAT_MAP_TEXBLUR, 0.1f);
        w.Color24(255, 0, 0, MAT_MAP_COL1).Color24(0, 255, 0, MAT_MAP_COL2);
        w.Color24(0, 0, 255, MAT_MAP_RCOL).Color24(255, 255, 0, MAT_MAP_GCOL);
        w.Color24(0, 255, 255, MAT_MAP_BCOL);
        // These three chunks come after the real ones and change nothing that is checked. Blur
        // stays 0.1 despite the old blur of 9, and no tint takes the float white.
        w.Word(MAT_MAP_TILINGOLD, 0xFFFF).Float(MAT_MAP_TEXBLUR_OLD, 9).ColorF(1, 1, 1);
        w.End();
        w.Begin(MAT_REFLMASK).Name(MAT_MAPNAME, "mask.png").End();
    });
    const TBitmap3DS& map = m.TextureMap.Map;
    EXPECT_EQ(map.MapName, "WOOD.TGA");
    EXPECT_FLOAT_EQ(map.Percent, 0.5f);
    EXPECT_EQ(map.UScale, 2.0f);
    EXPECT_EQ(map.VScale, 3.0f);
    EXPECT_EQ(map.UOffset, 0.5f);
    EXPECT_EQ(map.VOffset, 0.25f);
    EXPECT_EQ(map.Rotation, 90.0f);
    EXPECT_EQ(map.Blur, 0.1f);
    EXPECT_EQ(map.Tint1, (TRGB3DS{1, 0, 0}));
    EXPECT_EQ(map.Tint2, (TRGB3DS{0, 1, 0}));
    EXPECT_EQ(map.RedTint, (TRGB3DS{0, 0, 1}));
    EXPECT_EQ(map.GreenTint, (TRGB3DS{1, 1, 0}));
    EXPECT_EQ(map.BlueTint, (TRGB3DS{0, 1, 1}));
    EXPECT_EQ(map.Tiling, TTileType3DS::ttTile); // the old tiling chunk is skipped
    EXPECT_EQ(m.ReflectionMap.Mask.MapName, "mask.png");
    // The mask name fills only the reflection map's mask, so the texture map's mask keeps its
    // empty name.
    EXPECT_EQ(m.TextureMap.Mask.MapName, "");
}

// Under a map, unlike directly under a material chunk, the last percentage wins whatever its kind.
// The float is still taken as stored (0.3), and the integer is divided by 100 (50 gives 0.5).
TEST(MaterialMaps, LaterPercentageUnderAMapWins) {
    const TMaterial3DS intFirst = Material(
        [](ChunkWriter& w) { w.Begin(MAT_OPACMAP).IntPercent(50).FloatPercent(0.3f).End(); });
    EXPECT_FLOAT_EQ(intFirst.OpacityMap.Map.Percent, 0.3f);
    const TMaterial3DS floatFirst = Material(
        [](ChunkWriter& w) { w.Begin(MAT_OPACMAP).FloatPercent(0.3f).IntPercent(50).End(); });
    EXPECT_FLOAT_EQ(floatFirst.OpacityMap.Map.Percent, 0.5f);
}

// MAT_BUMP_PERCENT is a bare 16-bit integer, read as a fraction (60 gives 0.6). It wins over the
// map's INT_PERCENTAGE whether it comes before or after it.
TEST(MaterialMaps, BumpPercentOverridesTheMapsPercentage) {
    for (bool bumpFirst : {false, true}) {
        const TMaterial3DS m = Material([&](ChunkWriter& w) {
            w.Begin(MAT_BUMPMAP);
            if (bumpFirst) {
                w.Begin(MAT_BUMP_PERCENT).I16(60).End();
            }
            w.IntPercent(20);
            if (!bumpFirst) {
                w.Begin(MAT_BUMP_PERCENT).I16(60).End();
            }
            w.End();
        });
        EXPECT_FLOAT_EQ(m.BumpMap.Map.Percent, 0.6f) << bumpFirst;
    }
}

TEST(MaterialMaps, TilingWordDecodesSixFields) {
    struct Case {
        uint16_t flags;
        TTileType3DS tiling;
        bool ignoreAlpha;
        TFilterType3DS filtering;
        bool mirror;
        bool inverted;
        TTintType3DS tint;
    };
    using Tile = TTileType3DS;
    using Filter = TFilterType3DS;
    using Tint = TTintType3DS;
    // Traced from the table: 0x01 alone gives ttBoth, 0x11 gives ttDecal, and 0x10 alone leaves
    // ttTile. 0x20 selects summed-area filtering and 0x100 sets IgnoreAlpha. 0x0A sets both Mirror
    // and Inverted. 0x40, 0x80 and both together give alpha source, tint and alpha tint. 0x200
    // gives RGB tint and wins over 0x40, but not over 0x80. 0x04 and the bits above 0x200 change
    // nothing.
    const Case cases[] = {
        {0x0000, Tile::ttTile, false, Filter::ftPyramidal, false, false, Tint::ttNone},
        {0x0001, Tile::ttBoth, false, Filter::ftPyramidal, false, false, Tint::ttNone},
        {0x0011, Tile::ttDecal, false, Filter::ftPyramidal, false, false, Tint::ttNone},
        {0x0010, Tile::ttTile, false, Filter::ftPyramidal, false, false, Tint::ttNone},
        {0x0020, Tile::ttTile, false, Filter::ftSummedArea, false, false, Tint::ttNone},
        {0x0100, Tile::ttTile, true, Filter::ftPyramidal, false, false, Tint::ttNone},
        {0x000A, Tile::ttTile, false, Filter::ftPyramidal, true, true, Tint::ttNone},
        {0x0040, Tile::ttTile, false, Filter::ftPyramidal, false, false, Tint::ttAlphaSource},
        {0x0080, Tile::ttTile, false, Filter::ftPyramidal, false, false, Tint::ttTint},
        {0x00C0, Tile::ttTile, false, Filter::ftPyramidal, false, false, Tint::ttAlphaTint},
        {0x0200, Tile::ttTile, false, Filter::ftPyramidal, false, false, Tint::ttRGBTint},
        {0x0240, Tile::ttTile, false, Filter::ftPyramidal, false, false, Tint::ttRGBTint},
        {0x0280, Tile::ttTile, false, Filter::ftPyramidal, false, false, Tint::ttTint},
        {0xFC04, Tile::ttTile, false, Filter::ftPyramidal, false, false, Tint::ttNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.flags);
        // A first tiling word sets everything, so the second must clear what it does not set.
        const TMaterial3DS m = Material([&](ChunkWriter& w) {
            w.Begin(MAT_TEXMAP).Word(MAT_MAP_TILING, 0x03FF).Word(MAT_MAP_TILING, c.flags).End();
        });
        const TBitmap3DS& map = m.TextureMap.Map;
        EXPECT_EQ(map.Tiling, c.tiling);
        EXPECT_EQ(map.IgnoreAlpha, c.ignoreAlpha);
        EXPECT_EQ(map.Filtering, c.filtering);
        EXPECT_EQ(map.Mirror, c.mirror);
        EXPECT_EQ(map.Inverted, c.inverted);
        EXPECT_EQ(map.TintSource, c.tint);
    }
}

// A second MAT_TEXMAP updates the same bitmap. Fields it does not carry keep the values from the
// first.
TEST(MaterialMaps, SecondMapChunkOverwritesOnlyWhatItCarries) {
    const TMaterial3DS m = Material([](ChunkWriter& w) {
        w.Begin(MAT_TEXMAP).Name(MAT_MAPNAME, "a.tga").Float(MAT_MAP_USCALE, 4).End();
        w.Begin(MAT_TEXMAP).Float(MAT_MAP_VSCALE, 5).End();
    });
    EXPECT_EQ(m.TextureMap.Map.MapName, "a.tga");
    EXPECT_EQ(m.TextureMap.Map.UScale, 4.0f);
    EXPECT_EQ(m.TextureMap.Map.VScale, 5.0f);
}

// The raw body of each procedural data chunk is copied into its bitmap's Data, and DataSize is set
// to its length in bytes.
TEST(MaterialMaps, ProceduralDataMovesIntoItsBitmap) {
    const TMaterial3DS m = Material([](ChunkWriter& w) {
        w.Begin(MAT_SXP_BUMP_DATA).Raw({1, 2, 3}).End();
        w.Begin(MAT_SXP_REFL_MASKDATA).Raw({9}).End();
        w.Begin(MAT_SXP_REFL_MASKDATA).Raw({7, 8}).End(); // replaces the first
    });
    EXPECT_EQ(m.BumpMap.Map.DataSize, 3u);
    EXPECT_EQ(m.BumpMap.Map.Data, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(m.ReflectionMap.Mask.Data, (std::vector<uint8_t>{7, 8}));
    EXPECT_EQ(m.ReflectionMap.Mask.DataSize, 2u);
}

// An entry holding only a name shows the defaults the reader sets. Every bitmap starts unnamed, at
// unit scale, with black and white as its two tints and pure red, green and blue as its channel
// tints.
TEST(MaterialDefaults, WithoutSubChunks) {
    const TMaterial3DS m = Material([](ChunkWriter& w) { w.Name(MAT_NAME, "Plain"); });
    EXPECT_EQ(m.Name, "Plain");
    EXPECT_EQ(m.Shading, 3);
    EXPECT_EQ(m.WireSize, 1.0f);
    EXPECT_EQ(m.ReflectionMap.MapSize, 100);
    EXPECT_EQ(m.ReflectionMap.FrameSkip, 1);
    EXPECT_FALSE(m.ReflectionMap.UseAuto);
    // The nine bitmaps mix maps and masks across several map kinds, to show the same defaults hold
    // for both.
    for (const TBitmap3DS* b : {&m.TextureMap.Map, &m.Texture2Map.Mask, &m.OpacityMap.Map,
                                &m.BumpMap.Mask, &m.SpecularMap.Map, &m.ShininessMap.Mask,
                                &m.SelfIllumMap.Map, &m.ReflectionMap.Map, &m.ReflectionMap.Mask}) {
        EXPECT_EQ(b->MapName, "");
        EXPECT_EQ(b->UScale, 1.0f);
        EXPECT_EQ(b->VScale, 1.0f);
        EXPECT_EQ(b->Tint1, (TRGB3DS{0, 0, 0}));
        EXPECT_EQ(b->Tint2, (TRGB3DS{1, 1, 1}));
        EXPECT_EQ(b->RedTint, (TRGB3DS{1, 0, 0}));
        EXPECT_EQ(b->GreenTint, (TRGB3DS{0, 1, 0}));
        EXPECT_EQ(b->BlueTint, (TRGB3DS{0, 0, 1}));
        EXPECT_EQ(b->DataSize, 0u);
    }
}

TEST(MaterialFlags, PresenceChunksAndShading) {
    const TMaterial3DS flags = Material([](ChunkWriter& w) {
        for (uint16_t tag : {MAT_SELF_ILLUM, MAT_TWO_SIDE, MAT_ADDITIVE, MAT_FACEMAP, MAT_PHONGSOFT,
                             MAT_WIREABS, MAT_USE_XPFALL, MAT_USE_REFBLUR, MAT_DECAL}) {
            w.Leaf(tag);
        }
        w.Float(MAT_WIRESIZE, 2.5f);
    });
    // Each presence chunk sets its flag just by being there, with no data.
    EXPECT_TRUE(flags.SelfIllum && flags.TwoSided && flags.Additive && flags.FaceMap &&
                flags.Soften && flags.WireAbsolute && flags.UseTransparencyFalloff &&
                flags.UseReflectionBlur);
    EXPECT_EQ(flags.WireSize, 2.5f);

    auto shading = [](const Body& body) { return Material(body).Shading; };
    // MAT_WIRE and MAT_SHADING both set Shading, and the later one wins. MAT_WIRE gives 0, and a
    // negative shading value is kept as stored.
    EXPECT_EQ(shading([](ChunkWriter& w) { w.Leaf(MAT_WIRE).Begin(MAT_SHADING).I16(2).End(); }), 2);
    EXPECT_EQ(shading([](ChunkWriter& w) { w.Begin(MAT_SHADING).I16(2).End().Leaf(MAT_WIRE); }), 0);
    EXPECT_EQ(shading([](ChunkWriter& w) { w.Begin(MAT_SHADING).I16(-2).End(); }), -2);
}

TEST(MaterialFlags, AutomaticReflectionFromItsFlags) {
    struct Case {
        int16_t flags;
        bool firstFrameOnly;
        bool flatMirror;
    };
    // The flags word selects FirstFrameOnly with 0x0008 and FlatMirror with 0x0010, while 0x0001
    // sets both. UseAuto is set by the chunk itself, even with flags 0.
    for (const Case c : {Case{0x0008, true, false}, Case{0x0010, false, true},
                         Case{0x0001, true, true}, Case{0x0000, false, false}}) {
        SCOPED_TRACE(c.flags);
        const TMaterial3DS m = Material([&](ChunkWriter& w) {
            // The body is two bytes, the 16-bit flags, then the map size and the frame skip as
            // 32-bit words.
            w.Begin(MAT_ACUBIC).U8(3).U8(2).I16(c.flags).U32(256).U32(5).End();
        });
        EXPECT_TRUE(m.ReflectionMap.UseAuto);
        EXPECT_EQ(m.ReflectionMap.FirstFrameOnly, c.firstFrameOnly);
        EXPECT_EQ(m.ReflectionMap.FlatMirror, c.flatMirror);
        EXPECT_EQ(m.ReflectionMap.MapSize, 256);
        EXPECT_EQ(m.ReflectionMap.FrameSkip, 5);
    }
}

TEST(MaterialEntries, UnknownSubChunksAreInvalid) {
    const std::string invalid = Reader3DSError(const3ds::error3ds_invalid_chunk);
    struct Case {
        const char* name;
        Body body;
        std::string error;
    };
    // Colours, map names and map parameters are only valid under their parent chunks. Placed
    // directly under the entry, they raise invalid_chunk, as do unknown tags. XDATA_ENTRY and the
    // tag after it, MAT_DECAL and MAT_SHIN3PCT are all accepted.
    const Case cases[] = {
        {"MAT_SUPERSMP", [](ChunkWriter& w) { w.Leaf(MAT_SUPERSMP); }, invalid},
        {"colour directly under the entry", [](ChunkWriter& w) { w.Color24(1, 2, 3); }, invalid},
        {"map name directly", [](ChunkWriter& w) { w.Name(MAT_MAPNAME, "x"); }, invalid},
        {"map parameter directly", [](ChunkWriter& w) { w.Float(MAT_MAP_USCALE, 1); }, invalid},
        {"unknown high tag", [](ChunkWriter& w) { w.Leaf(0xB123); }, invalid},
        {"extra data", [](ChunkWriter& w) { w.Begin(XDATA_ENTRY).End().Leaf(0x80FF); }, ""},
        {"decal and third shininess", [](ChunkWriter& w) { w.Leaf(MAT_DECAL).Leaf(MAT_SHIN3PCT); },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MaterialError(c.body), c.error);
    }
}

TEST(MaterialEntries, ReadingAnotherChunkIsInvalid) {
    ChunkWriter w;
    w.Begin(M3DMAGIC).Begin(MDATA).Leaf(MAT_DIFFUSE).End().End();
    LoadedFile loaded(w);
    // The root's first child is MDATA, not a MAT_ENTRY, and reading it as a material entry is
    // refused.
    EXPECT_EQ(ErrorOf([&] { ReadMatEntryChunk(loaded.file, *loaded.Root().FirstChild); }),
              Reader3DSError(const3ds::error3ds_invalid_chunk));
}

// A by-name lookup ignores the case of A to Z only, and it needs the whole name, so a prefix does
// not match.
TEST(MaterialList, CountsIndexesAndNames) {
    LoadedFile loaded(Materials({
        [](ChunkWriter& w) { w.Name(MAT_NAME, "Red Paint"); },
        [](ChunkWriter& w) { w.Name(MAT_NAME, "GLASS_01"); },
        [](ChunkWriter& w) { w.Name(MAT_NAME, "Ünïcode"); },
    }));
    TMaterialList& list = loaded.file.Materials();
    ASSERT_EQ(list.GetCount(), 3);

    TMaterial3DS* glass = list.GetMaterialByName("glass_01");
    ASSERT_NE(glass, nullptr);
    EXPECT_EQ(glass->Name, "GLASS_01");
    // The same pointer is returned by index and by name, so the list keeps each record it reads.
    EXPECT_EQ(list.GetMaterial(1), glass); // kept by the list
    EXPECT_EQ(list.GetMaterialByName("red paint")->Name, "Red Paint");
    EXPECT_EQ(list.GetMaterialByName("üNïCODE"), nullptr); // only A to Z ignore their case
    EXPECT_EQ(list.GetMaterialByName("GLASS_0"), nullptr);

    // GetMaterial raises a list error for indexes outside 0..Count-1. GetMaterialByIndex raises a
    // 3DS error with the index in its text.
    EXPECT_EQ(ErrorOf([&] { list.GetMaterial(3); }), "EListError: List index (3) out of bounds");
    EXPECT_EQ(ErrorOf([&] { list.GetMaterial(-1); }), "EListError: List index (-1) out of bounds");
    EXPECT_EQ(ErrorOf([&] { GetMaterialByIndex(loaded.file, loaded.file.Database(), 3); }),
              "E3DSError: Invalid index 3.");
    EXPECT_EQ(ErrorOf([&] { GetMaterialByIndex(loaded.file, loaded.file.Database(), 7); }),
              "E3DSError: Invalid index 7.");
}

TEST(MaterialList, FailedReadKeepsNoRecord) {
    LoadedFile loaded(Materials({
        [](ChunkWriter& w) { w.Name(MAT_NAME, "Bad").Leaf(MAT_SUPERSMP); },
        [](ChunkWriter& w) { w.Name(MAT_NAME, "Good"); },
    }));
    TMaterialList& list = loaded.file.Materials();
    const std::string invalid = Reader3DSError(const3ds::error3ds_invalid_chunk);
    // A failed read leaves no record behind, so each later access reads the bad entry again and
    // fails again. The other entries stay readable.
    EXPECT_EQ(ErrorOf([&] { list.GetMaterial(0); }), invalid);
    EXPECT_EQ(ErrorOf([&] { list.GetMaterial(0); }), invalid); // read again, not half kept
    EXPECT_EQ(list.GetMaterial(1)->Name, "Good");
    // A lookup by name reads the material it finds, and only that one.
    EXPECT_EQ(list.GetMaterialByName("good"), list.GetMaterial(1));
    // This lookup reaches the bad entry itself, so it raises the read error.
    EXPECT_EQ(ErrorOf([&] { list.GetMaterialByName("BAD"); }), invalid);
}

// A lookup by name finds what reading every material in order up to the first whose record
// name matches would find: the record's name is its last MAT_NAME, and of several materials of
// one name (ignoring the case of A to Z) the first is found.
TEST(MaterialList, LookupByNameFindsTheFirstMaterialOfTheName) {
    LoadedFile loaded(Materials({
        [](ChunkWriter& w) { w.Name(MAT_NAME, "Steel"); },
        [](ChunkWriter& w) { w.Name(MAT_NAME, "STEEL").Begin(MAT_DIFFUSE).ColorF(1, 0, 0).End(); },
        [](ChunkWriter& w) { w.Name(MAT_NAME, "Old").Name(MAT_NAME, "Renamed"); },
        [](ChunkWriter& w) { w.Begin(MAT_TEXMAP).Name(MAT_NAME, "Nested").End(); },
        [](ChunkWriter& w) { w.Name(MAT_NAME, "zInc"); },
        [](ChunkWriter& w) { w.Name(MAT_NAME, "Zinc"); },
    }));
    TMaterialList& list = loaded.file.Materials();
    struct Case {
        const char* name;
        int index; // -1: none
    };
    // Traced through the entries: "steel" and "STEEL" both find entry 0, the first of that name.
    // "renamed" finds entry 2 because its last MAT_NAME wins, and "Old" finds nothing. A MAT_NAME
    // inside MAT_TEXMAP does not name entry 3, so entry 3's name stays empty and "" finds it.
    // "ZINC" finds entry 4. A trailing space or a shorter name matches nothing.
    const Case cases[] = {
        {"steel", 0}, {"STEEL", 0}, {"renamed", 2}, {"Old", -1}, {"Nested", -1},
        {"", 3},      {"ZINC", 4},  {"zinc ", -1},  {"Zin", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TMaterial3DS* found = list.GetMaterialByName(c.name);
        EXPECT_EQ(found, c.index < 0 ? nullptr : list.GetMaterial(c.index));
    }
}

// With no entries, GetMaterial(0) returns null instead of raising the out-of-bounds error of a
// non-empty list.
TEST(MaterialList, FileWithoutMaterials) {
    ChunkWriter w;
    w.Begin(M3DMAGIC).Leaf(MDATA).End();
    LoadedFile loaded(w);
    EXPECT_EQ(loaded.file.Materials().GetCount(), 0);
    EXPECT_EQ(loaded.file.Materials().GetMaterial(0), nullptr);
    EXPECT_EQ(loaded.file.Materials().GetMaterialByName("any"), nullptr);
}

} // namespace
} // namespace test
} // namespace quorvane
