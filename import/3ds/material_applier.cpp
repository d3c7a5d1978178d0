/*
 * Turns a TMaterial3DS into mesh state. DiffuseColor3DS packs the diffuse colour into an opaque
 * colour. LoadTextures resolves each texture map name to a path, loads every path once and caches
 * the image by path, null on failure. Apply then sets the colour and, if a cached image exists,
 * adds a named bitmap item made from it and points the mesh's material at that name.
 */
#include "import/3ds/material_applier.h"

#include "import/3ds/material.h"
#include "import/3ds/texture_lookup.h"
#include "platform/dx/bitmap_list.h"
#include "platform/dx/mesh.h"
#include "platform/dx/texture_files.h"

#include <cmath>
#include <utility>

namespace quorvane {

namespace {

// Out-of-range products wrap: 1.5 gives 382, keeping 126. -0.5 gives -127, keeping 129. A NaN
// fails the test and throws.
uint32_t ColourByte(float component) {
    const double value = std::trunc(static_cast<double>(component) * 255.0);
    // What fits a 64-bit integer keeps its low eight bits, as the two's complement has them.
    if (!(std::fabs(value) < 9.2e18)) {
        throw Exception("Invalid floating point operation");
    }
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(value)) & 0xFF);
}

} // namespace

TAlphaColor DiffuseColor3DS(const TMaterial3DS& material) {
    const TRGB3DS& diffuse = material.Diffuse;
    return 0xFF000000u | ColourByte(diffuse.R) << 16 | ColourByte(diffuse.G) << 8 |
           ColourByte(diffuse.B);
}

void TMaterialApplier3DS::Apply(TdxMesh& mesh, const TMaterial3DS& material, TAlphaColor diffuse) {
    mesh.Material().SetDiffuseColor(diffuse);

    const std::string& mapName = material.TextureMap.Map.MapName;
    if (mapName.empty() || !bitmapList_) {
        return;
    }
    // LoadTextures never stores an empty path and stores null for a failed load, so both cases
    // leave the mesh with its colour alone.
    const auto image = images_.find(textures_.Find(mapName));
    if (image == images_.end() || !image->second) {
        return;
    }
    TdxBitmapStream& item = bitmapList_->Bitmaps().Add();
    item.SetName(mapName);
    item.Bitmap().Assign(*image->second);
    mesh.Material().SetBitmap(mapName);
}

void TMaterialApplier3DS::LoadTextures(const std::vector<const TMaterial3DS*>& materials) {
    if (!bitmapList_) {
        return;
    }
    std::vector<std::string> paths;
    for (const TMaterial3DS* material : materials) {
        if (!material || material->TextureMap.Map.MapName.empty()) {
            continue;
        }
        const std::string& path = textures_.Find(material->TextureMap.Map.MapName);
        // The null placeholder makes each path load at most once, even across calls, including a
        // path that failed before.
        if (!path.empty() && images_.emplace(path, nullptr).second) {
            paths.push_back(path);
        }
    }
    std::vector<std::unique_ptr<TdxBitmap>> loaded = LoadTextureFiles(paths);
    for (size_t i = 0; i < paths.size(); ++i) {
        // Pairing by position assumes LoadTextureFiles returns one result per path, in the order
        // given.
        images_[paths[i]] = std::move(loaded[i]);
    }
}

} // namespace quorvane
