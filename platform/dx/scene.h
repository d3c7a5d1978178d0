#pragma once

#include "platform/color.h"
#include "platform/dx/object.h"

#include <string>
#include <vector>

namespace quorvane {

class TdxBitmapList;
class TdxCamera;
class TdxSceneCanvas;
class TdxVisualObject;

// Told when something visible in the scene changed.
class TdxSceneObserver {
public:
    virtual ~TdxSceneObserver() = default;
    virtual void SceneChanged() = 0;
};

// The top of a scene tree: its top-level objects are its children (SetParent(scene)). It holds
// the view's settings (background, ambient colour, camera, the bitmap list that materials
// name their textures in, the root that takes mouse events hitting no shape) and tells its
// observers about every visible change, except between BeginUpdate and EndUpdate: those
// nest, and the final EndUpdate sends one notification when anything changed meanwhile.
class TdxScene : public TdxObject {
public:
    explicit TdxScene(TComponent* owner = nullptr);
    ~TdxScene() override;

    void BeginUpdate() { ++updating_; }
    // Raises an error when there was no matching BeginUpdate.
    void EndUpdate();
    bool IsUpdating() const { return updating_ > 0; }

    TAlphaColor BackgroundColor() const { return background_; }
    void SetBackgroundColor(TAlphaColor color);
    std::string Background() const { return dxColorToStr(background_); }
    void SetBackground(const std::string& text) { SetBackgroundColor(dxStrToColor(text)); }

    TAlphaColor AmbientColor() const { return ambient_; }
    void SetAmbientColor(TAlphaColor color);
    std::string Ambient() const { return dxColorToStr(ambient_); }
    void SetAmbient(const std::string& text) { SetAmbientColor(dxStrToColor(text)); }

    // These references own nothing and read null once the object is freed.
    TdxCamera* Camera() const;
    void SetCamera(TdxCamera* camera);
    TdxBitmapList* BitmapList() const;
    void SetBitmapList(TdxBitmapList* list);
    TdxVisualObject* Root() const;
    void SetRoot(TdxVisualObject* root);

    // The canvas of the view showing the scene (set by the view), or nullptr.
    TdxSceneCanvas* Canvas() const { return canvas_; }
    void SetCanvas(TdxSceneCanvas* canvas) { canvas_ = canvas; }

    void AddObserver(TdxSceneObserver* observer);
    void RemoveObserver(TdxSceneObserver* observer);

    // Tells the observers now, or at the final EndUpdate while updating.
    void NotifyChanged();

protected:
    TdxScene* AsScene() const override { return const_cast<TdxScene*>(this); }
    TdxObject* CreateSame(TComponent* owner) const override { return new TdxScene(owner); }

private:
    int updating_ = 0;
    bool changedWhileUpdating_ = false;
    TAlphaColor background_ = 0xFFFFFFFF;
    TAlphaColor ambient_ = 0xFF202020;
    TComponentLink<TdxCamera> camera_;
    TComponentLink<TdxBitmapList> bitmapList_;
    TComponentLink<TdxVisualObject> root_;
    TdxSceneCanvas* canvas_ = nullptr;
    std::vector<TdxSceneObserver*> observers_;
};

} // namespace quorvane
