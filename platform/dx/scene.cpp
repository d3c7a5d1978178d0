/*
 * Collects change notices from the scene's objects and settings and passes them on to registered
 * observers. Between BeginUpdate and EndUpdate the notices are held back, so a batch of changes
 * produces a single notice.
 */
#include "platform/dx/scene.h"

#include "platform/dx/bitmap_list.h"
#include "platform/dx/camera.h"

#include <algorithm>

namespace quorvane {

TdxScene::TdxScene(TComponent* owner) : TdxObject(owner) {}

TdxScene::~TdxScene() {
    // Free the tree while this is still a scene, so that its objects can find it.
    updating_ = 1;
    DeleteChildren();
    observers_.clear();
}

void TdxScene::EndUpdate() {
    if (updating_ == 0) {
        throw Exception("EndUpdate without BeginUpdate");
    }
    // Updates nest by count; only the outermost EndUpdate sends the one held notice.
    if (--updating_ == 0 && changedWhileUpdating_) {
        changedWhileUpdating_ = false;
        NotifyChanged();
    }
}

void TdxScene::SetBackgroundColor(TAlphaColor color) {
    if (color != background_) {
        background_ = color;
        NotifyChanged();
    }
}

void TdxScene::SetAmbientColor(TAlphaColor color) {
    if (color != ambient_) {
        ambient_ = color;
        NotifyChanged();
    }
}

TdxCamera* TdxScene::Camera() const {
    return camera_.Get();
}
TdxBitmapList* TdxScene::BitmapList() const {
    return bitmapList_.Get();
}
TdxVisualObject* TdxScene::Root() const {
    return root_.Get();
}
void TdxScene::SetRoot(TdxVisualObject* root) {
    root_ = root;
}

void TdxScene::SetCamera(TdxCamera* camera) {
    camera_ = camera;
    NotifyChanged();
}

void TdxScene::SetBitmapList(TdxBitmapList* list) {
    bitmapList_ = list;
    NotifyChanged();
}

void TdxScene::AddObserver(TdxSceneObserver* observer) {
    // Null and an observer that is already listed are ignored, so each observer is told once per
    // notice.
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) {
        observers_.push_back(observer);
    }
}

void TdxScene::RemoveObserver(TdxSceneObserver* observer) {
    std::erase(observers_, observer);
}

void TdxScene::NotifyChanged() {
    if (updating_ > 0) {
        changedWhileUpdating_ = true;
        return;
    }
    // An observer may remove itself while it is told.
    const std::vector<TdxSceneObserver*> observers = observers_;
    // Iterating over a copy keeps the loop valid when a callback changes observers_. The
    // membership check skips any observer that an earlier callback removed.
    for (TdxSceneObserver* observer : observers) {
        if (std::find(observers_.begin(), observers_.end(), observer) != observers_.end()) {
            observer->SceneChanged();
        }
    }
}

} // namespace quorvane
