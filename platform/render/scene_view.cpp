/*
 * Connects a scene to a Qt OpenGL widget: a canvas that draws into the widget's framebuffer,
 * painting of the scene's top-level shown objects, and routing of mouse and wheel events to
 * objects. Painting collects every light in the scene tree, starts a frame through dxBeginFrame
 * with the scene's camera, then lets each object render itself and its children before EndScene.
 * Mouse events find their target by picking a mesh along the camera ray, fall back to the scene's
 * Root, and are redirected to the captured object while a capture holds. The renderer lives only
 * while the widget's context does and is freed with that context current.
 */
#include "platform/render/scene_view.h"

#include "platform/dx/camera.h"
#include "platform/dx/light.h"
#include "platform/dx/mesh.h"
#include "platform/render/canvas.h"
#include "platform/render/color_floats.h"
#include "platform/render/frame.h"
#include "platform/render/pick.h"
#include "platform/render/renderer.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>
#include <QWheelEvent>
#include <vector>

namespace quorvane {

// Draws into the view widget's framebuffer.
class TdxViewCanvas : public TdxCanvas {
public:
    explicit TdxViewCanvas(TdxSceneView& view) : view_(view) {}
    int Width() const override { return view_.width(); }
    int Height() const override { return view_.height(); }
    // Sizes in device pixels for glViewport, since Width and Height are in logical units: at width
    // 800 and ratio 1.5 this gives 1200.
    int PixelWidth() const { return static_cast<int>(view_.width() * view_.devicePixelRatioF()); }
    int PixelHeight() const { return static_cast<int>(view_.height() * view_.devicePixelRatioF()); }

protected:
    bool MakeCurrent() override {
        if (!view_.renderer_ || !view_.isValid()) {
            return false;
        }
        view_.makeCurrent();
        // The widget draws into its own framebuffer object, so binding 0 would draw elsewhere.
        view_.renderer_->Gl().glBindFramebuffer(GL_FRAMEBUFFER, view_.defaultFramebufferObject());
        return true;
    }
    void FinishFrame() override {}
    TdxRenderer* Renderer() override { return view_.renderer_.get(); }

private:
    TdxSceneView& view_;
};

namespace {

TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier) {
        shift |= ssShift;
    }
    if (modifiers & Qt::ControlModifier) {
        shift |= ssCtrl;
    }
    if (modifiers & Qt::AltModifier) {
        shift |= ssAlt;
    }
    if (buttons & Qt::LeftButton) {
        shift |= ssLeft;
    }
    if (buttons & Qt::RightButton) {
        shift |= ssRight;
    }
    if (buttons & Qt::MiddleButton) {
        shift |= ssMiddle;
    }
    return shift;
}

// Returns false for any other button, so its press and release are dropped.
bool ButtonOf(Qt::MouseButton qt, TMouseButton& button) {
    switch (qt) {
    case Qt::LeftButton:
        button = mbLeft;
        return true;
    case Qt::RightButton:
        button = mbRight;
        return true;
    case Qt::MiddleButton:
        button = mbMiddle;
        return true;
    default:
        return false;
    }
}

// Depth first, the given object included, so lights nested anywhere in the scene are found.
void CollectLights(TdxObject& object, std::vector<TdxLight*>& lights) {
    if (auto* light = dynamic_cast<TdxLight*>(&object)) {
        lights.push_back(light);
    }
    for (TdxObject* child : object.ChildList()) {
        CollectLights(*child, lights);
    }
}

} // namespace

TdxSceneView::TdxSceneView(QWidget* parent)
    : QOpenGLWidget(parent), canvas_(std::make_unique<TdxViewCanvas>(*this)) {
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    setFormat(format);
    // Move events then arrive with no button held, so hover moves reach objects too.
    setMouseTracking(true);
}

TdxSceneView::~TdxSceneView() {
    SetScene(nullptr);
    // The renderer's GL objects must go while the context still exists and is current.
    ReleaseGl();
    // The base class frees the context after this object is gone: nothing may call back.
    if (context()) {
        // Stops the aboutToBeDestroyed connection from calling ReleaseGl on a destroyed object.
        disconnect(context(), nullptr, this, nullptr);
    }
}

void TdxSceneView::SetScene(TdxScene* scene) {
    if (TdxScene* old = scene_.Get()) {
        old->RemoveObserver(this);
        // Only takes the canvas back when it is still this view's, leaving a canvas another view
        // set in place.
        if (old->Canvas() == canvas_.get()) {
            old->SetCanvas(nullptr);
        }
    }
    scene_ = scene;
    // A capture belongs to the old scene's objects and must not survive the switch.
    capture_ = nullptr;
    if (scene) {
        scene->AddObserver(this);
        scene->SetCanvas(canvas_.get());
    }
    update();
}

TdxCanvas& TdxSceneView::Canvas() {
    return *canvas_;
}

void TdxSceneView::SceneChanged() {
    update();
}

void TdxSceneView::ReleaseGl() {
    if (renderer_ && context()) {
        makeCurrent();
        renderer_.reset();
        doneCurrent();
    }
    // Without a context, the renderer is freed with nothing current.
    renderer_.reset();
}

void TdxSceneView::initializeGL() {
    // Create may return null; paintGL then draws nothing.
    renderer_ = TdxRenderer::Create();
    // The context can be destroyed before the widget, for example when the widget moves to another
    // window.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { ReleaseGl(); });
}

void TdxSceneView::paintGL() {
    TdxScene* scene = scene_.Get();
    if (!renderer_) {
        return;
    }
    auto& gl = renderer_->Gl();
    // With no scene or no camera there is nothing to draw, only a clear; the alpha is forced to 1.
    if (!scene || !scene->Camera()) {
        const TAlphaColor color = scene ? scene->BackgroundColor() : 0xFF000000;
        const TdxColorFloats clear = ColorFloats(color);
        gl.glClearColor(clear.r, clear.g, clear.b, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    TdxViewCanvas& canvas = *canvas_;
    std::vector<TdxLight*> lights;
    CollectLights(*scene, lights);
    if (!dxBeginFrame(canvas, *scene->Camera(), lights, scene->BackgroundColor())) {
        return;
    }
    gl.glViewport(0, 0, canvas.PixelWidth(), canvas.PixelHeight());
    // Only the scene's direct children are walked; each draws its own descendants through
    // RenderChildren.
    for (TdxObject* object : scene->ChildList()) {
        auto* visual = dynamic_cast<TdxVisualObject*>(object);
        if (!visual || !visual->Visible()) {
            continue;
        }
        visual->BeforeRender();
        visual->Render();
        visual->RenderChildren();
    }
    canvas.EndScene();
}

TdxVisualObject* TdxSceneView::ObjectAt(float x, float y, TdxVector& rayPos, TdxVector& rayDir) {
    TdxScene* scene = scene_.Get();
    if (!scene) {
        return nullptr;
    }
    if (scene->Camera()) {
        canvas_->SetCamera(*scene->Camera());
        // Without a camera the ray outputs are left unchanged and the event goes straight to Root.
        canvas_->PickRay(x, y, rayPos, rayDir);
        if (TdxMesh* mesh = dxPickMesh(*scene, rayPos, rayDir)) {
            return mesh;
        }
    }
    return scene->Root();
}

TdxVisualObject* TdxSceneView::Target(float x, float y, TdxVector& rayPos, TdxVector& rayDir) {
    TdxVisualObject* captured = capture_.Get();
    TdxScene* scene = scene_.Get();
    if (!captured || !scene) {
        return ObjectAt(x, y, rayPos, rayDir);
    }
    // The captured object takes the event wherever the pointer is: no need to search.
    if (scene->Camera()) {
        canvas_->SetCamera(*scene->Camera());
        canvas_->PickRay(x, y, rayPos, rayDir);
    }
    return captured;
}

void TdxSceneView::Press(QMouseEvent* event, TShiftState extra) {
    TMouseButton button;
    if (!ButtonOf(event->button(), button)) {
        return;
    }
    const auto x = static_cast<float>(event->position().x());
    const auto y = static_cast<float>(event->position().y());
    TdxVector rayPos, rayDir;
    // Held as a link and tested again after MouseDown, before AutoCapture is read, since the
    // handler runs arbitrary code.
    TComponentLink<TdxVisualObject> target(Target(x, y, rayPos, rayDir));
    if (!target) {
        return;
    }
    target->MouseDown(button, ShiftOf(event->modifiers(), event->buttons()) | extra, x, y, rayPos,
                      rayDir);
    if (target && target->AutoCapture()) {
        // Capture starts only after the press was delivered, so the press itself still went to the
        // picked object.
        capture_ = target.Get();
    }
}

void TdxSceneView::mousePressEvent(QMouseEvent* event) {
    Press(event, 0);
}

void TdxSceneView::mouseDoubleClickEvent(QMouseEvent* event) {
    Press(event, ssDouble);
}

void TdxSceneView::mouseMoveEvent(QMouseEvent* event) {
    const auto x = static_cast<float>(event->position().x());
    const auto y = static_cast<float>(event->position().y());
    TdxVector rayPos, rayDir;
    if (TdxVisualObject* target = Target(x, y, rayPos, rayDir)) {
        target->MouseMove(ShiftOf(event->modifiers(), event->buttons()), x, y, rayPos, rayDir);
    }
}

void TdxSceneView::mouseReleaseEvent(QMouseEvent* event) {
    TMouseButton button;
    if (!ButtonOf(event->button(), button)) {
        return;
    }
    const auto x = static_cast<float>(event->position().x());
    const auto y = static_cast<float>(event->position().y());
    TdxVector rayPos, rayDir;
    // Found before the capture is cleared, so the captured object still receives its release.
    TdxVisualObject* target = Target(x, y, rayPos, rayDir);
    capture_ = nullptr; // the release ends the capture
    if (target) {
        // Qt's buttons() at release no longer includes the released button, so the shift state
        // shows only the buttons still held.
        target->MouseUp(button, ShiftOf(event->modifiers(), event->buttons()), x, y, rayPos,
                        rayDir);
    }
}

void TdxSceneView::wheelEvent(QWheelEvent* event) {
    const auto x = static_cast<float>(event->position().x());
    const auto y = static_cast<float>(event->position().y());
    TdxVector rayPos, rayDir;
    TComponentLink<TdxObject> object(Target(x, y, rayPos, rayDir));
    const TShiftState shift = ShiftOf(event->modifiers(), event->buttons());
    const int delta = event->angleDelta().y();
    bool handled = false;
    // Climbs the parent chain until a handler sets handled; the link is re-tested after each
    // handler in case it was cleared.
    while (object && !handled) {
        if (auto* visual = dynamic_cast<TdxVisualObject*>(object.Get())) {
            visual->MouseWheel(shift, delta, {x, y}, handled);
        }
        if (object) {
            object = object->Parent();
        }
    }
    // Accepted in every case, so the wheel never reaches the parent widget.
    event->accept();
}

} // namespace quorvane
