#include "app/mesh_row.h"
#include "app/widgets/eye_check_box.h"
#include "app/widgets/image_view.h"
#include "app/widgets/layer.h"
#include "app/widgets/link_label.h"
#include "app/widgets/list_box.h"
#include "app/widgets/rectangle.h"
#include "app/widgets/track_bar.h"
#include "app_fixture.h"
#include "platform/dx/dummy.h"
#include "platform/dx/round_cube.h"
#include "platform/render/scene_view.h"
#include "platform/vx/bitmap.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QUrl>

namespace quorvane::test {
namespace {

using PanelsTest = MainWindowTest;

int OpaqueCount(const TvxBitmap& bitmap) {
    int count = 0;
    for (int i = 0; i < bitmap.Width() * bitmap.Height(); ++i) {
        count += bitmap.Bits()[4 * i + 3] == 255;
    }
    return count;
}

TEST_F(PanelsTest, BurstOfChangesGivesOneRenderAfterTheLast) {
    const auto before = Copy(Form->image256->Bitmap());
    // Each change starts the delay anew, even one whose time has run out (the event loop did not
    // run, so it could not tick), and renders nothing itself.
    for (float angle : {20.f, 40.f, 60.f}) {
        if (angle != 20.f) {
            LetTheDelayRunOut();
        }
        Form->modelRotateZ->SetValue(angle);
        EXPECT_TRUE(Form->UpdateTimer->isActive()) << angle;
        EXPECT_GT(Form->UpdateTimer->remainingTime(), 0) << angle;
        EXPECT_TRUE(SamePixels(*before, Form->image256->Bitmap())) << angle;
    }
    // One tick, after the last change, and with it the one render.
    EXPECT_EQ(AwaitUpdateTick(), 1);
    EXPECT_FALSE(SamePixels(*before, Form->image256->Bitmap()));
    // The one render shows the last angle.
    const auto rendered = Copy(Form->image256->Bitmap());
    Form->RenderPreviews();
    EXPECT_TRUE(SamePixels(*rendered, Form->image256->Bitmap()));
}

TEST_F(PanelsTest, SelectedMeshIsWireframeInViewAndSolidInPreviews) {
    const auto solid = Copy(Form->image256->Bitmap());
    Form->MeshMouseUp(Form->RoundCube1, mbLeft, 0, 0, 0, {}, {});
    EXPECT_EQ(Form->MeshList->ItemIndex(), 0);
    EXPECT_EQ(Form->RoundCube1->Material().FillMode(), dxWireframe);
    Form->RenderPreviews();
    EXPECT_TRUE(SamePixels(*solid, Form->image256->Bitmap()));
    EXPECT_EQ(Form->RoundCube1->Material().FillMode(), dxWireframe);
    EXPECT_EQ(Form->MeshOwner->Scale().Vector(), (TdxVector{1, 1, 1}));
}

TEST_F(PanelsTest, ClickOnTheMeshInTheViewSelectsItsRow) {
    // The cube stands in the middle of the view; a click there goes to the mesh, not the root.
    const QPoint middle(Form->View->width() / 2, Form->View->height() / 2);
    QTest::mouseClick(Form->View, Qt::LeftButton, {}, middle);
    EXPECT_EQ(Form->MeshList->ItemIndex(), 0);
    EXPECT_EQ(Form->RoundCube1->Material().FillMode(), dxWireframe);
    EXPECT_FALSE(Form->FMouseDown);
    // A click on empty view clears the selection again.
    QTest::mouseClick(Form->View, Qt::LeftButton, {}, QPoint(middle.x(), 80));
    EXPECT_EQ(Form->MeshList->ItemIndex(), -1);
    EXPECT_EQ(Form->RoundCube1->Material().FillMode(), dxSolid);
}

TEST_F(PanelsTest, HiddenMeshLeavesThePreviewsAfterTheDelay) {
    auto* row = static_cast<TMeshRow*>(Form->MeshList->Row(0));
    ASSERT_GT(OpaqueCount(Form->image64->Bitmap()), 0);
    row->EyeBox->click();
    EXPECT_FALSE(Form->RoundCube1->Visible());
    EXPECT_GT(OpaqueCount(Form->image64->Bitmap()), 0);
    ASSERT_EQ(AwaitUpdateTick(), 1);
    for (TvxImage* image : {Form->image256, Form->image128, Form->image64, Form->image48,
                            Form->image32, Form->image16}) {
        EXPECT_EQ(OpaqueCount(image->Bitmap()), 0);
    }
    row->EyeBox->click();
    EXPECT_TRUE(Form->RoundCube1->Visible());
}

TEST_F(PanelsTest, ColourDialogCancelledOrConfirmed) {
    auto* row = static_cast<TMeshRow*>(Form->MeshList->Row(0));
    Form->MeshColorClick(row->ColorButton);
    // The dialog opens on the cube's colour in its own byte order, without alpha.
    ASSERT_EQ(Dialogs->ColorsShown.size(), 1u);
    EXPECT_EQ(Dialogs->ColorsShown.back(), 0x008C6FEEu);
    EXPECT_EQ(Form->RoundCube1->Material().Diffuse(), "#FFEE6F8C");
    EXPECT_TRUE(Form->UpdateTimer->isActive());

    Form->RoundCube1->Material().SetDiffuse("#80EE6F8C");
    row->ColorRect->SetFillColor("#80EE6F8C");
    Dialogs->Color = [](TColorDialog& dialog) {
        dialog.Color = 0x00FF0000; // blue in the dialog's order
        return true;
    };
    Form->MeshColorClick(row->ColorButton);
    EXPECT_EQ(row->ColorRect->FillColor(), "#FF0000FF");
    EXPECT_EQ(Form->RoundCube1->Material().Diffuse(), "#FF0000FF");
}

TEST_F(PanelsTest, ShadowLabelsAndColour) {
    const struct {
        TvxTrackBar* slider;
        QLabel* label;
        float value;
        const char* text;
    } cases[] = {{Form->shadowSoftnessTrack, Form->shadowSoftnessLabel, 24, "2"},
                 {Form->shadowSoftnessTrack, Form->shadowSoftnessLabel, 26, "3"},
                 {Form->shadowSoftnessTrack, Form->shadowSoftnessLabel, 30, "3"},
                 {Form->shadowOpacityTrack, Form->shadowOpacityLabel, 100, "100%"},
                 {Form->shadowOpacityTrack, Form->shadowOpacityLabel, 1, "1%"},
                 {Form->shadowDirTrack, Form->shadowDirLabel, -180, "-180"},
                 {Form->shadowDistTrack, Form->shadowDistLabel, 20, "20"}};
    for (const auto& c : cases) {
        c.slider->SetValue(c.value);
        EXPECT_EQ(c.label->text().toStdString(), c.text) << c.value;
    }

    // The colour dialog opens on black; a cancel keeps it but still schedules.
    Form->UpdateTimer->stop();
    Form->shadowColorClick();
    EXPECT_EQ(Dialogs->ColorsShown.back(), 0u);
    EXPECT_EQ(Form->shadowColorRect->FillColor(), "#FF000000");
    EXPECT_TRUE(Form->UpdateTimer->isActive());
    Dialogs->Color = [](TColorDialog& dialog) {
        dialog.Color = 0x000000FF; // red
        return true;
    };
    Form->shadowColorClick();
    EXPECT_EQ(Form->shadowColorRect->FillColor(), "#FFFF0000");
}

TEST_F(PanelsTest, ShadowToggleSchedulesAndKeepsSliders) {
    Form->UpdateTimer->stop();
    Form->checkShadow->click();
    EXPECT_FALSE(Form->checkShadow->IsChecked());
    EXPECT_TRUE(Form->UpdateTimer->isActive());
    Form->UpdateTimer->stop();
    Form->checkShadow->click();
    EXPECT_TRUE(Form->UpdateTimer->isActive());
    EXPECT_EQ(Form->shadowDirTrack->Value(), 45);
}

TEST_F(PanelsTest, ShadowReachingTheTopEdgeMovesThePictureDown) {
    // Direction 0, distance 20, blur 20: the shadow rectangle starts 4 pixels above the picture,
    // so everything moves down by 4 and not sideways.
    Form->checkShadow->click();
    Form->RenderPreviews();
    const auto plain = Copy(Form->image256->Bitmap());
    Form->checkShadow->click();
    Form->shadowDirTrack->SetValue(0);
    Form->shadowDistTrack->SetValue(20);
    Form->shadowSoftnessTrack->SetValue(20);
    Form->RenderPreviews();
    const TvxBitmap& shifted = Form->image256->Bitmap();
    int compared = 0;
    for (int y = 0; y + 4 < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const uint8_t* a = plain->ScanLine(y) + 4 * x;
            const uint8_t* b = shifted.ScanLine(y + 4) + 4 * x;
            if (a[3] == 255) {
                ++compared;
                ASSERT_EQ(b[3], 255) << x << "," << y;
                EXPECT_NEAR(a[0], b[0], 1);
            }
        }
    }
    EXPECT_GT(compared, 1000);
}

TEST_F(PanelsTest, AboutPanelSlidesInBelowTheToolbarAndOut) {
    Form->btnAboutClick();
    EXPECT_TRUE(Form->layerAbout->isVisible());
    EXPECT_LT(Form->layerAbout->geometry().bottom(), 0);
    // The slide ends with the panel right below the toolbar, in front.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
            return Form->layerAbout->geometry().top() == Form->layerToolbar->height() &&
                   Form->layerAbout->Position().Z() == 0;
        },
        kEventCapMs))
        << "top " << Form->layerAbout->geometry().top() << ", depth "
        << Form->layerAbout->Position().Z();

    // Closing returns only after the half-second slide has taken the panel out of sight.
    const float height = Form->layerAbout->Height();
    const float toolbar = Form->layerToolbar->Height();
    QElapsedTimer clock;
    clock.start();
    Form->btnAboutCloseClick();
    EXPECT_GE(clock.elapsed(), 450);
    EXPECT_FALSE(Form->layerAbout->isVisible());
    EXPECT_EQ(Form->layerAbout->Position().Y(), -(height / 2) - toolbar);
    EXPECT_LT(Form->layerAbout->geometry().bottom(), 0);
    EXPECT_EQ(Form->layerAbout->Position().Z(), 5);
}

// Takes the addresses handed to the system instead of opening a browser.
class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    std::vector<std::string> Opened;
public slots:
    void Open(const QUrl& url) { Opened.push_back(url.toString().toStdString()); }
};

TEST_F(PanelsTest, LinksOpenTheirPagesAndGlowUnderThePointer) {
    TUrlCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "Open");
    QTest::mouseClick(Form->Label5, Qt::LeftButton);
    QTest::mouseClick(Form->Label6, Qt::RightButton);
    Form->BitmapButton1Click();
    Form->OpenURL("not a url at all");
    Form->OpenURL("");
    QDesktopServices::unsetUrlHandler("https");
    ASSERT_EQ(catcher.Opened.size(), 3u);
    EXPECT_EQ(catcher.Opened[0], MakerSiteURL);
    EXPECT_EQ(catcher.Opened[1], ComponentPackSiteURL);
    EXPECT_NE(catcher.Opened[1].find("?from=quorvane"), std::string::npos);
    EXPECT_NE(catcher.Opened[2].find("/quorvane/help/index.html"), std::string::npos);

    EXPECT_FALSE(Form->Label5->Glowing());
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(Form->Label5, &enter);
    EXPECT_TRUE(Form->Label5->Glowing());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Form->Label5, &leave);
    EXPECT_FALSE(Form->Label5->Glowing());
}

TEST_F(PanelsTest, ExitEndsTheEventLoopAtOnce) {
    // Exit ends the loop with 0; the guard's 1 would tell that the loop had kept running.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QApplication::exit(1); });
    guard.start(kEventCapMs);
    QTimer::singleShot(0, Form.get(), [this] { Form->Exit1->trigger(); });
    EXPECT_EQ(QApplication::exec(), 0);
}

} // namespace
} // namespace quorvane::test

QUORVANE_GUI_TEST_MAIN

#include "panels_test.moc"
