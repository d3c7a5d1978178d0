/*
 * Brackets an import: the constructor suspends scene updates and empties and hides the model node,
 * and the destructor shows the node and resumes updates.
 */
#include "import/shared/import_frame.h"

#include "platform/dx/bitmap_list.h"
#include "platform/dx/dummy.h"
#include "platform/dx/scene.h"

namespace quorvane {

TImportFrame::TImportFrame(TdxDummy& node, TdxBitmapList* bitmapList)
    : node_(node), scene_(node.Scene()) {
    if (scene_) {
        scene_->BeginUpdate();
    }
    node_.DeleteChildren();
    node_.SetVisible(false);
    if (bitmapList) {
        bitmapList->Bitmaps().Clear();
    }
}

TImportFrame::~TImportFrame() {
    node_.SetVisible(true);
    // The same stored pointer is checked, so EndUpdate runs only where BeginUpdate ran.
    if (scene_) {
        scene_->EndUpdate();
    }
}

} // namespace quorvane
