// What every installed model imports as, compared with a fingerprint recorded once: its meshes
// (name, vertex count, triangles, diffuse colour, texture name) and its texture items (name and
// size), or the error it raises. The models are those the tests and the benchmark read: the 3DS
// files of assimp-testmodels, glmark2-data and gl-117-data (in place, where their textures are
// missing, and copied beside their textures), and the MD3 files of OpenArena's pak5-TA.pk3 and
// pak2-players.pk3. A change in how models are read that changes what any of them yields fails
// here, with the new fingerprint of each model that changed.

#include "import/real_models.h"
#include "scene_fixture.h"
#include "temp_folder.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace quorvane::test {
namespace {

namespace fs = std::filesystem;

// Models under this folder are read twice: in place from its models folder, where their textures
// sit in a sibling folder and so are not found (every gl-117/models entry in the table records 0
// textures), and from a flat copy made in SetUpTestSuite that puts them beside their textures.
const fs::path kGl117 = "/usr/share/games/gl-117";
// SetUpTestSuite unzips the model trees of two archives found directly under this folder; the MD3
// files are read from that unzipped copy, never from the archives themselves.
const fs::path kOpenArena = "/usr/share/games/openarena/baseoa";

// FNV-1a over the bytes of the values fed to it.
class Hash {
public:
    // Adds a string to the hash as its bytes followed by its length, so the boundary between
    // consecutive strings is part of the hash: "ab" then "c" and "a" then "bc" feed the same bytes
    // but different lengths, and so hash apart.
    Hash& Add(const std::string& text) {
        Bytes(text.data(), text.size());
        // The length is fed through the integer overload below, as 8 bytes, whatever the width of
        // size_t on the host.
        return Add(static_cast<uint64_t>(text.size()));
    }
    // Adds an integer as exactly 8 bytes, least significant first, so the hash does not depend on
    // the host's byte order or on the integer's declared width; a uint32_t index and a size_t
    // count both widen to this overload.
    Hash& Add(uint64_t value) {
        for (int i = 0; i < 8; ++i) {
            // Shifting by 8*i and narrowing keeps byte i only: for value 12, i = 0 gives 0x0C and
            // i = 1..7 give 0.
            const auto byte = static_cast<char>(value >> (8 * i));
            Bytes(&byte, 1);
        }
        // Returning the hash itself lets calls chain, as in Add(name).Add(count).
        return *this;
    }
    // With nothing added this stays the starting value; that is why the two MD3 models that import
    // with no meshes and no textures record cbf29ce484222325.
    uint64_t Value() const { return value_; }

private:
    // The single place where bytes enter the state; both Add overloads end up here.
    void Bytes(const char* data, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            // One FNV-1a step: XOR the byte in, then multiply by the 64-bit FNV prime, letting
            // unsigned arithmetic wrap modulo 2^64. The cast to uint8_t keeps a char such as 0xFF
            // from sign-extending into the upper 56 bits where char is signed.
            value_ = (value_ ^ static_cast<uint8_t>(data[i])) * 0x100000001B3ull;
        }
    }
    // The 64-bit FNV offset basis; each Hash object starts from it, so two hashes fed the same
    // values in the same order always agree.
    uint64_t value_ = 0xCBF29CE484222325ull;
};

// The model's meshes and textures, counted and hashed; or the error its import raised.
std::string Fingerprint(const ImportScene& s, const std::string& error) {
    // A failed import is fingerprinted by its message alone; whatever the scene was left holding
    // is ignored, so the table entry for empty.3ds records only the text "error: Stream read
    // error".
    if (!error.empty()) {
        return "error: " + error;
    }
    // The hash depends on order: reordering meshes, indices or texture items changes it even when
    // every count stays the same.
    Hash hash;
    // Summed from each mesh's own TriangleCount, not derived from the index count, so both are
    // recorded: the index count goes into the hash, the triangle total into the text.
    size_t triangles = 0;
    // Meshes are visited in the order the scene returns them; each contributes its tag string,
    // counts, every index, and its material's colour and texture name.
    for (TdxMesh* mesh : s.Meshes()) {
        // Vertex positions and other per-vertex values are never hashed, only how many vertices
        // there are; an import change that moves vertices but keeps counts and indices keeps the
        // same fingerprint.
        const TdxMeshData& data = mesh->Data();
        // Feeding both counts before the indices separates one mesh's data from the next, as the
        // length does for strings.
        hash.Add(mesh->TagString()).Add(data.Vertices().size()).Add(data.Indices().size());
        // Every index is hashed, so a change in winding or in how triangles share vertices shows
        // even when the counts stay equal.
        for (const uint32_t index : data.Indices()) {
            hash.Add(index);
        }
        // Each of these two values must convert to std::string or uint64_t, the only types Add
        // accepts.
        hash.Add(mesh->Material().DiffuseColor()).Add(mesh->Material().Bitmap());
        // The cast fits whatever type TriangleCount returns to the size_t total printed with %zu.
        triangles += static_cast<size_t>(data.TriangleCount());
    }
    // Texture items are read from the scene's bitmap collection, not from the materials, so a
    // texture that is loaded but used by no mesh still counts.
    const TdxBitmapCollection& items = s.bitmaps->Bitmaps();
    // Count() is an int, and items are fetched by index from 0, so the hash follows the
    // collection's own order.
    for (int i = 0; i < items.Count(); ++i) {
        const TdxBitmapStream& item = items.Items(i);
        // Only the item's name and its pixel size are hashed, not its pixels; a texture decoded
        // differently at the same size keeps the fingerprint.
        hash.Add(item.Name())
            .Add(static_cast<uint64_t>(item.Bitmap().Width()))
            .Add(static_cast<uint64_t>(item.Bitmap().Height()));
    }
    // Enough for every entry in the table: "1 meshes, 12 triangles, 0 textures, " plus 16 hex
    // digits is 52 characters. snprintf would cut a longer text rather than overrun the buffer.
    char text[96];
    // %016 with PRIx64 prints the hash as exactly 16 lowercase hex digits, zero-padded, so a value
    // like 031615b10836a8bd keeps its leading zero and matches the table's strings character for
    // character.
    std::snprintf(text, sizeof text, "%zu meshes, %zu triangles, %d textures, %016" PRIx64,
                  s.Meshes().size(), triangles, items.Count(), hash.Value());
    // The char array becomes a std::string at the return, up to its terminating NUL.
    return text;
}

// Recorded from the import before its lookups of meshes, materials and map files were indexed.
const std::map<std::string, std::string> kFingerprints = {
    {"assimp/models/3DS/CameraRollAnim.3ds",
     "1 meshes, 12 triangles, 0 textures, 1da7813d642a19a3"},
    {"assimp/models/3DS/CameraRollAnimWithChildObject.3ds",
     "2 meshes, 24 triangles, 0 textures, d01a231ca85ac318"},
    {"assimp/models/3DS/RotatingCube.3DS", "1 meshes, 12 triangles, 0 textures, 1da7813d642a19a3"},
    {"assimp/models/3DS/TargetCameraAnim.3ds",
     "1 meshes, 12 triangles, 0 textures, 1da7813d642a19a3"},
    {"assimp/models/3DS/cube_with_diffuse_texture.3DS",
     "1 meshes, 12 triangles, 1 textures, 335433f0f559f7a1"},
    {"assimp/models/3DS/cube_with_specular_texture.3DS",
     "1 meshes, 12 triangles, 0 textures, a607b11adbe4647b"},
    {"assimp/models/3DS/cubes_with_alpha.3DS",
     "5 meshes, 60 triangles, 0 textures, 50d9939dc5f6200a"},
    {"assimp/models/3DS/fels.3ds", "1 meshes, 768 triangles, 0 textures, d05b2d8ee3c8e750"},
    {"assimp/models/3DS/test1.3ds", "9 meshes, 108 triangles, 9 textures, 6f0ed8d4ba0b80a0"},
    {"assimp/models/invalid/empty.3ds", "error: Stream read error"},
    {"gl-117-textured/aster1.3ds", "1 meshes, 120 triangles, 0 textures, 031615b10836a8bd"},
    {"gl-117-textured/barrier.3ds", "1 meshes, 72 triangles, 0 textures, cd9d061672c08edf"},
    {"gl-117-textured/base1.3ds", "3 meshes, 150 triangles, 0 textures, fda89203765bb153"},
    {"gl-117-textured/cannon1.3ds", "1 meshes, 2 triangles, 0 textures, 76babf5e45720ac6"},
    {"gl-117-textured/cannon1b.3ds", "2 meshes, 4 triangles, 0 textures, cbdbcf2a2aab11fe"},
    {"gl-117-textured/cannon2.3ds", "1 meshes, 2 triangles, 0 textures, c3caed3b4db57c4f"},
    {"gl-117-textured/cannon2b.3ds", "2 meshes, 4 triangles, 0 textures, c4f12170252ebd96"},
    {"gl-117-textured/chaff1.3ds", "1 meshes, 2 triangles, 0 textures, bc29bd2a7ac27d3e"},
    {"gl-117-textured/container1.3ds", "7 meshes, 192 triangles, 0 textures, 7c174ae03b9181c3"},
    {"gl-117-textured/depot1.3ds", "2 meshes, 28 triangles, 0 textures, c0353190fbc6f002"},
    {"gl-117-textured/egg.3ds", "1 meshes, 220 triangles, 1 textures, b6769a544522dd0f"},
    {"gl-117-textured/flak2.3ds", "8 meshes, 164 triangles, 0 textures, 01b8e3e18706e03d"},
    {"gl-117-textured/flarak1.3ds", "9 meshes, 84 triangles, 0 textures, 5a52d58dd0c39911"},
    {"gl-117-textured/flare1.3ds", "1 meshes, 2 triangles, 0 textures, bc29bd2a7ac27d3e"},
    {"gl-117-textured/gl-117.3ds", "6 meshes, 152 triangles, 0 textures, 091bcebf490af7d0"},
    {"gl-117-textured/gl-14.3ds", "23 meshes, 1204 triangles, 8 textures, 61b4dd1171b87b47"},
    {"gl-117-textured/gl-14b.3ds", "22 meshes, 1096 triangles, 6 textures, e14cfc5bb5e71f04"},
    {"gl-117-textured/gl-14c.3ds", "13 meshes, 816 triangles, 4 textures, 0ba2a43bb2bd60c3"},
    {"gl-117-textured/gl-14d.3ds", "13 meshes, 816 triangles, 4 textures, 1629fc5eaa56e9e3"},
    {"gl-117-textured/gl-15.3ds", "16 meshes, 910 triangles, 3 textures, 29923e42c0f8731c"},
    {"gl-117-textured/gl-16.3ds", "13 meshes, 816 triangles, 3 textures, 074b747db5bf18a3"},
    {"gl-117-textured/gl-21.3ds", "10 meshes, 770 triangles, 2 textures, 57fe102b5a22ee97"},
    {"gl-117-textured/gl-21b.3ds", "13 meshes, 894 triangles, 3 textures, a7144b047d640285"},
    {"gl-117-textured/gl-29.3ds", "8 meshes, 953 triangles, 0 textures, ee2bd074a492fb57"},
    {"gl-117-textured/gl-50.3ds", "15 meshes, 704 triangles, 5 textures, 0c7323b03e712a5f"},
    {"gl-117-textured/hall1.3ds", "3 meshes, 90 triangles, 0 textures, 1e12bbf8eb05b075"},
    {"gl-117-textured/hall2.3ds", "5 meshes, 116 triangles, 0 textures, ebb0509263b944d5"},
    {"gl-117-textured/house1.3ds", "4 meshes, 48 triangles, 4 textures, 19a8564d67a09fbb"},
    {"gl-117-textured/mine1.3ds", "2 meshes, 224 triangles, 0 textures, 5d4df8d38c010337"},
    {"gl-117-textured/missile1.3ds", "11 meshes, 64 triangles, 0 textures, 1de38b6dd6d8baa9"},
    {"gl-117-textured/missile2.3ds", "12 meshes, 64 triangles, 0 textures, 061cdb8cc0db1a5c"},
    {"gl-117-textured/missile3.3ds", "12 meshes, 64 triangles, 0 textures, 121f49da9beceafe"},
    {"gl-117-textured/missile4.3ds", "7 meshes, 56 triangles, 0 textures, faaea11b52ff1c0a"},
    {"gl-117-textured/missile5.3ds", "7 meshes, 56 triangles, 0 textures, 0e2397692a2a7f1f"},
    {"gl-117-textured/missile6.3ds", "8 meshes, 56 triangles, 0 textures, 98b088589ca7ee90"},
    {"gl-117-textured/missile7.3ds", "11 meshes, 64 triangles, 0 textures, ab5bc11df2deec8f"},
    {"gl-117-textured/missile8.3ds", "12 meshes, 64 triangles, 0 textures, 87b17924150fa22d"},
    {"gl-117-textured/oilrig.3ds", "17 meshes, 224 triangles, 0 textures, a9d36056e2ce2c87"},
    {"gl-117-textured/pickup1.3ds", "9 meshes, 280 triangles, 7 textures, 1d136e548e52f9a7"},
    {"gl-117-textured/pickup2.3ds", "9 meshes, 288 triangles, 7 textures, a382f6345e413154"},
    {"gl-117-textured/radar.3ds", "2 meshes, 195 triangles, 0 textures, ad86ab11166edcae"},
    {"gl-117-textured/rubble.3ds", "22 meshes, 264 triangles, 0 textures, 858a8f61daa6d6a9"},
    {"gl-117-textured/ship1.3ds", "25 meshes, 770 triangles, 0 textures, 3db5b1a61c22ed5e"},
    {"gl-117-textured/ship2.3ds", "10 meshes, 330 triangles, 0 textures, b453aeae4d04f929"},
    {"gl-117-textured/tank1.3ds", "8 meshes, 322 triangles, 0 textures, 86ccf9480e97f7cd"},
    {"gl-117-textured/tank2.3ds", "7 meshes, 288 triangles, 0 textures, 348a89dfa8b73574"},
    {"gl-117-textured/tent1.3ds", "3 meshes, 58 triangles, 0 textures, e1556af2b0c6cbeb"},
    {"gl-117-textured/tent4.3ds", "1 meshes, 40 triangles, 0 textures, 2e93ef44396f6b73"},
    {"gl-117-textured/transp1.3ds", "13 meshes, 636 triangles, 0 textures, 78711090a2dad2a3"},
    {"gl-117-textured/transp2.3ds", "13 meshes, 636 triangles, 0 textures, 78711090a2dad2a3"},
    {"gl-117-textured/transp4.3ds", "16 meshes, 732 triangles, 0 textures, 891ee398c777e702"},
    {"gl-117-textured/trsam.3ds", "18 meshes, 420 triangles, 15 textures, 664cef6b2c40c9fa"},
    {"gl-117-textured/truck1.3ds", "12 meshes, 442 triangles, 10 textures, 5ba2e04bf1d8305d"},
    {"gl-117-textured/truck2.3ds", "13 meshes, 376 triangles, 11 textures, 4e85579aff05f081"},
    {"gl-117-textured/wall.3ds", "1 meshes, 12 triangles, 1 textures, 2671ff1cf3357a29"},
    {"gl-117/models/aster1.3ds", "1 meshes, 120 triangles, 0 textures, 031615b10836a8bd"},
    {"gl-117/models/barrier.3ds", "1 meshes, 72 triangles, 0 textures, cd9d061672c08edf"},
    {"gl-117/models/base1.3ds", "3 meshes, 150 triangles, 0 textures, fda89203765bb153"},
    {"gl-117/models/cannon1.3ds", "1 meshes, 2 triangles, 0 textures, 76babf5e45720ac6"},
    {"gl-117/models/cannon1b.3ds", "2 meshes, 4 triangles, 0 textures, cbdbcf2a2aab11fe"},
    {"gl-117/models/cannon2.3ds", "1 meshes, 2 triangles, 0 textures, c3caed3b4db57c4f"},
    {"gl-117/models/cannon2b.3ds", "2 meshes, 4 triangles, 0 textures, c4f12170252ebd96"},
    {"gl-117/models/chaff1.3ds", "1 meshes, 2 triangles, 0 textures, bc29bd2a7ac27d3e"},
    {"gl-117/models/container1.3ds", "7 meshes, 192 triangles, 0 textures, 7c174ae03b9181c3"},
    {"gl-117/models/depot1.3ds", "2 meshes, 28 triangles, 0 textures, c0353190fbc6f002"},
    {"gl-117/models/egg.3ds", "1 meshes, 220 triangles, 0 textures, 69ebb77de78e525b"},
    {"gl-117/models/flak2.3ds", "8 meshes, 164 triangles, 0 textures, 01b8e3e18706e03d"},
    {"gl-117/models/flarak1.3ds", "9 meshes, 84 triangles, 0 textures, 5a52d58dd0c39911"},
    {"gl-117/models/flare1.3ds", "1 meshes, 2 triangles, 0 textures, bc29bd2a7ac27d3e"},
    {"gl-117/models/gl-117.3ds", "6 meshes, 152 triangles, 0 textures, 091bcebf490af7d0"},
    {"gl-117/models/gl-14.3ds", "23 meshes, 1204 triangles, 0 textures, 53f9b5a6fc77260f"},
    {"gl-117/models/gl-14b.3ds", "22 meshes, 1096 triangles, 0 textures, 984a0fae6113d640"},
    {"gl-117/models/gl-14c.3ds", "13 meshes, 816 triangles, 0 textures, 5403bf4e43e16f67"},
    {"gl-117/models/gl-14d.3ds", "13 meshes, 816 triangles, 0 textures, caf34a4fbdd5b167"},
    {"gl-117/models/gl-15.3ds", "16 meshes, 910 triangles, 0 textures, 0c1a98c11ea24f38"},
    {"gl-117/models/gl-16.3ds", "13 meshes, 816 triangles, 0 textures, feb7819fb0e796db"},
    {"gl-117/models/gl-21.3ds", "10 meshes, 770 triangles, 0 textures, aa1c1f4d5c7e688b"},
    {"gl-117/models/gl-21b.3ds", "13 meshes, 894 triangles, 0 textures, 2d8833b02c889b81"},
    {"gl-117/models/gl-29.3ds", "8 meshes, 953 triangles, 0 textures, ee2bd074a492fb57"},
    {"gl-117/models/gl-50.3ds", "15 meshes, 704 triangles, 0 textures, 24b96b9ccd205de3"},
    {"gl-117/models/hall1.3ds", "3 meshes, 90 triangles, 0 textures, 1e12bbf8eb05b075"},
    {"gl-117/models/hall2.3ds", "5 meshes, 116 triangles, 0 textures, ebb0509263b944d5"},
    {"gl-117/models/house1.3ds", "4 meshes, 48 triangles, 0 textures, e6a9808e738cddb7"},
    {"gl-117/models/mine1.3ds", "2 meshes, 224 triangles, 0 textures, 5d4df8d38c010337"},
    {"gl-117/models/missile1.3ds", "11 meshes, 64 triangles, 0 textures, 1de38b6dd6d8baa9"},
    {"gl-117/models/missile2.3ds", "12 meshes, 64 triangles, 0 textures, 061cdb8cc0db1a5c"},
    {"gl-117/models/missile3.3ds", "12 meshes, 64 triangles, 0 textures, 121f49da9beceafe"},
    {"gl-117/models/missile4.3ds", "7 meshes, 56 triangles, 0 textures, faaea11b52ff1c0a"},
    {"gl-117/models/missile5.3ds", "7 meshes, 56 triangles, 0 textures, 0e2397692a2a7f1f"},
    {"gl-117/models/missile6.3ds", "8 meshes, 56 triangles, 0 textures, 98b088589ca7ee90"},
    {"gl-117/models/missile7.3ds", "11 meshes, 64 triangles, 0 textures, ab5bc11df2deec8f"},
    {"gl-117/models/missile8.3ds", "12 meshes, 64 triangles, 0 textures, 87b17924150fa22d"},
    {"gl-117/models/oilrig.3ds", "17 meshes, 224 triangles, 0 textures, a9d36056e2ce2c87"},
    {"gl-117/models/pickup1.3ds", "9 meshes, 280 triangles, 0 textures, 7d859ea4c3ba7fd5"},
    {"gl-117/models/pickup2.3ds", "9 meshes, 288 triangles, 0 textures, a5c76eb1c1d9c52c"},
    {"gl-117/models/radar.3ds", "2 meshes, 195 triangles, 0 textures, ad86ab11166edcae"},
    {"gl-117/models/rubble.3ds", "22 meshes, 264 triangles, 0 textures, 858a8f61daa6d6a9"},
    {"gl-117/models/ship1.3ds", "25 meshes, 770 triangles, 0 textures, 3db5b1a61c22ed5e"},
    {"gl-117/models/ship2.3ds", "10 meshes, 330 triangles, 0 textures, b453aeae4d04f929"},
    {"gl-117/models/tank1.3ds", "8 meshes, 322 triangles, 0 textures, 86ccf9480e97f7cd"},
    {"gl-117/models/tank2.3ds", "7 meshes, 288 triangles, 0 textures, 348a89dfa8b73574"},
    {"gl-117/models/tent1.3ds", "3 meshes, 58 triangles, 0 textures, e1556af2b0c6cbeb"},
    {"gl-117/models/tent4.3ds", "1 meshes, 40 triangles, 0 textures, 2e93ef44396f6b73"},
    {"gl-117/models/transp1.3ds", "13 meshes, 636 triangles, 0 textures, 78711090a2dad2a3"},
    {"gl-117/models/transp2.3ds", "13 meshes, 636 triangles, 0 textures, 78711090a2dad2a3"},
    {"gl-117/models/transp4.3ds", "16 meshes, 732 triangles, 0 textures, 891ee398c777e702"},
    {"gl-117/models/trsam.3ds", "18 meshes, 420 triangles, 0 textures, 86e880305b7297a8"},
    {"gl-117/models/truck1.3ds", "12 meshes, 442 triangles, 0 textures, a128ed8b93a5049b"},
    {"gl-117/models/truck2.3ds", "13 meshes, 376 triangles, 0 textures, 7959c171ab0f62b5"},
    {"gl-117/models/wall.3ds", "1 meshes, 12 triangles, 0 textures, 7d75bb40a0095b75"},
    {"glmark2/models/asteroid-high.3ds", "1 meshes, 48000 triangles, 0 textures, 499edde38b0120d2"},
    {"glmark2/models/asteroid-low.3ds", "1 meshes, 480 triangles, 0 textures, 16a009a8d27ad88b"},
    {"glmark2/models/cat.3ds", "1 meshes, 14348 triangles, 0 textures, 8c06e2f82e4b38c1"},
    {"glmark2/models/cube.3ds", "1 meshes, 12 triangles, 0 textures, cfe22b77c0a3cecd"},
    {"glmark2/models/horse.3ds", "1 meshes, 7172 triangles, 0 textures, b9ee70f6af4f1c5a"},
    {"models/dpoints/a_blue.md3", "1 meshes, 88 triangles, 0 textures, 431c1b708a31f5cd"},
    {"models/dpoints/a_red.md3", "1 meshes, 88 triangles, 0 textures, 431c1b708a31f5cd"},
    {"models/dpoints/a_white.md3", "1 meshes, 88 triangles, 0 textures, 431c1b708a31f5cd"},
    {"models/dpoints/b_blue.md3", "1 meshes, 332 triangles, 0 textures, 5a8a2e4f3e7d1187"},
    {"models/dpoints/b_red.md3", "1 meshes, 332 triangles, 0 textures, 5a8a2e4f3e7d1187"},
    {"models/dpoints/b_white.md3", "1 meshes, 332 triangles, 0 textures, 5a8a2e4f3e7d1187"},
    {"models/flags/n_flag.md3", "2 meshes, 364 triangles, 0 textures, 89313165d3d51371"},
    {"models/mapobjects/flagbase/blue_base.md3",
     "1 meshes, 276 triangles, 0 textures, 8e55373bc701c6ea"},
    {"models/mapobjects/flagbase/ntrl_base.md3",
     "1 meshes, 276 triangles, 0 textures, 8e55373bc701c6ea"},
    {"models/mapobjects/flagbase/red_base.md3",
     "1 meshes, 276 triangles, 0 textures, 8e55373bc701c6ea"},
    {"models/players/assassin/head.md3", "1 meshes, 410 triangles, 0 textures, a47e0a822f513d6e"},
    {"models/players/assassin/lower.md3", "1 meshes, 502 triangles, 0 textures, dfc4c7234648175c"},
    {"models/players/assassin/upper.md3", "1 meshes, 918 triangles, 0 textures, 3c86585faa3ac1a7"},
    {"models/players/beret/head.md3", "2 meshes, 308 triangles, 0 textures, 57eea4408c71846a"},
    {"models/players/beret/lower.md3", "2 meshes, 758 triangles, 0 textures, a6574aa9da97e717"},
    {"models/players/beret/upper.md3", "2 meshes, 730 triangles, 0 textures, 39ecda38a72b10fa"},
    {"models/players/gargoyle/head.md3", "1 meshes, 660 triangles, 0 textures, e524aaf3be9d9a44"},
    {"models/players/gargoyle/head_1.md3", "1 meshes, 314 triangles, 0 textures, b476440d5803ab63"},
    {"models/players/gargoyle/head_2.md3", "1 meshes, 156 triangles, 0 textures, 728ba76eba6f9971"},
    {"models/players/gargoyle/lower.md3", "1 meshes, 926 triangles, 0 textures, 8259c7692f63fafa"},
    {"models/players/gargoyle/lower_1.md3",
     "1 meshes, 581 triangles, 0 textures, 6710d64d502f316b"},
    {"models/players/gargoyle/lower_2.md3",
     "1 meshes, 352 triangles, 0 textures, 21942f42e6952e87"},
    {"models/players/gargoyle/upper.md3", "3 meshes, 1538 triangles, 0 textures, 7129bd160a274039"},
    {"models/players/gargoyle/upper_1.md3",
     "3 meshes, 926 triangles, 0 textures, a74688582c4c8fb7"},
    {"models/players/gargoyle/upper_2.md3",
     "3 meshes, 548 triangles, 0 textures, 828465c9022d00c1"},
    {"models/players/kyonshi/head.md3", "4 meshes, 880 triangles, 0 textures, e3a860e81cc151c1"},
    {"models/players/kyonshi/head_1.md3", "4 meshes, 688 triangles, 0 textures, e9bba002ec7d27bd"},
    {"models/players/kyonshi/head_2.md3", "4 meshes, 348 triangles, 0 textures, 284b776b282d2e2c"},
    {"models/players/kyonshi/lower.md3", "3 meshes, 532 triangles, 0 textures, 48b368b899b8bb7a"},
    {"models/players/kyonshi/lower_1.md3", "3 meshes, 402 triangles, 0 textures, f46a24a7d9df1054"},
    {"models/players/kyonshi/lower_2.md3", "3 meshes, 227 triangles, 0 textures, 6c5b6fa7d6dc4a51"},
    {"models/players/kyonshi/upper.md3", "3 meshes, 1118 triangles, 0 textures, 0329de413f66a69d"},
    {"models/players/kyonshi/upper_1.md3", "3 meshes, 831 triangles, 0 textures, 49bc06d6f5f03b69"},
    {"models/players/kyonshi/upper_2.md3", "3 meshes, 595 triangles, 0 textures, b872fc796ef38299"},
    {"models/players/liz/head.md3", "1 meshes, 424 triangles, 0 textures, 658aef30a4b768aa"},
    {"models/players/liz/lower.md3", "1 meshes, 698 triangles, 0 textures, dfafbba567d8dfcf"},
    {"models/players/liz/upper.md3", "1 meshes, 768 triangles, 0 textures, 8839e055723a3adb"},
    {"models/players/major/head.md3", "1 meshes, 190 triangles, 0 textures, 13262f9b0e22bed0"},
    {"models/players/major/lower.md3", "1 meshes, 398 triangles, 0 textures, 2d458d28efd5ad2d"},
    {"models/players/major/upper.md3", "1 meshes, 540 triangles, 0 textures, f04655ff83e99f11"},
    {"models/players/merman/head.md3", "2 meshes, 372 triangles, 0 textures, d73d2e2aff68e9ea"},
    {"models/players/merman/head_1.md3", "2 meshes, 262 triangles, 0 textures, 6406cd9f01132bc9"},
    {"models/players/merman/head_2.md3", "2 meshes, 126 triangles, 0 textures, 981aba2c2dd7b273"},
    {"models/players/merman/lower.md3", "2 meshes, 462 triangles, 0 textures, 3cb6d4ba3583a54b"},
    {"models/players/merman/lower_1.md3", "2 meshes, 300 triangles, 0 textures, 9f1926d7ec16f55d"},
    {"models/players/merman/lower_2.md3", "2 meshes, 188 triangles, 0 textures, d7520b2e5d19f81f"},
    {"models/players/merman/upper.md3", "3 meshes, 1234 triangles, 0 textures, fc739382212588a0"},
    {"models/players/merman/upper_1.md3", "3 meshes, 922 triangles, 0 textures, 08f41f9a6db53ab6"},
    {"models/players/merman/upper_2.md3", "3 meshes, 446 triangles, 0 textures, 2472ededa326d3e5"},
    {"models/players/penguin/head.md3", "1 meshes, 558 triangles, 0 textures, 9ec2500e54f377cd"},
    {"models/players/penguin/lower.md3", "1 meshes, 554 triangles, 0 textures, d359db46dcd5b479"},
    {"models/players/penguin/upper.md3", "1 meshes, 652 triangles, 0 textures, 0dc383505eceb744"},
    {"models/players/sergei/head.md3", "2 meshes, 538 triangles, 0 textures, 4c8363bc891959f4"},
    {"models/players/sergei/head_1.md3", "2 meshes, 436 triangles, 0 textures, ab48238b5f5a5112"},
    {"models/players/sergei/head_2.md3", "2 meshes, 376 triangles, 0 textures, 0b509bdb1450ed96"},
    {"models/players/sergei/lower.md3", "1 meshes, 794 triangles, 0 textures, f346b8e718715c58"},
    {"models/players/sergei/lower_1.md3", "1 meshes, 590 triangles, 0 textures, 0b06c009fac555f6"},
    {"models/players/sergei/lower_2.md3", "1 meshes, 420 triangles, 0 textures, f92489207be3d2a4"},
    {"models/players/sergei/upper.md3", "1 meshes, 1220 triangles, 0 textures, 5d57729dc7a5785d"},
    {"models/players/sergei/upper_1.md3", "1 meshes, 878 triangles, 0 textures, 261fa9bb604de7c4"},
    {"models/players/sergei/upper_2.md3", "1 meshes, 636 triangles, 0 textures, 11b94812a509a96b"},
    {"models/players/skelebot/head.md3", "1 meshes, 300 triangles, 0 textures, fb5f6d1f40698cb5"},
    {"models/players/skelebot/lower.md3", "1 meshes, 804 triangles, 0 textures, 02c2827786b5f179"},
    {"models/players/skelebot/upper.md3", "2 meshes, 1118 triangles, 0 textures, b7f4219a5af49ffd"},
    {"models/players/smarine/head.md3", "1 meshes, 658 triangles, 0 textures, f2313b6105cdb39d"},
    {"models/players/smarine/lower.md3", "1 meshes, 684 triangles, 0 textures, a9c30d6037704972"},
    {"models/players/smarine/upper.md3", "1 meshes, 1211 triangles, 0 textures, 8eeb83e102bb04bd"},
    {"models/players/tony/head.md3", "1 meshes, 298 triangles, 0 textures, 89df48003a1d3077"},
    {"models/players/tony/lower.md3", "2 meshes, 386 triangles, 0 textures, 870bade1dcbd7a24"},
    {"models/players/tony/upper.md3", "2 meshes, 506 triangles, 0 textures, c843dd912ccf3a2b"},
    {"models/powerups/ammo.md3", "1 meshes, 44 triangles, 0 textures, ac2536bd7c925d3b"},
    {"models/powerups/ammo/chaingunam.md3", "2 meshes, 62 triangles, 0 textures, 6bfb9ad961074b60"},
    {"models/powerups/ammo/nailgunam.md3", "2 meshes, 62 triangles, 0 textures, 214b8d58ff0aea60"},
    {"models/powerups/ammo/proxmineam.md3", "2 meshes, 62 triangles, 0 textures, ca971891d5f2df20"},
    {"models/powerups/ammo_player.md3", "1 meshes, 64 triangles, 0 textures, e27815bb6301ae3a"},
    {"models/powerups/doubler.md3", "1 meshes, 120 triangles, 0 textures, 470131db44f54b37"},
    {"models/powerups/doubler_player.md3", "1 meshes, 64 triangles, 0 textures, 11bc60487059b711"},
    {"models/powerups/guard.md3", "1 meshes, 148 triangles, 0 textures, b077f599d34f5fc2"},
    {"models/powerups/guard_player.md3", "1 meshes, 64 triangles, 0 textures, c8ee08e3cc101816"},
    {"models/powerups/harvester/harvester.md3",
     "1 meshes, 276 triangles, 0 textures, 8e55373bc701c6ea"},
    {"models/powerups/kamikazi.md3", "2 meshes, 236 triangles, 0 textures, 785cb9f02505f4ad"},
    {"models/powerups/obelisk/obelisk.md3",
     "1 meshes, 276 triangles, 0 textures, 8e55373bc701c6ea"},
    {"models/powerups/orb/b_orb.md3", "2 meshes, 236 triangles, 0 textures, 5aa79d9472aba6fd"},
    {"models/powerups/orb/r_orb.md3", "2 meshes, 236 triangles, 0 textures, 785cb9f02505f4ad"},
    {"models/powerups/overload_base.md3", "1 meshes, 276 triangles, 0 textures, 8e55373bc701c6ea"},
    {"models/powerups/overload_energy.md3", "1 meshes, 80 triangles, 0 textures, 236a7915820c507f"},
    {"models/powerups/overload_lights.md3",
     "1 meshes, 436 triangles, 0 textures, 8c16a03ee296c67e"},
    {"models/powerups/overload_target.md3", "1 meshes, 24 triangles, 0 textures, 1d44792f1ecde46a"},
    {"models/powerups/pop.md3", "2 meshes, 46 triangles, 0 textures, 0b7c54bb94ab8ff1"},
    {"models/powerups/scout.md3", "1 meshes, 204 triangles, 0 textures, c7480246a534938b"},
    {"models/powerups/scout_player.md3", "1 meshes, 64 triangles, 0 textures, a77f88ff7a847c81"},
    {"models/weaphits/kamboom2.md3", "24 meshes, 204 triangles, 0 textures, 0ad95ab5baadd804"},
    {"models/weaphits/kamwave.md3", "3 meshes, 384 triangles, 0 textures, 5babaa9042767320"},
    {"models/weaphits/nail.md3", "1 meshes, 20 triangles, 0 textures, 5b44c7652e0c904e"},
    {"models/weaphits/proxmine.md3", "3 meshes, 390 triangles, 0 textures, 5373a5316e4f2f69"},
    {"models/weaphits/proxmineb.md3", "3 meshes, 390 triangles, 0 textures, 5373a5316e4f2f69"},
    {"models/weapons/nailgun/nailgun.md3", "2 meshes, 775 triangles, 0 textures, 2739cfff8ce14efb"},
    {"models/weapons/nailgun/nailgun_flash.md3",
     "1 meshes, 16 triangles, 0 textures, e85041cba29c67b9"},
    {"models/weapons/proxmine/proxmine.md3",
     "1 meshes, 376 triangles, 0 textures, 791e04049a265279"},
    {"models/weapons/proxmine/proxmine_hand.md3",
     "0 meshes, 0 triangles, 0 textures, cbf29ce484222325"},
    {"models/weapons/vulcan/vulcan.md3", "1 meshes, 259 triangles, 0 textures, 5c5d642a829246cd"},
    {"models/weapons/vulcan/vulcan_barrel.md3",
     "1 meshes, 618 triangles, 0 textures, daffc7c04b2697d9"},
    {"models/weapons/vulcan/vulcan_flash.md3",
     "1 meshes, 108 triangles, 0 textures, 64d948ef814d4621"},
    {"models/weapons/vulcan/vulcan_hand.md3",
     "0 meshes, 0 triangles, 0 textures, cbf29ce484222325"},
};

// The unzipped MD3 files and the copied gl-117 models live in one temporary folder shared by every
// test of the suite, so the unzip and copy run once, not once per test.
class ModelFingerprints : public testing::Test {
protected:
    // Runs once before the first test of the suite; Files() depends on the folders it fills, so it
    // must not be called before this.
    static void SetUpTestSuite() {
        // The folder is created here rather than at static initialisation, so it exists only while
        // the suite runs.
        folder_ = std::make_unique<TempFolder>();
        // Both archives unzip into the same md3 folder; -o overwrites without prompting, so where
        // both contain the same path, the file from the second archive is the one kept.
        for (const char* archive : {"pak5-TA.pk3", "pak2-players.pk3"}) {
            // Only entries under models/ are extracted; -q silences the listing. Each path is
            // wrapped in single quotes for the shell std::system runs.
            const std::string command = "unzip -q -o '" + (kOpenArena / archive).string() +
                                        "' 'models/*' -d '" + (*folder_ / "md3").string() + "'";
            // A non-zero exit status fails the assertion and returns from this function at once,
            // so the gl-117 copy below is then skipped; the command is printed to show what ran.
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
        }
        // This flat folder holds the gl-117 models and their textures side by side, which is what
        // lets the textured entries in the table record textures at all, for example 8 for
        // gl-14.3ds against 0 in place.
        const fs::path textured = *folder_ / "gl-117-textured";
        // create_directories succeeds whether or not the folder already exists.
        fs::create_directories(textured);
        // Models are copied first, then textures; with the default copy options copy_file throws
        // if a file of the same name is already there, so a name present in both source folders
        // would end the setup with an exception.
        for (const char* part : {"models", "textures"}) {
            for (const auto& entry : fs::directory_iterator(kGl117 / part)) {
                // Files are copied by name only, dropping the models or textures folder they came
                // from, so a model's texture reference finds the texture beside it.
                fs::copy_file(entry.path(), textured / entry.path().filename());
            }
        }
    }
    // Runs once after the last test of the suite and releases the shared folder, so it is gone
    // before the program's static objects are destroyed.
    static void TearDownTestSuite() { folder_.reset(); }

    // Every model file, by the name the table gives it.
    static std::map<std::string, fs::path> Files() {
        // The second path of each pair matches the prefix the table's names carry:
        // /usr/share/games/gl-117/models/aster1.3ds appears as gl-117/models/aster1.3ds, the
        // textured copy as gl-117-textured/..., and the unzipped MD3 files as models/... .
        return ModelFilesUnder({
            {kAssimpModels, kPackagedModels},
            {kGlmarkModels, kPackagedModels},
            {kGl117 / "models", kGl117.parent_path()},
            {*folder_ / "gl-117-textured", folder_->Path()},
            {*folder_ / "md3", *folder_ / "md3"},
        });
    }

    // Static because SetUpTestSuite and Files are static; it is empty outside the span between
    // suite setup and teardown.
    static std::unique_ptr<TempFolder> folder_;
};

// The single definition of the static member, initially empty.
std::unique_ptr<TempFolder> ModelFingerprints::folder_;

// Checks every name known either to the table or to the installed files, so a recorded model that
// is missing and an installed model that was never recorded both fail.
TEST_F(ModelFingerprints, EveryModelImportsAsRecorded) {
    // Collected once, after SetUpTestSuite has filled the temporary folder.
    const std::map<std::string, fs::path> files = Files();
    // A std::set removes the duplicates between the two sources and keeps names sorted, so the
    // models are imported and reported in the same order the table lists them.
    std::set<std::string> names;
    for (const auto& [name, fingerprint] : kFingerprints) {
        names.insert(name);
    }
    for (const auto& [name, path] : files) {
        names.insert(name);
    }
    // Collects one line per model whose fingerprint differs from the table or is absent from it,
    // written in the table's own entry syntax so the lines can replace the old entries.
    std::string changed;
    for (const std::string& name : names) {
        // Each failure raised inside this iteration carries the model's name, including the EXPECT
        // below.
        SCOPED_TRACE(name);
        const auto file = files.find(name);
        // A name recorded in the table with no file to match: the packages that provide it are not
        // installed, or a path has moved.
        if (file == files.end()) {
            ADD_FAILURE() << "the file" << kModelsInstallHint
                          << ", gl-117-data and openarena-081-players";
            // Nothing is imported for a missing file and no line is added to the changed list,
            // since there is no new fingerprint to record.
            continue;
        }
        // A fresh scene per model, so meshes and textures of one import never carry into the next
        // one's fingerprint.
        ImportScene s;
        // Whatever text MessageOf returns is the only thing that tells a failed import from a good
        // one here: Fingerprint treats any non-empty text as an error and ignores the scene.
        const std::string error = MessageOf([&] { ImportModelAt(s, file->second); });
        // Computed even for a model that imported with an error, since the table records error
        // text as the fingerprint too.
        const std::string fingerprint = Fingerprint(s, error);
        // An installed model that is not in the table yields end(); it then counts as changed, so
        // a newly installed model fails until its line is added.
        const auto recorded = kFingerprints.find(name);
        // Records a line for both a new model and a changed one; for a new model its line is the
        // only record of what to add.
        if (recorded == kFingerprints.end() || recorded->second != fingerprint) {
            changed += "    {\"" + name + "\", \"" + fingerprint + "\"},\n";
        }
        // EXPECT rather than ASSERT, so one changed model does not stop the loop and every model's
        // result is checked and listed.
        EXPECT_TRUE(recorded != kFingerprints.end() && recorded->second == fingerprint)
            << "imports as " << fingerprint;
    }
    // Only models that were imported can appear in the summary; a missing file was reported on its
    // own above and left no line here.
    if (!changed.empty()) {
        // One failure that lists, after all models have been checked, every changed or new entry
        // as the table would need it.
        ADD_FAILURE() << "the models that import otherwise, as the table would have them:\n"
                      << changed;
    }
}

} // namespace
} // namespace quorvane::test
