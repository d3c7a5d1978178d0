/*
 * Checks the main window as the fixture opens it: title, version, slider values and label texts,
 * the format pop-up, the single mesh row, and that no update is pending. The previews are then
 * checked pixel by pixel. Each holds an opaque pink cube in its middle with a soft black shadow to
 * the lower right, and the cube is as large as cube_box.h derives from the view. Turning the
 * shadow off moves the model back by four pixels, and the window will not shrink below its minimum
 * size.
 */
#include "app/mesh_row.h"
#include "app/widgets/eye_check_box.h"
#include "app/widgets/image_view.h"
#include "app/widgets/layer.h"
#include "app/widgets/list_box.h"
#include "app/widgets/track_bar.h"
#include "app_fixture.h"
#include "cube_box.h"
#include "platform/dx/bitmap_list.h"
#include "platform/dx/dummy.h"
#include "platform/dx/round_cube.h"
#include "platform/vx/bitmap.h"

#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

namespace quorvane::test {
namespace {

// Reads the four bytes of pixel (x, y) into TPixel's members in stored order, with no bounds
// check, so callers must keep x and y inside the bitmap.
TPixel At(const TvxBitmap& bitmap, int x, int y) {
    const uint8_t* p = bitmap.ScanLine(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

using StartupTest = MainWindowTest;

TEST_F(StartupTest, ControlsStartAsDescribed) {
    EXPECT_EQ(Form->windowTitle(), "Quorvane");
    EXPECT_EQ(Form->labelVersion->text(), "Version 1.15");
    // Label texts are checked apart from slider values because they need not match: the softness
    // slider stands at 30 while its label reads 3.
    const std::pair<QLabel*, const char*> labels[] = {
        {Form->modelRotateXlabel, "0"},  {Form->modelRotateYlabel, "0"},
        {Form->modelRotateZlabel, "0"},  {Form->shadowDirLabel, "45"},
        {Form->shadowDistLabel, "3"},    {Form->shadowOpacityLabel, "60%"},
        {Form->shadowSoftnessLabel, "3"}};
    for (const auto& [label, text] : labels) {
        EXPECT_EQ(label->text().toStdString(), text);
    }
    const std::pair<TvxTrackBar*, float> sliders[] = {
        {Form->modelRotateX, 2},         {Form->modelRotateY, 2},    {Form->modelRotateZ, 2},
        {Form->shadowDirTrack, 45},      {Form->shadowDistTrack, 3}, {Form->shadowOpacityTrack, 60},
        {Form->shadowSoftnessTrack, 30}, {Form->TrackBar1, -10}};
    for (const auto& [slider, value] : sliders) {
        EXPECT_EQ(slider->Value(), value);
    }
    // The model node is unrotated although the rotation sliders stand at 2.
    EXPECT_EQ(Form->MeshOwner->RotateAngle().Vector(), (TdxVector{0, 0, 0}));
    EXPECT_EQ(Form->popupFormat->currentText(), "Mac OS X Icon");
    EXPECT_TRUE(Form->checkShadow->IsChecked());
    EXPECT_FALSE(Form->UpdateTimer->isActive());
    EXPECT_FALSE(Form->layerAbout->isVisible());
    EXPECT_FALSE(Form->BitmapButton1->isVisible());

    ASSERT_EQ(Form->MeshList->RowCount(), 1);
    EXPECT_EQ(Form->MeshList->ItemIndex(), -1);
    // The cast plus assertion turns a row of another type into a test failure rather than a crash.
    auto* row = dynamic_cast<TMeshRow*>(Form->MeshList->Row(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->NameText->text(), "Rounded Cube");
    EXPECT_EQ(row->Mesh.Get(), Form->RoundCube1);
    EXPECT_EQ(Form->RoundCube1->Material().FillMode(), dxSolid);
}

TEST_F(StartupTest, RotationSliderStepSetsAngleAndLabel) {
    Form->modelRotateX->SetValue(4);
    EXPECT_EQ(Form->MeshOwner->RotateAngle().X(), 4);
    EXPECT_EQ(Form->modelRotateXlabel->text(), "4");
    Form->modelRotateY->SetValue(0);
    EXPECT_EQ(Form->MeshOwner->RotateAngle().Y(), 0);
    EXPECT_EQ(Form->modelRotateYlabel->text(), "0");
    // A slider change also schedules a preview update through the timer.
    EXPECT_TRUE(Form->UpdateTimer->isActive());
}

TEST_F(StartupTest, PreviewsHoldTheCubeOverItsShadow) {
    for (const auto& [image, size] : Previews(*Form)) {
        ASSERT_EQ(image->Bitmap().Width(), size);
        ASSERT_EQ(image->Bitmap().Height(), size);
        // The middle shows the pink cube, opaque.
        const TPixel middle = At(image->Bitmap(), size / 2, size / 2);
        EXPECT_EQ(middle.a, 255) << size;
        EXPECT_GT(middle.r, middle.g) << size;
        EXPECT_GT(middle.r, middle.b) << size;
    }
    // The shadow lies to the lower right: along the middle row, more shadow just right of the
    // cube than just left of it.
    const TvxBitmap& big = Form->image256->Bitmap();
    // Called with 255, as against 1 below, the box takes in the cube and not the translucent
    // shadow, whose alpha the checks below keep under 255.
    const TBox cube = OpaqueBox(big, 255);
    ASSERT_LT(cube.left, cube.right);
    const int y = (cube.top + cube.bottom) / 2;
    const TPixel right = At(big, cube.right + 2, y);
    const TPixel left = At(big, cube.left - 2, y);
    EXPECT_GT(right.a, left.a);
    EXPECT_GT(right.a, 0);
    EXPECT_LT(right.a, 255);
    // Colours are premultiplied, so a black shadow keeps red near zero at any alpha.
    EXPECT_LT(right.r, 40); // black shadow, premultiplied
}

// The cube in each preview is as large as the view says it should be (cube_box.h), not merely
// there.
TEST_F(StartupTest, PreviewsHoldTheCubeTwiceAsLargeAsTheViewDoes) {
    const TViewedModel viewed = ModelInTheViewAtTwiceItsSize(*Form);
    ASSERT_FALSE(viewed.box.Empty());
    for (const auto& [image, size] : Previews(*Form)) {
        EXPECT_EQ(WrongSize(OpaqueBox(image->Bitmap()), size, viewed), "") << size;
    }
}

// With the default shadow (direction 45, distance 3, softness 30), the picture is moved right and
// down to make room for it. The click turns the shadow off, and RenderPreviews redraws at once
// instead of waiting for the timer.
TEST_F(StartupTest, ShadowShiftsTheModelByFourPixels) {
    const TBox withShadow = OpaqueBox(Form->image256->Bitmap(), 255);
    Form->checkShadow->click();
    Form->RenderPreviews();
    const TBox plain = OpaqueBox(Form->image256->Bitmap(), 255);
    EXPECT_EQ(withShadow.left - plain.left, 4);
    EXPECT_EQ(withShadow.top - plain.top, 4);
    // Without the shadow nothing but the model is drawn: no faint pixels beyond its soft edge.
    const TBox faint = OpaqueBox(Form->image256->Bitmap(), 1);
    // One pixel of slack allows for the model's own antialiased edge.
    EXPECT_LE(faint.right - plain.right, 1);
    EXPECT_LE(faint.bottom - plain.bottom, 1);
}

TEST_F(StartupTest, WindowKeepsItsMinimumSize) {
    // 300 by 200 is below the minimum, so the window keeps at least 600 by 500.
    Form->resize(300, 200);
    EXPECT_GE(Form->width(), 600);
    EXPECT_GE(Form->height(), 500);
}

} // namespace
} // namespace quorvane::test

QUORVANE_GUI_TEST_MAIN
