#include "import/3ds/material_applier.h"

#include "import/3ds/material.h"
#include "import/3ds/texture_lookup.h"
#include "platform/dx/bitmap_list.h"
#include "platform/dx/mesh.h"

#include <cmath>

namespace quorvane {

namespace {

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
    const std::string& path = textures_.Find(mapName);
    if (path.empty()) {
        return;
    }
    const TdxBitmap* image = Image(path);
    if (!image) {
        return;
    }
    TdxBitmapStream& item = bitmapList_->Bitmaps().Add();
    item.SetName(mapName);
    item.Bitmap().Assign(*image);
    mesh.Material().SetBitmap(mapName);
}

const TdxBitmap* TMaterialApplier3DS::Image(const std::string& path) {
    const auto known = images_.find(path);
    if (known != images_.end()) {
        return known->second.get();
    }
    auto image = std::make_unique<TdxBitmap>();
    try {
        image->LoadFromFile(path);
    } catch (const EdxBitmapError&) {
        image.reset();
    }
    return images_.emplace(path, std::move(image)).first->second.get();
}

} // namespace quorvane
