#pragma once

// How large the start-up cube is in a picture, and how large the view says it should be in a
// preview or an icon.
//
// The previews show the model at twice the size the view shows it, rendered into a square whose
// side stands for the view's height (the field of view is vertical, so a square of side s sees
// what a view of height s sees across its middle). The cube's box in an image of side s is
// therefore the box the view gives the cube at twice its size, times s over the view's height.

#include "app/form_main.h"
#include "platform/dx/dummy.h"
#include "platform/render/scene_view.h"
#include "platform/vx/bitmap.h"

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace quorvane::test {

struct TBox {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;

    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    bool Empty() const { return right < left; }
};

// The bounding box of the pixels of an image that pass is(r, g, b, a).
template <class Is> TBox BoxOf(const QImage& image, Is is) {
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    TBox box;
    for (int y = 0; y < rgba.height(); ++y) {
        const uint8_t* p = rgba.constScanLine(y);
        for (int x = 0; x < rgba.width(); ++x, p += 4) {
            if (is(p[0], p[1], p[2], p[3])) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

inline QImage ImageOf(const TvxBitmap& bitmap) {
    return QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Width() * 4,
                  QImage::Format_RGBA8888_Premultiplied)
        .copy();
}

// The bounding box of the pixels whose alpha is at least minAlpha.
inline TBox OpaqueBox(const QImage& image, int minAlpha = 255) {
    return BoxOf(image, [minAlpha](int, int, int, int a) { return a >= minAlpha; });
}

inline TBox OpaqueBox(const TvxBitmap& bitmap, int minAlpha = 255) {
    return OpaqueBox(ImageOf(bitmap), minAlpha);
}

// The window's six previews with the size of each, largest first.
inline std::vector<std::pair<TvxImage*, int>> Previews(const TfrmMain& form) {
    return {{form.image256, 256}, {form.image128, 128}, {form.image64, 64},
            {form.image48, 48},   {form.image32, 32},   {form.image16, 16}};
}

// What the view shows of the model at twice its size: the box of the pixels that differ from the
// background (the colour of the view's top-left corner), and the view's height.
struct TViewedModel {
    TBox box;
    int viewHeight = 0;
};

inline TViewedModel ModelInTheViewAtTwiceItsSize(TfrmMain& form) {
    form.MeshOwner->Scale().SetVector({2, 2, 2});
    const QImage view = form.View->grabFramebuffer().convertToFormat(QImage::Format_RGBA8888);
    form.MeshOwner->Scale().SetVector({1, 1, 1});
    const uint8_t* corner = view.constScanLine(0);
    const int background[3] = {corner[0], corner[1], corner[2]};
    const TBox box = BoxOf(view, [&background](int r, int g, int b, int) {
        return std::max({std::abs(r - background[0]), std::abs(g - background[1]),
                         std::abs(b - background[2])}) > 8;
    });
    return {box, view.height()};
}

// What is wrong with the size of the opaque box of the model in an image of side size, as the
// view gives it; empty when nothing is. The model's opaque pixels are those it covers wholly:
// their box is the covered box less up to a pixel at each side, and the view tells the covered
// box to within a pixel of its own.
inline std::string WrongSize(const TBox& opaque, int size, const TViewedModel& viewed) {
    const double scale = static_cast<double>(size) / viewed.viewHeight;
    const double expected[2] = {viewed.box.Width() * scale, viewed.box.Height() * scale};
    const int found[2] = {opaque.Width(), opaque.Height()};
    std::ostringstream wrong;
    for (int axis = 0; axis < 2; ++axis) {
        if (opaque.Empty() || found[axis] < expected[axis] - 2.5 ||
            found[axis] > expected[axis] + 1) {
            wrong << (axis == 0 ? "width " : "height ") << (opaque.Empty() ? 0 : found[axis])
                  << " where the view gives " << expected[axis] << "; ";
        }
    }
    return wrong.str();
}

} // namespace quorvane::test
