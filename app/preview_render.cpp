/*
 * Renders the model node offscreen and turns the result into six square previews. A change calls
 * ScheduleUpdate, which restarts the timer so that a burst of changes yields one render. When the
 * timer fires, the model is rendered and flipped into FSnapshot, scaled into a 256-pixel master,
 * given the optional drop shadow, and drawn into each preview size.
 */
#include "app/form_main.h"
#include "app/mesh_row.h"
#include "app/widgets/eye_check_box.h"
#include "app/widgets/image_view.h"
#include "app/widgets/list_box.h"
#include "app/widgets/rectangle.h"
#include "app/widgets/track_bar.h"
#include "platform/dx/camera.h"
#include "platform/dx/dummy.h"
#include "platform/dx/light.h"
#include "platform/dx/scene.h"
#include "platform/render/frame.h"
#include "platform/render/offscreen_bitmap.h"
#include "platform/vx/bitmap.h"
#include "platform/vx/canvas.h"
#include "platform/vx/shadow_effect.h"

#include <QTimer>
#include <cmath>
#include <cstring>
#include <utility>

namespace quorvane {

namespace {

// Draws the selected mesh solid and the model node at twice its size for the length of one
// render, and puts both back however the render ends.
class TRenderPose {
public:
    TRenderPose(TdxScene& scene, TdxDummy& model, TdxMesh* selected)
        : scene_(scene), model_(model), selected_(selected) {
        scene_.BeginUpdate();
        model_.Scale().SetVector({2, 2, 2});
    }
    void DrawSelectedSolid() {
        if (selected_) {
            selected_->Material().SetFillMode(dxSolid);
        }
    }
    // Putting the selected mesh back to wireframe keeps the rule of MeshListChange that the
    // selected mesh shows as wireframe.
    ~TRenderPose() {
        if (selected_) {
            selected_->Material().SetFillMode(dxWireframe);
        }
        model_.Scale().SetVector({1, 1, 1});
        scene_.EndUpdate();
    }
    TRenderPose(const TRenderPose&) = delete;
    TRenderPose& operator=(const TRenderPose&) = delete;

private:
    TdxScene& scene_;
    TdxDummy& model_;
    TdxMesh* selected_;
};

TvxRect WholeOf(const TvxBitmap& bitmap) {
    return {0, 0, static_cast<float>(bitmap.Width()), static_cast<float>(bitmap.Height())};
}

} // namespace

void TfrmMain::ScheduleUpdate() {
    // Stopping first makes start count the interval afresh from now.
    if (UpdateTimer->isActive()) {
        UpdateTimer->stop();
    }
    UpdateTimer->start();
}

void TfrmMain::UpdateTimerTimer() {
    // Stopping here makes each burst render only once.
    UpdateTimer->stop();
    RenderPreviews();
}

void TfrmMain::RenderPreviews() {
    // If the 3D render fails, FSnapshot keeps the last frame and the previews are drawn from it.
    if (RenderModel()) {
        FlipIntoSnapshot();
    }
    TvxBitmap master(256, 256);
    DrawMaster(master);
    if (checkShadow->IsChecked()) {
        AddShadow(master);
    }
    FillPreviews(master);
}

bool TfrmMain::RenderModel() {
    TdxMesh* selected = nullptr;
    if (auto* row = dynamic_cast<TMeshRow*>(MeshList->Selected()); row && row->Mesh) {
        selected = row->Mesh.Get();
    }
    TRenderPose pose(*dxScene1, *MeshOwner, selected);
    pose.DrawSelectedSolid();
    return dxRenderNode(FOffscreen3D->Canvas(), *MeshOwner, *Camera1, {Light1});
}

void TfrmMain::FlipIntoSnapshot() {
    // The buffer comes bottom row first; the snapshot holds rows top to bottom.
    const int w = FOffscreen3D->Width();
    const int h = FOffscreen3D->Height();
    const uint8_t* bits = FOffscreen3D->Bits();
    for (int y = 0; y < h; ++y) {
        // Buffer row y goes to snapshot row h-1-y: with h = 256, row 0 lands on row 255. Rows are
        // taken as w × 4 bytes with no padding.
        std::memcpy(FSnapshot->ScanLine(h - 1 - y), bits + static_cast<size_t>(w) * 4 * y,
                    static_cast<size_t>(w) * 4);
    }
}

void TfrmMain::DrawMaster(TvxBitmap& master) {
    master.Canvas().DrawBitmap(*FSnapshot, WholeOf(*FSnapshot), {0, 0, 256, 256}, 1);
}

void TfrmMain::AddShadow(TvxBitmap& master) {
    TvxShadowEffect effect;
    effect.SetDirection(shadowDirTrack->Value());
    effect.SetDistance(shadowDistTrack->Value());
    effect.SetShadowColor(shadowColorRect->FillColor());
    // The sliders give percentages, so 50 becomes 0.5.
    effect.SetOpacity(shadowOpacityTrack->Value() / 100);
    effect.SetSoftness(shadowSoftnessTrack->Value() / 100);
    TvxRect r = effect.GetRect({0, 0, 256, 256});
    // When the shadow reaches past the left or top edge, everything moves right or down by
    // whole pixels so that the shadow begins at the edge.
    float px = 0;
    float py = 0;
    // A left edge of -3.4 rounds to -3, so px = 3 and the left edge becomes -0.4.
    if (r.Left < 0) {
        px = -std::nearbyint(r.Left);
    }
    if (r.Top < 0) {
        py = -std::nearbyint(r.Top);
    }
    r = {r.Left + px, r.Top + py, r.Right + px, r.Bottom + py};
    {
        TvxBitmap shadow(static_cast<int>(std::trunc(r.Width())),
                         static_cast<int>(std::trunc(r.Height())));
        const TvxPoint o = effect.GetOffset();
        // The master is copied into the shadow bitmap at the effect's offset and the effect turns
        // it into the shadow; the master is then cleared and receives the shadow at r.
        shadow.Canvas().DrawBitmap(master, WholeOf(master), {o.X, o.Y, o.X + 256, o.Y + 256}, 1);
        effect.ProcessEffect(shadow.Canvas(), shadow, 1);
        master.Clear(0);
        master.Canvas().DrawBitmap(shadow, WholeOf(shadow), r, 1);
    }
    // Unless the effect stands in for the drawing, the model is drawn again on top, moved by the
    // same whole pixels as the shadow.
    if (!effect.ReplacesDrawing()) {
        master.Canvas().DrawBitmap(*FSnapshot, WholeOf(*FSnapshot), {px, py, px + 256, py + 256},
                                   1);
    }
}

void TfrmMain::FillPreviews(const TvxBitmap& master) {
    const std::pair<TvxImage*, int> previews[] = {{image256, 256}, {image128, 128}, {image64, 64},
                                                  {image48, 48},   {image32, 32},   {image16, 16}};
    // Each preview is resized, cleared to transparent and given the master scaled down to its
    // size, then repainted.
    for (const auto& [image, s] : previews) {
        image->Bitmap().SetSize(s, s);
        image->Bitmap().Clear(0);
        image->Bitmap().Canvas().DrawBitmap(
            master, WholeOf(master), {0, 0, static_cast<float>(s), static_cast<float>(s)}, 1);
        image->Repaint();
    }
}

} // namespace quorvane
