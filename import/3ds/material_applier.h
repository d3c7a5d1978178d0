#pragma once

#include "import/3ds/texture_lookup.h"
#include "platform/color.h"
#include "platform/dx/bitmap.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quorvane {

struct TMaterial3DS;
class TdxBitmapList;
class TdxMesh;

// The material's diffuse colour: opaque, each of red, green and blue the low eight bits of
// Trunc(component x 255), so 1.0 gives 255 and 0.5 gives 127. A component whose product is not
// a finite number within 64-bit integers raises "Invalid floating point operation".
TAlphaColor DiffuseColor3DS(const TMaterial3DS& material);

// Gives meshes of one 3DS import their material's diffuse colour and texture. Each textured
// mesh gets a texture item of its own, named by the map name; an image file is found and decoded
// once per import however many meshes use it, and the items made from it share its pixels.
class TMaterialApplier3DS {
public:
    // bitmapList may be null: the meshes then get their colours and no texture.
    TMaterialApplier3DS(const std::string& modelFileName, TdxBitmapList* bitmapList)
        : textures_(modelFileName), bitmapList_(bitmapList) {}

    // Loads the image files that the materials' maps name (null entries and repeats allowed),
    // found in the model's folder (see TextureFinder), in the materials' order and within one
    // budget for the model (LoadTextureFiles). Apply gives textures from these alone.
    void LoadTextures(const std::vector<const TMaterial3DS*>& materials);

    // Sets the diffuse colour (from DiffuseColor3DS) and, when the map's image was loaded, the
    // texture; otherwise the mesh keeps its colour alone.
    void Apply(TdxMesh& mesh, const TMaterial3DS& material, TAlphaColor diffuse);

private:
    TextureFinder textures_;
    TdxBitmapList* bitmapList_;
    // The loaded images by path; null for a file that could not be loaded.
    std::map<std::string, std::unique_ptr<TdxBitmap>> images_;
};

} // namespace quorvane
