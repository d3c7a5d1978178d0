/*
 * Renders small scenes from the shared test support into a 1024 x 1024 offscreen bitmap through
 * dxRenderNode and checks the read-back pixels: coverage against a CPU projection, lighting,
 * culling, fill mode, visibility, textures and their sharing on the GPU, premultiplied alpha, row
 * order, 32-bit indices and pick rays. Each test builds its own scene, so GPU state left by one
 * test is not relied on by another. The same program also serves as its own child process: main
 * reads QUORVANE_RENDER_CHILD and, when it is set, runs RunChild in place of the tests, with or
 * without a QGuiApplication, so the no-context cases can be checked without crashing the test run.
 */
#include "gl_test_support.h"
#include "gui_main.h"
#include "platform/render/gpu_cache.h"
#include "platform/render/pick.h"
#include "temp_folder.h"

#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>
#include <set>
#include <utility>

namespace quorvane {
namespace {

using namespace quorvane::test;

// Side of the square render target in pixels. The CPU projections below take their focal length
// from it, so the expected pixel positions follow if it changes.
constexpr int Size = 1024;

struct Point2 {
    double x, y;
};

// The z of (a - o) x (b - o): positive when o, a, b make a left turn. Example: o (0, 0), a (1, 0),
// b (0, 1) gives 1 * 1 - 0 * 0 = 1.
double Cross(const Point2& o, const Point2& a, const Point2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull, counter-clockwise (monotone chain).
std::vector<Point2> Hull(std::vector<Point2> points) {
    // The monotone chain needs the points ordered by x, then by y.
    std::sort(points.begin(), points.end(), [](const Point2& a, const Point2& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    // The lower and the upper chain together hold at most 2n points.
    std::vector<Point2> hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        // A turn that is not strictly left (<= 0) pops the last point, so collinear points are
        // left out of the hull.
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) {
            --k;
        }
        hull[k++] = points[i];
    }
    // The upper chain walks back from the rightmost point; t = k + 1 keeps its pops from eating
    // into the lower chain.
    for (size_t i = points.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0) {
            --k;
        }
        hull[k++] = points[i - 1];
    }
    // The last point pushed repeats the first, so it is dropped.
    hull.resize(k - 1);
    return hull;
}

// Signed distance to the hull's boundary: positive inside.
double SignedDistance(const std::vector<Point2>& hull, const Point2& p) {
    // The smallest signed distance to any edge's line; for a convex polygon this is the distance
    // to the boundary when p is inside, and it turns negative once p is outside any edge.
    double inside = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < hull.size(); ++i) {
        const Point2& a = hull[i];
        const Point2& b = hull[(i + 1) % hull.size()];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        inside = std::min(inside, Cross(a, b, p) / length);
    }
    return inside;
}

// Each test gets a fresh target of Size x Size pixels.
class Render : public ::testing::Test {
protected:
    TdxOffscreenBitmap target{Size, Size};
};

// The model node holds no mesh, so every byte of every pixel, colour as well as alpha, must stay
// 0.
TEST_F(Render, TheBackgroundIsTransparent) {
    DesignScene s;
    ASSERT_TRUE(dxRenderNode(target.Canvas(), s.model, s.camera, {&s.light1}));
    EXPECT_EQ(CoveredPixels(target), 0);
    EXPECT_TRUE(std::all_of(target.Bits(), target.Bits() + Size * Size * 4,
                            [](uint8_t b) { return b == 0; }));
}

TEST_F(Render, ACubeThroughTheDesignRigCoversWhatTheProjectionSays) {
    DesignScene s;
    auto* cube = new TdxMesh(&s.owner);
    cube->SetParent(&s.model);
    MakeCube(*cube);
    ASSERT_TRUE(dxRenderNode(target.Canvas(), s.model, s.camera, {&s.light1}));

    // The pinhole camera on the CPU: eye, viewing direction and up from the rig.
    const TdxVector eye = s.camera.AbsolutePosition();
    // Forward, the up vector carried through the camera's matrix, and right = forward x up form
    // the picture's frame; screenUp is recomputed so the three are at right angles.
    const TdxVector forward = s.camera.AbsoluteDirection();
    const TdxVector up = dxVectorNormalize(s.camera.AbsoluteMatrix().TransformVector({0, 0, 1}));
    const TdxVector right = dxVectorNormalize(dxVectorCross(forward, up));
    const TdxVector screenUp = dxVectorCross(right, forward);
    // cot(pi / 8) * 512 = 2.414 * 512, about 1236 pixels: the focal length of a 45-degree field of
    // view across the picture.
    const double focal = 1.0 / std::tan(std::numbers::pi / 8) * Size / 2;
    std::vector<Point2> corners;
    for (const float x : {-0.5f, 0.5f}) {
        for (const float y : {-0.5f, 0.5f}) {
            for (const float z : {-0.5f, 0.5f}) {
                // Each of the cube's 8 corners projects to 512 + focal * side / depth; y is
                // subtracted because pixel rows run downward.
                const TdxVector d = TdxVector{x, y, z} - eye;
                const double depth = dxVectorDot(d, forward);
                corners.push_back({Size / 2.0 + focal * dxVectorDot(d, right) / depth,
                                   Size / 2.0 - focal * dxVectorDot(d, screenUp) / depth});
            }
        }
    }
    // The cube's silhouette is the convex hull of its projected corners.
    const std::vector<Point2> hull = Hull(corners);
    int inside = 0;
    int mismatches = 0;
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            const double distance = SignedDistance(hull, {x + 0.5, y + 0.5});
            // Pixels within 2 of the edge are skipped, since rasterisation may go either way
            // there.
            if (std::fabs(distance) <= 2) {
                continue; // the silhouette's margin
            }
            const bool expected = distance > 0;
            inside += expected;
            // A pixel counts as covered only at full alpha, 255.
            mismatches += expected != (PixelAt(target, x, y)[3] == 255);
        }
    }
    // Guards against a hull that is empty or tiny passing with no mismatches.
    EXPECT_GT(inside, 20000);
    EXPECT_EQ(mismatches, 0);
}

// Average red of the square's middle, which faces the camera.
double MiddleRed(const TdxBitmap& bitmap) {
    // A 16 x 16 block round the centre, 256 pixels, hence the division by 256.
    double sum = 0;
    for (int y = Size / 2 - 8; y < Size / 2 + 8; ++y) {
        for (int x = Size / 2 - 8; x < Size / 2 + 8; ++x) {
            sum += PixelAt(bitmap, x, y)[0];
        }
    }
    return sum / 256;
}

// The directional light shines along +Y, straight onto the square's face; turned 80 degrees about
// Z its light meets the face at about cos 80, roughly 0.17 of full.
TEST_F(Render, AFaceTurnedToTheLightIsBrighterThanAGrazingOne) {
    FrontScene s;
    auto* square = new TdxMesh(&s.owner);
    square->SetParent(&s.model);
    MakeFrontSquare(*square);
    square->Material().SetDiffuseColor(0xFF808080);
    ASSERT_TRUE(dxRenderNode(target.Canvas(), s.model, s.camera, {&s.light}));
    const double facing = MiddleRed(target);
    s.light.RotateAngle().SetZ(80); // now nearly along the square
    ASSERT_TRUE(dxRenderNode(target.Canvas(), s.model, s.camera, {&s.light}));
    const double grazing = MiddleRed(target);
    // The difference must exceed 60 of 255 levels of the grey (0x80) material's red.
    EXPECT_GT(facing, grazing + 60) << facing << " vs " << grazing;
}

// A render with no lights is the baseline; a disabled light must leave a byte-for-byte identical
// picture, and enabling it must brighten the middle.
TEST_F(Render, ADisabledLightAddsNothing) {
    FrontScene s;
    auto* square = new TdxMesh(&s.owner);
    square->SetParent(&s.model);
    MakeFrontSquare(*square);
    ASSERT_TRUE(dxRenderNode(target.Canvas(), s.model, s.camera, {}));
    const std::vector<uint8_t> unlit(target.Bits(), target.Bits() + Size * Size * 4);
    s.light.SetEnabled(false);
    ASSERT_TRUE(dxRenderNode(target.Canvas(), s.model, s.camera, {&s.light}));
    EXPECT_TRUE(std::equal(unlit.begin(), unlit.end(), target.Bits()));
    s.light.SetEnabled(true);
    ASSERT_TRUE(dxRenderNode(target.Canvas(), s.model, s.camera, {&s.light}));
    // The baseline's value is the red byte of the pixel at the middle of the stored rows.
    EXPECT_GT(MiddleRed(target), unlit[(Size / 2 * Size + Size / 2) * 4] + 50.0);
}

// Three corners wound clockwise as seen from the camera are drawn; the same corners in the order
// 0, 2, 1 run counter-clockwise and must be culled entirely.
TEST_F(Render, ATriangleRunningCounterClockwiseAsSeenIsCulled) {
    FrontScene s;
    auto* triangle = new TdxMesh(&s.owner);
    triangle->SetParent(&s.model);
    // Left-bottom, top, right-bottom: clockwise seen from the camera.
    const std::vector<TdxTexVertexNormal> corners = {Vertex(-0.5f, 0, -0.5f, 0, -1, 0),
                                                     Vertex(0, 0, 0.5f, 0, -1, 0),
                                                     Vertex(0.5f, 0, -0.5f, 0, -1, 0)};
    triangle->Data().Assign(corners, {0, 1, 2});
    ASSERT_TRUE(dxRenderNode(target.Canvas(), s.model, s.camera, {&s.light}));
    EXPECT_GT(CoveredPixels(target), 5000);
    triangle->Data().Assign(corners, {0, 2, 1});
    ASSERT_TRUE(dxRenderNode(target.Canvas(), s.model, s.camera, {&s.light}));
    EXPECT_EQ(CoveredPixels(target), 0);
}

// Wireframe draws only the cube's edges, so it must cover some pixels yet fewer than a tenth of
// the solid fill.
TEST_F(Render, WireframeCoversFarFewerPixelsThanSolid) {
    DesignScene s;
    auto* cube = new TdxMesh(&s.owner);
    cube->SetParent(&s.model);
    MakeCube(*cube);
    ASSERT_TRUE(dxRenderNode(target.Canvas(), s.model, s.camera, {&s.light1}));
    const int solid = CoveredPixels(target);
    cube->Material().SetFillMode(dxWireframe);
    ASSERT_TRUE(dxRenderNode(target.Canvas(), s.model, s.camera, {&s.light1}));
    const int wireframe = CoveredPixels(target);
    EXPECT_GT(wireframe, 0);
    EXPECT_LT(wireframe * 10, solid) << wireframe << " of " << solid;
}

// One mesh is hidden itself and another sits under a hidden group; both must draw nothing, and
// unhiding the group alone must bring its child back.
TEST_F(Render, HiddenMeshesAndTheChildrenOfHiddenNodesDrawNothing) {
    DesignScene s;
    auto* group = new TdxDummy(&s.owner);
    group->SetParent(&s.model);
    auto* inGroup = new TdxMesh(&s.owner);
    inGroup->SetParent(group);
    MakeCube(*inGroup);
    auto* hidden = new TdxMesh(&s.owner);
    hidden->SetParent(&s.model);
    MakeCube(*hidden);
    hidden->SetVisible(false);
    group->SetVisible(false);
    ASSERT_TRUE(dxRenderNode(target.Canvas(), s.model, s.camera, {&s.light1}));
    EXPECT_EQ(CoveredPixels(target), 0);
    group->SetVisible(true);
    ASSERT_TRUE(dxRenderNode(target.Canvas(), s.model, s.camera, {&s.light1}));
    EXPECT_GT(CoveredPixels(target), 0);
}

// A 4 x 4 texture of 16 pixels: red and alpha set to 255, green and blue left at 0. With a white
// material the texel shows unchanged, so the middle is exactly 255, 0, 0, 255.
TEST_F(Render, ATextureModulatesTheMaterialAndFollowsItsBitmap) {
    FrontScene s;
    TexturedSquare textured(s, 4);
    TdxBitmap& texture = textured.Texture();
    for (int i = 0; i < 16; ++i) {
        uint8_t* p = texture.Bits() + i * 4;
        p[0] = 255;
        p[3] = 255;
    }
    // Changed tells the renderer the bitmap has new pixels.
    texture.Changed();
    textured.square.Material().SetDiffuseColor(0xFFFFFFFF);
    ASSERT_TRUE(dxRenderNode(target.Canvas(), s.model, s.camera, {}, false));
    const uint8_t* middle = PixelAt(target, Size / 2, Size / 2);
    // Writing the new pixels and calling Changed must replace the uploaded texture, so the middle
    // turns green.
    EXPECT_EQ(std::vector<uint8_t>(middle, middle + 4), (std::vector<uint8_t>{255, 0, 0, 255}));

    // New pixels in the bitmap reach the texture.
    for (int i = 0; i < 16; ++i) {
        uint8_t* p = texture.Bits() + i * 4;
        p[0] = 0;
        p[1] = 255;
    }
    texture.Changed();
    ASSERT_TRUE(dxRenderNode(target.Canvas(), s.model, s.camera, {}, false));
    middle = PixelAt(target, Size / 2, Size / 2);
    EXPECT_EQ(std::vector<uint8_t>(middle, middle + 4), (std::vector<uint8_t>{0, 255, 0, 255}));

    // A name missing from the list leaves the material's own colour.
    textured.square.Material().SetBitmap("missing.png");
    // The unknown name falls back to the white material.
    ASSERT_TRUE(dxRenderNode(target.Canvas(), s.model, s.camera, {}, false));
    middle = PixelAt(target, Size / 2, Size / 2);
    EXPECT_EQ(std::vector<uint8_t>(middle, middle + 4), (std::vector<uint8_t>{255, 255, 255, 255}));
}

using Rgba = std::array<uint8_t, 4>;

// Makes the bitmap 4 x 4 pixels of one colour.
void Fill(TdxBitmap& bitmap, const Rgba& colour) {
    // SetSize comes first so that Bits has room for the 16 pixels; Changed marks them new.
    bitmap.SetSize(4, 4);
    uint8_t* bits = bitmap.Bits();
    for (int i = 0; i < 16; ++i) {
        std::copy(colour.begin(), colour.end(), bits + i * 4);
    }
    bitmap.Changed();
}

// Two white squares left and right of the middle, textured from the items "left.png" and
// "right.png" of a list; the right item's bitmap shares the left one's red pixels, as the items
// made from one image file by an import do.
struct SquaresSharingPixels {
    // The list goes to the scene before the squares name its items. The squares sit at X = -1 and
    // X = 1; Right is assigned from Left, which makes it share Left's pixels.
    explicit SquaresSharingPixels(FrontScene& s) {
        s.scene.SetBitmapList(&list);
        for (const std::string name : {"left.png", "right.png"}) {
            list.Bitmaps().Add().SetName(name);
            auto* square = new TdxMesh(&s.owner);
            square->SetParent(&s.model);
            MakeFrontSquare(*square);
            square->Position().SetX(name == "left.png" ? -1 : 1);
            square->Material().SetDiffuseColor(0xFFFFFFFF);
            square->Material().SetBitmap(name);
        }
        Fill(Left(), {255, 0, 0, 255});
        Right().Assign(Left());
    }
    TdxBitmap& Left() { return list.Bitmaps().Items(0).Bitmap(); }
    TdxBitmap& Right() { return list.Bitmaps().Items(1).Bitmap(); }

    // The texture names that the current context's share group holds for the items.
    std::set<unsigned> TextureNames() const {
        // Reads the share group of the current context; with none the set stays empty. Only caches
        // that are TdxBitmapTexture objects and have been uploaded for that group count, and the
        // set counts a shared name once.
        std::set<unsigned> names;
        TdxGpuGroup* group = TdxGpuGroup::Current();
        for (int i = 0; group && i < list.Bitmaps().Count(); ++i) {
            const TdxBitmap& bitmap = std::as_const(list.Bitmaps().Items(i)).Bitmap();
            if (auto* texture = dynamic_cast<TdxBitmapTexture*>(bitmap.Cache())) {
                const TdxBitmapTexture::Entry& entry = texture->For(*group);
                if (entry.uploaded) {
                    names.insert(entry.texture);
                }
            }
        }
        return names;
    }

    TdxBitmapList list;
};

// Items whose bitmaps share pixels are drawn from one texture, uploaded once. A bitmap that then
// gets pixels of its own, whichever way, gets a texture of its own, and the other keeps showing
// its pixels from the texture it had.
TEST_F(Render, ItemsSharingPixelsShareOneTextureUntilOneGetsPixelsOfItsOwn) {
    const Rgba red = {255, 0, 0, 255};
    const Rgba green = {0, 255, 0, 255};
    const test::TempFolder folder;
    // A 4 x 4 green PNG for the case that loads pixels from a file.
    const std::string greenFile = (folder / "green.png").string();
    QImage image(4, 4, QImage::Format_RGBA8888);
    image.fill(QColor(0, 255, 0));
    ASSERT_TRUE(image.save(QString::fromStdString(greenFile)));
    struct Case {
        const char* how;
        std::function<void(TdxBitmap&)> change;
    };
    // The three ways a bitmap can get pixels of its own: writing them, loading a file, assigning
    // another bitmap.
    const Case cases[] = {
        {"changed through Bits", [&](TdxBitmap& bitmap) { Fill(bitmap, green); }},
        {"loaded from a file", [&](TdxBitmap& bitmap) { bitmap.LoadFromFile(greenFile); }},
        {"assigned from another bitmap",
         [&](TdxBitmap& bitmap) {
             TdxBitmap other;
             Fill(other, green);
             bitmap.Assign(other);
         }},
    };
    // The middles of the two squares: one unit left and right of the camera's axis, 10 away.
    const int offset = static_cast<int>(0.1 * Size / 2 / std::tan(std::numbers::pi / 8));
    const auto colourAt = [&](int x) {
        const uint8_t* p = PixelAt(target, x, Size / 2);
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    // Each case builds its own scene and list, so no texture carries over from an earlier case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        FrontScene s;
        SquaresSharingPixels squares(s);
        ASSERT_TRUE(dxRenderNode(target.Canvas(), s.model, s.camera, {}, false));
        EXPECT_EQ(colourAt(Size / 2 - offset), red);
        EXPECT_EQ(colourAt(Size / 2 + offset), red);
        const std::set<unsigned> shared = squares.TextureNames();
        // ASSERT rather than EXPECT, since shared.begin() is read further down.
        ASSERT_EQ(shared.size(), 1u);

        c.change(squares.Right());
        ASSERT_TRUE(dxRenderNode(target.Canvas(), s.model, s.camera, {}, false));
        EXPECT_EQ(colourAt(Size / 2 - offset), red);
        EXPECT_EQ(colourAt(Size / 2 + offset), green);
        const std::set<unsigned> own = squares.TextureNames();
        EXPECT_EQ(own.size(), 2u);
        // Left keeps the texture it shared before, so its name is among the two.
        EXPECT_TRUE(own.contains(*shared.begin()));
    }
}

// #80FF0000 is alpha 128 and red 255; premultiplied, red becomes 255 * 128 / 255 = 128, and the
// tolerance of 1 allows for rounding.
TEST_F(Render, TranslucentColourIsLeftPremultipliedWithItsAlpha) {
    FrontScene s;
    auto* square = new TdxMesh(&s.owner);
    square->SetParent(&s.model);
    MakeFrontSquare(*square);
    square->Material().SetDiffuse("#80FF0000");
    ASSERT_TRUE(dxRenderNode(target.Canvas(), s.model, s.camera, {}, false));
    const uint8_t* middle = PixelAt(target, Size / 2, Size / 2);
    EXPECT_NEAR(middle[0], 128, 1);
    EXPECT_EQ(middle[1], 0);
    EXPECT_NEAR(middle[3], 128, 1);
}

// Raised by 2, the square lies in the upper half of the picture; since rows are stored bottom
// first, its first stored row must lie past the middle.
TEST_F(Render, ReadBackRowsComeBottomRowFirst) {
    FrontScene s;
    auto* square = new TdxMesh(&s.owner);
    square->SetParent(&s.model);
    MakeFrontSquare(*square);
    square->Position().SetZ(2); // in the upper half of the picture
    ASSERT_TRUE(dxRenderNode(target.Canvas(), s.model, s.camera, {}, false));
    int firstRow = -1;
    int lastRow = -1;
    for (int row = 0; row < Size; ++row) {
        const uint8_t* bits = target.Bits() + static_cast<size_t>(row) * Size * 4;
        for (int x = 0; x < Size; ++x) {
            // One covered pixel is enough to mark the row, so the scan moves on to the next row.
            if (bits[x * 4 + 3]) {
                firstRow = firstRow < 0 ? row : firstRow;
                lastRow = row;
                break;
            }
        }
    }
    // Stored rows of the upper half come last.
    EXPECT_GT(firstRow, Size / 2);
    EXPECT_GT(lastRow, firstRow);
}

// Shifting the vertices 2 to the right and assigning them again must reach the next render,
// leaving the middle uncovered.
TEST_F(Render, NewGeometryReachesTheNextRender) {
    FrontScene s;
    auto* square = new TdxMesh(&s.owner);
    square->SetParent(&s.model);
    MakeFrontSquare(*square);
    ASSERT_TRUE(dxRenderNode(target.Canvas(), s.model, s.camera, {}, false));
    EXPECT_EQ(PixelAt(target, Size / 2, Size / 2)[3], 255);
    std::vector<TdxTexVertexNormal> moved = square->Data().Vertices();
    for (auto& v : moved) {
        v.x += 2;
    }
    square->Data().Assign(moved, square->Data().Indices());
    ASSERT_TRUE(dxRenderNode(target.Canvas(), s.model, s.camera, {}, false));
    EXPECT_EQ(PixelAt(target, Size / 2, Size / 2)[3], 0);
}

// Indices past 16 bits reach their vertices: cut to 16 bits, the square's corners would name
// vertices at the origin and nothing would show.
TEST_F(Render, AMeshPastSixteenBitIndicesDraws) {
    // 70000 vertices run past 65535. The square's 4 corners go last, and the rest stay
    // default-built at the origin.
    FrontScene s;
    auto* square = new TdxMesh(&s.owner);
    square->SetParent(&s.model);
    MakeFrontSquare(*square);
    std::vector<TdxTexVertexNormal> vertices(70000);
    std::copy(square->Data().Vertices().begin(), square->Data().Vertices().end(),
              vertices.end() - 4);
    std::vector<uint32_t> indices = square->Data().Indices();
    for (uint32_t& index : indices) {
        // The indices shift by 69996 to name those last 4 vertices.
        index += 70000 - 4;
    }
    square->Data().Assign(std::move(vertices), std::move(indices));
    ASSERT_TRUE(dxRenderNode(target.Canvas(), s.model, s.camera, {}, false));
    EXPECT_EQ(PixelAt(target, Size / 2, Size / 2)[3], 255);
}

// Front at Y 0, back 3 further from the camera, side at X 2, out of the middle ray's path since it
// spans X 1.5 to 2.5.
TEST_F(Render, APickRayFindsTheNearestHitTestableMeshAndMissesEmptySpace) {
    FrontScene s;
    auto* front = new TdxMesh(&s.owner);
    front->SetParent(&s.model);
    MakeFrontSquare(*front);
    auto* back = new TdxMesh(&s.owner);
    back->SetParent(&s.model);
    MakeFrontSquare(*back);
    back->Position().SetY(3);
    auto* side = new TdxMesh(&s.owner);
    side->SetParent(&s.model);
    MakeFrontSquare(*side);
    side->Position().SetX(2);

    TdxCanvas& canvas = target.Canvas();
    canvas.SetCamera(s.camera);
    TdxVector rayPos, rayDir;
    // The ray through the middle pixel must start at the camera's absolute position.
    canvas.PickRay(Size / 2.0f, Size / 2.0f, rayPos, rayDir);
    EXPECT_EQ(rayPos, s.camera.AbsolutePosition());
    EXPECT_EQ(dxPickMesh(s.scene, rayPos, rayDir), front);
    // Without hit testing the front square is passed over and the one behind it is found; once
    // back is hidden too, the ray hits nothing.
    front->SetHitTest(false);
    EXPECT_EQ(dxPickMesh(s.scene, rayPos, rayDir), back);
    back->SetVisible(false);
    EXPECT_EQ(dxPickMesh(s.scene, rayPos, rayDir), nullptr);

    // X = 2 at distance 10 lies focal * 0.2 pixels right of the middle.
    const float focal = static_cast<float>(Size / 2 / std::tan(std::numbers::pi / 8));
    // X / depth = 2 / 10 = 0.2, about 247 pixels right of the middle.
    canvas.PickRay(Size / 2.0f + 0.2f * focal, Size / 2.0f, rayPos, rayDir);
    EXPECT_EQ(dxPickMesh(s.scene, rayPos, rayDir), side);
    // Pixel (5, 5) lies near the corner of the picture, off every square.
    canvas.PickRay(5, 5, rayPos, rayDir);
    EXPECT_EQ(dxPickMesh(s.scene, rayPos, rayDir), nullptr);
}

TEST_F(Render, AnEmptyBitmapHasNothingToDrawInto) {
    // A bitmap built with no size gives dxRenderNode nothing to draw into, so the render must
    // report false.
    TdxOffscreenBitmap empty;
    FrontScene s;
    EXPECT_FALSE(dxRenderNode(empty.Canvas(), s.model, s.camera, {}));
}

// The two ways of having no context, each in a child process of this program.
class NoContext : public ::testing::TestWithParam<const char*> {};

TEST_P(NoContext, BeginSceneReturnsFalseAndNothingCrashes) {
    // Reruns this program with the mode in QUORVANE_RENDER_CHILD; the child must finish without
    // crashing, exit 0 and print that BeginScene failed and the bits were untouched.
    const test::ChildRun child = test::RunSelfWithoutDisplay("QUORVANE_RENDER_CHILD", GetParam());
    ASSERT_TRUE(child.finished);
    EXPECT_FALSE(child.crashed) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("BeginScene false, bits untouched"), std::string::npos)
        << child.output;
}

// "no-application" runs the child with no QGuiApplication; "no-display" builds one in a process
// started without a display.
INSTANTIATE_TEST_SUITE_P(Render, NoContext, ::testing::Values("no-display", "no-application"));

// The child's work: try a render, report what BeginScene said.
int RunChild() {
    // Byte 0 is set to 42 as a marker: any write by the render into the bitmap would change it.
    TdxOffscreenBitmap bitmap(64, 64);
    bitmap.Bits()[0] = 42;
    FrontScene s;
    auto* square = new TdxMesh(&s.owner);
    square->SetParent(&s.model);
    MakeFrontSquare(*square);
    const bool began = dxRenderNode(bitmap.Canvas(), s.model, s.camera, {&s.light});
    bitmap.Canvas().EndScene(); // harmless outside a frame
    std::printf("BeginScene %s, bits %s\n", began ? "true" : "false",
                bitmap.Bits()[0] == 42 ? "untouched" : "changed");
    return 0;
}

} // namespace
} // namespace quorvane

int main(int argc, char** argv) {
    // Set only in the child process started by the NoContext tests.
    if (const char* mode = std::getenv("QUORVANE_RENDER_CHILD")) {
        if (std::string(mode) == "no-application") {
            return quorvane::RunChild();
        }
        QGuiApplication app(argc, argv);
        return quorvane::RunChild();
    }
    // With no mode set, the tests run under a QGuiApplication.
    return quorvane::test::RunTestsIn<QGuiApplication>(argc, argv);
}
