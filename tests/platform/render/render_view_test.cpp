/*
 * Shows the window's scene with the rounded cube in a 400 x 300 TdxSceneView and checks what the
 * view draws, that GPU caches made by off-screen rendering serve its context, how presses, moves,
 * releases and wheel turns reach the cube or the scene's root, and when it repaints. The fixture
 * hooks a Heard onto the root and one onto the cube, so each test compares the event names they
 * recorded. Events are sent straight to the view, so they are handled before the expectations that
 * follow them.
 */
#include "event_cap.h"
#include "gl_test_support.h"
#include "gui_main.h"
#include "platform/dx/round_cube.h"
#include "platform/render/gpu_cache.h"
#include "platform/render/scene_view.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using namespace quorvane::test;

// What an object's mouse handlers heard.
struct Heard {
    // Names such as "cube down" or "root wheel 120" in the order that object heard them.
    std::vector<std::string> events;
    // Set only by a press.
    float x = 0, y = 0;
    TShiftState shift = 0;
    TMouseButton button = mbMiddle;

    // Each call replaces the object's four mouse handlers, so the last Listen decides whether that
    // object's wheel handler marks the turn handled.
    void Listen(TdxVisualObject& object, const std::string& name, bool handleWheel = false) {
        object.OnMouseDown = [this, name](TdxObject*, TMouseButton b, TShiftState s, float px,
                                          float py, const TdxVector&, const TdxVector&) {
            events.push_back(name + " down");
            button = b;
            shift = s;
            x = px;
            y = py;
        };
        object.OnMouseMove = [this, name](TdxObject*, TShiftState s, float, float, const TdxVector&,
                                          const TdxVector&) {
            events.push_back(name + " move");
            shift = s;
        };
        object.OnMouseUp = [this, name](TdxObject*, TMouseButton, TShiftState, float, float,
                                        const TdxVector&,
                                        const TdxVector&) { events.push_back(name + " up"); };
        object.OnMouseWheel = [this, name, handleWheel](TdxObject*, TShiftState, int delta,
                                                        const TdxPoint&, bool& handled) {
            events.push_back(name + " wheel " + std::to_string(delta));
            // False lets the turn go on to the root; true stops it at this object.
            handled = handleWheel;
        };
    }
};

// The window's scene with the rounded cube, shown in a view of 400 x 300.
class View : public ::testing::Test {
protected:
    View() {
        cube.SetParent(&s.model);
        cube.Material().SetDiffuse("#FFEE6F8C");
        cube.Material().SetAmbient("#FF303030");
        // At 400 x 300 the cube covers the centre, middle (200, 150), and leaves corner (10, 10)
        // on the background.
        view.resize(400, 300);
        view.SetScene(&s.scene);
        view.show();
        // Waiting for exposure gives the view a context, which grabFramebuffer and makeCurrent in
        // the tests need.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        root.Listen(s.root, "root");
        mesh.Listen(cube, "cube");
    }
    void Wheel(QPoint at, int delta) {
        // The vertical angle delta carries the turn; 120 is one notch in Qt's units.
        QWheelEvent event(at, view.mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &event);
    }
    // A move delivered straight to the view (moving the real pointer is asynchronous), with the
    // buttons that are held.
    void Move(QPoint at, Qt::MouseButtons held) {
        // A move has no button of its own; held goes in the buttons, which reach the handler's
        // shift state as ssLeft in the auto-capture test.
        QMouseEvent event(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    }
    std::vector<std::string> All() {
        // The root's events come first, then the cube's, so order across the two objects is not
        // arrival order.
        std::vector<std::string> all = root.events;
        all.insert(all.end(), mesh.events.begin(), mesh.events.end());
        return all;
    }

    DesignScene s;
    // Made on the heap with s.owner passed as its owner and not deleted here.
    TdxRoundCube& cube = *new TdxRoundCube(&s.owner);
    TdxSceneView view;
    Heard root;
    Heard mesh;
    const QPoint middle{200, 150};
    const QPoint corner{10, 10};
};

TEST_F(View, ShowsTheCubeOnTheBackground) {
    const QImage frame = view.grabFramebuffer();
    ASSERT_FALSE(frame.isNull());
    // The background at the corner is plain grey 0xDF.
    EXPECT_EQ(frame.pixelColor(corner).rgb(), QColor(0xDF, 0xDF, 0xDF).rgb());
    const QColor centre = frame.pixelColor(middle);
    EXPECT_GT(centre.red(), centre.blue()) << "the cube is pink, not background grey";

    // The same cube rendered off-screen at the window's preview size.
    TdxOffscreenBitmap target(1024, 1024);
    // The model is doubled for this render and set back afterwards, so the view's later frames are
    // unchanged.
    s.model.Scale().SetVector({2, 2, 2});
    ASSERT_TRUE(dxRenderNode(target.Canvas(), s.model, s.camera, {&s.light1}));
    s.model.Scale().SetVector({1, 1, 1});
    // 50000 of the 1024 x 1024 = 1048576 pixels, about 5%, must be covered.
    EXPECT_GT(CoveredPixels(target), 50000);
}

// A mesh and a texture that only an off-screen canvas has drawn already have their buffers and
// texture in the view's context: the two share them instead of uploading their own.
TEST_F(View, MeshesAndTexturesMadeOffScreenServeTheView) {
    FrontScene other;
    TexturedSquare textured(other, 2);
    TdxOffscreenBitmap target(64, 64);
    ASSERT_TRUE(dxRenderNode(target.Canvas(), other.model, other.camera, {}, false));

    // With the view's context current, Current gives the view's group; uploaded for that group
    // means the off-screen render already filled it.
    view.makeCurrent();
    TdxGpuGroup* group = TdxGpuGroup::Current();
    ASSERT_NE(group, nullptr);
    auto* buffers = dynamic_cast<TdxMeshBuffers*>(textured.square.Data().Cache());
    auto* texture = dynamic_cast<TdxBitmapTexture*>(textured.Texture().Cache());
    ASSERT_NE(buffers, nullptr);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(buffers->For(*group).uploaded);
    EXPECT_TRUE(texture->For(*group).uploaded);
    view.doneCurrent();
}

TEST_F(View, APressGoesToTheMeshUnderThePointerOtherwiseToTheRoot) {
    // Shift on the press must reach the cube as ssShift.
    QTest::mousePress(&view, Qt::LeftButton, Qt::ShiftModifier, middle);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, middle);
    EXPECT_EQ(mesh.events, (std::vector<std::string>{"cube down", "cube up"}));
    EXPECT_EQ(mesh.button, mbLeft);
    EXPECT_TRUE(mesh.shift & ssShift);
    EXPECT_TRUE(root.events.empty());

    QTest::mousePress(&view, Qt::RightButton, {}, corner);
    // A press that hits no mesh goes to the root with the view's own pixel coordinates.
    EXPECT_EQ(root.events, (std::vector<std::string>{"root down"}));
    EXPECT_EQ(root.button, mbRight);
    EXPECT_EQ(root.x, corner.x());
    EXPECT_EQ(root.y, corner.y());
    QTest::mouseRelease(&view, Qt::RightButton, {}, corner);
}

TEST_F(View, AMeshThatTakesNoHitsLetsThePressThroughToTheRoot) {
    cube.SetHitTest(false);
    QTest::mousePress(&view, Qt::LeftButton, {}, middle);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, middle);
    EXPECT_EQ(All(), (std::vector<std::string>{"root down", "root up"}));
}

TEST_F(View, AutoCaptureKeepsMovesAndTheReleaseWithTheObjectThatTookThePress) {
    // Replaces the root's press handler from Listen: it still records the press and turns on
    // auto-capture during it, so Captured is the root afterwards.
    s.root.OnMouseDown = [&](TdxObject*, TMouseButton, TShiftState, float, float, const TdxVector&,
                             const TdxVector&) {
        root.events.push_back("root down");
        s.root.SetAutoCapture(true);
    };
    QTest::mousePress(&view, Qt::LeftButton, {}, corner);
    EXPECT_EQ(view.Captured(), &s.root);
    Move(middle, Qt::LeftButton);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, middle);
    EXPECT_EQ(root.events, (std::vector<std::string>{"root down", "root move", "root up"}));
    EXPECT_TRUE(mesh.events.empty());
    EXPECT_TRUE(root.shift & ssLeft) << "the move carries the held button";
    EXPECT_EQ(view.Captured(), nullptr);
    // With the capture ended by the release, moves over the cube reach the cube and the root keeps
    // its three events.
    Move(middle + QPoint(2, 0), Qt::NoButton);
    Move(middle + QPoint(4, 0), Qt::NoButton);
    ASSERT_FALSE(mesh.events.empty());
    EXPECT_EQ(mesh.events.back(), "cube move");
    EXPECT_EQ(root.events.size(), 3u);
}

TEST_F(View, WithoutAutoCaptureMovesGoToWhateverIsUnderThePointer) {
    QTest::mousePress(&view, Qt::LeftButton, {}, corner);
    Move(middle, Qt::LeftButton);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, middle);
    // The press goes to the root, while the move and release, made over the cube, go to the cube.
    EXPECT_EQ(root.events, (std::vector<std::string>{"root down"}));
    EXPECT_EQ(mesh.events, (std::vector<std::string>{"cube move", "cube up"}));
}

TEST_F(View, AWheelTurnBubblesUpToTheRootUntilHandled) {
    // Unhandled at the cube, the turn reaches the root too; at the corner only the root hears it.
    Wheel(middle, 120);
    EXPECT_EQ(mesh.events, (std::vector<std::string>{"cube wheel 120"}));
    EXPECT_EQ(root.events, (std::vector<std::string>{"root wheel 120"}));
    Wheel(corner, -240);
    EXPECT_EQ(root.events, (std::vector<std::string>{"root wheel 120", "root wheel -240"}));

    mesh.Listen(cube, "cube", true);
    mesh.events.clear();
    root.events.clear();
    Wheel(middle, 120);
    EXPECT_EQ(mesh.events, (std::vector<std::string>{"cube wheel 120"}));
    EXPECT_TRUE(root.events.empty());
}

TEST_F(View, RepaintsOnChangesButNotWhileTheSceneIsUpdating) {
    // Frames are counted from a settled view: one asked for here has been drawn, and with it
    // every repaint asked for before (showing the view asks for some).
    QSignalSpy settled(&view, &QOpenGLWidget::frameSwapped);
    // One frame asked for and drawn here also takes every repaint the showing asked for, so frames
    // below counts only what follows.
    view.update();
    ASSERT_TRUE(settled.wait(kEventCapMs));

    QSignalSpy frames(&view, &QOpenGLWidget::frameSwapped);
    // Between BeginUpdate and EndUpdate the rotation and colour changes must not draw a frame.
    s.scene.BeginUpdate();
    s.cameraZ.RotateAngle().SetZ(10);
    cube.Material().SetDiffuse("#FF00FF00");
    // A repaint asked for by now would be drawn while the posted events are handled.
    QCoreApplication::processEvents();
    EXPECT_EQ(frames.count(), 0);
    s.scene.EndUpdate();
    // EndUpdate brings one repaint, which shows the new green diffuse at the centre.
    EXPECT_TRUE(frames.wait(kEventCapMs));
    const QColor centre = view.grabFramebuffer().pixelColor(middle);
    EXPECT_GT(centre.green(), centre.red());
}

} // namespace
} // namespace quorvane

QUORVANE_GUI_TEST_MAIN
