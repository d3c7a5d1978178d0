#pragma once

// Scenes and helpers shared by the renderer's tests.

#include "platform/dx/bitmap.h"
#include "platform/dx/bitmap_list.h"
#include "platform/dx/camera.h"
#include "platform/dx/dummy.h"
#include "platform/dx/light.h"
#include "platform/dx/mesh.h"
#include "platform/dx/scene.h"
#include "platform/render/canvas.h"
#include "platform/render/frame.h"
#include "platform/render/offscreen_bitmap.h"

#include <QImage>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace quorvane::test {

// The window's scene: Root2 holding the camera rig (CameraZ -33 about Z, CameraX 20 about X,
// Camera1 at (0, -10, 0)) with Light1 (directional) and Light2 (spot, off) on the camera, and
// the model node MeshOwner.
struct DesignScene {
    TComponent owner;
    TdxScene& scene = *new TdxScene(&owner);
    TdxVisualObject& root = *new TdxVisualObject(&owner);
    TdxDummy& cameraZ = *new TdxDummy(&owner);
    TdxDummy& cameraX = *new TdxDummy(&owner);
    TdxCamera& camera = *new TdxCamera(&owner);
    TdxLight& light1 = *new TdxLight(&owner);
    TdxLight& light2 = *new TdxLight(&owner);
    TdxDummy& model = *new TdxDummy(&owner);

    DesignScene() {
        scene.SetBackground("#FFDFDFDF");
        scene.SetAmbient("#FF202020");
        root.SetParent(&scene);
        cameraZ.SetParent(&root);
        cameraZ.RotateAngle().SetZ(-33);
        cameraX.SetParent(&cameraZ);
        cameraX.RotateAngle().SetX(20);
        camera.SetParent(&cameraX);
        camera.Position().SetY(-10);
        light1.SetParent(&camera);
        light1.SetLightType(dxLightDirectional);
        light1.Position().SetVector({5, 0, 5});
        light1.RotateAngle().SetVector({9.10299f, 0, -20.9171f});
        light2.SetParent(&camera);
        light2.SetLightType(dxLightSpot);
        light2.SetEnabled(false);
        light2.Position().SetVector({-7, 0, 5});
        light2.RotateAngle().SetVector({20.6517f, 0, 33.1214f});
        model.SetParent(&root);
        scene.SetCamera(&camera);
        scene.SetRoot(&root);
    }
};

// A camera on the -Y axis looking along +Y at the origin, Z up: scene X runs right and scene Z
// up on the picture.
struct FrontScene {
    TComponent owner;
    TdxScene& scene = *new TdxScene(&owner);
    TdxDummy& model = *new TdxDummy(&owner);
    TdxCamera& camera = *new TdxCamera(&owner);
    TdxLight& light = *new TdxLight(&owner);

    FrontScene() {
        model.SetParent(&scene);
        camera.SetParent(&scene);
        camera.Position().SetY(-10);
        light.SetParent(&scene);
        light.SetLightType(dxLightDirectional); // shines along +Y, into the picture
        scene.SetCamera(&camera);
    }
};

inline TdxTexVertexNormal Vertex(float x, float y, float z, float nx, float ny, float nz,
                                 float tu = 0, float tv = 0) {
    return {x, y, z, nx, ny, nz, tu, tv};
}

// A unit cube of 12 triangles, clockwise seen from outside, flat normals.
inline void MakeCube(TdxMesh& mesh) {
    std::vector<TdxTexVertexNormal> vertices;
    std::vector<uint32_t> indices;
    for (int axis = 0; axis < 3; ++axis) {
        for (const float sign : {-1.0f, 1.0f}) {
            // u x v points along +axis; see the winding note below.
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            const auto first = static_cast<uint32_t>(vertices.size());
            for (const auto& [a, b] :
                 {std::pair{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}) {
                float p[3] = {0, 0, 0};
                float n[3] = {0, 0, 0};
                p[axis] = 0.5f * sign;
                p[u] = a;
                p[v] = b;
                n[axis] = sign;
                vertices.push_back(Vertex(p[0], p[1], p[2], n[0], n[1], n[2]));
            }
            // (0, 1, 2) runs counter-clockwise seen from +axis.
            if (sign > 0) {
                indices.insert(indices.end(),
                               {first, first + 2, first + 1, first, first + 3, first + 2});
            } else {
                indices.insert(indices.end(),
                               {first, first + 1, first + 2, first, first + 2, first + 3});
            }
        }
    }
    mesh.Data().Assign(std::move(vertices), std::move(indices));
}

// A square in the XZ plane facing -Y (towards the front camera), clockwise seen from there,
// texture coordinates 0..1.
inline void MakeFrontSquare(TdxMesh& mesh) {
    // Seen from -Y: X right, Z up. Corners left-bottom, left-top, right-top, right-bottom run
    // clockwise.
    mesh.Data().Assign(
        {Vertex(-0.5f, 0, -0.5f, 0, -1, 0, 0, 1), Vertex(-0.5f, 0, 0.5f, 0, -1, 0, 0, 0),
         Vertex(0.5f, 0, 0.5f, 0, -1, 0, 1, 0), Vertex(0.5f, 0, -0.5f, 0, -1, 0, 1, 1)},
        {0, 1, 2, 0, 2, 3});
}

// A square of a front scene, textured with a side x side bitmap (all pixels 0 until a test
// fills them) from a bitmap list that the scene takes.
struct TexturedSquare {
    TexturedSquare(FrontScene& s, int side) : square(*new TdxMesh(&s.owner)) {
        s.scene.SetBitmapList(&list);
        TdxBitmapStream& item = list.Bitmaps().Add();
        item.SetName("texture.png");
        item.Bitmap().SetSize(side, side);
        square.SetParent(&s.model);
        MakeFrontSquare(square);
        square.Material().SetBitmap("texture.png");
    }
    TdxBitmap& Texture() { return list.Bitmaps().Items(0).Bitmap(); }

    TdxBitmapList list;
    TdxMesh& square;
};

// Pixel (x, y) of a render target, y counted from the top of the picture.
inline const uint8_t* PixelAt(const TdxBitmap& bitmap, int x, int y) {
    const int row = bitmap.Height() - 1 - y; // rows are stored bottom first
    return bitmap.Bits() + (static_cast<size_t>(row) * bitmap.Width() + x) * 4;
}

// Pixels with alpha above 0.
inline int CoveredPixels(const TdxBitmap& bitmap) {
    int count = 0;
    const size_t pixels = static_cast<size_t>(bitmap.Width()) * bitmap.Height();
    for (size_t i = 0; i < pixels; ++i) {
        count += bitmap.Bits()[i * 4 + 3] > 0;
    }
    return count;
}

// The picture upright, as an image (premultiplied, as the renderer leaves it).
inline QImage ToImage(const TdxBitmap& bitmap) {
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::memcpy(image.scanLine(y), PixelAt(bitmap, 0, y),
                    static_cast<size_t>(bitmap.Width()) * 4);
    }
    return image;
}

} // namespace quorvane::test
