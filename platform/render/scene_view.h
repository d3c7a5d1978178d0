#pragma once

#include "platform/dx/component.h"
#include "platform/dx/mouse.h"
#include "platform/dx/scene.h"
#include "platform/dx/visual_object.h"

#include <QOpenGLWidget>
#include <memory>

class QMouseEvent;

namespace quorvane {

class TdxCanvas;
class TdxRenderer;
class TdxViewCanvas;

// The live 3D view of a scene: draws every shown object through the scene's camera with the
// scene's lights, clears to the scene's background, and repaints whenever the scene reports a
// change. For buffers and textures to be shared with off-screen canvases, set
// Qt::AA_ShareOpenGLContexts before the QApplication is made.
//
// Mouse events go to the nearest shown, hit-testable mesh under the pointer (the ray against
// its triangles), otherwise to the scene's Root. An object with AutoCapture set after it took
// a press keeps every move and the release. A wheel turn goes to the captured object or the
// one under the pointer, then on to its parents until a handler sets Handled. X and Y are the
// pointer position in the view's pixels.
class TdxSceneView : public QOpenGLWidget, private TdxSceneObserver {
public:
    explicit TdxSceneView(QWidget* parent = nullptr);
    ~TdxSceneView() override;

    // Shows scene (nullptr for none) and becomes its canvas.
    void SetScene(TdxScene* scene);
    TdxScene* Scene() const { return scene_.Get(); }
    TdxCanvas& Canvas();
    // The object holding the mouse capture, or nullptr.
    TdxVisualObject* Captured() const { return capture_.Get(); }
    // The object a press at (x, y) would go to, with the ray through that point.
    TdxVisualObject* ObjectAt(float x, float y, TdxVector& rayPos, TdxVector& rayDir);

protected:
    void initializeGL() override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void SceneChanged() override;
    void ReleaseGl();
    void Press(QMouseEvent* event, TShiftState extra);
    TdxVisualObject* Target(float x, float y, TdxVector& rayPos, TdxVector& rayDir);

    friend class TdxViewCanvas;
    TComponentLink<TdxScene> scene_;
    TComponentLink<TdxVisualObject> capture_;
    std::unique_ptr<TdxViewCanvas> canvas_;
    std::unique_ptr<TdxRenderer> renderer_;
};

} // namespace quorvane
