/*
 * Loads a 3DS or MD3 model into the model node and saves the current preview bitmaps as ICNS, ICO
 * or PNG. An import error is rethrown to the caller once the mesh list matches the model node
 * again.
 */
#include "app/form_main.h"
#include "app/widgets/image_view.h"
#include "app/widgets/list_box.h"
#include "export/icns_writer.h"
#include "export/ico_writer.h"
#include "import/import_model_file.h"
#include "platform/dx/dummy.h"
#include "platform/streams.h"
#include "platform/vx/bitmap.h"

#include <QComboBox>
#include <filesystem>

namespace quorvane {

void TfrmMain::btnLoadClick() {
    OpenDialog->Filter = "All Files (*.3ds;*.md3)|*.3ds;*.md3|3DS files (*.3ds)|*.3ds|MD3 files "
                         "(*.md3)|*.md3";
    if (OpenDialog->Execute()) {
        LoadModel(OpenDialog->FileName);
    }
}

void TfrmMain::LoadModel(const std::string& FileName) {
    std::error_code error;
    // A missing path, or one whose existence can't be checked, returns quietly and keeps the
    // previous model and file name.
    if (!std::filesystem::exists(FileName, error)) {
        return;
    }
    FFileName = FileName;
    // Clears any selection before the import, so that no row is selected while the model node
    // changes.
    if (MeshList->Selected()) {
        MeshList->SetItemIndex(-1);
    }
    TFileStream file(FFileName, TFileMode::fmOpenRead);
    try {
        ImportModelFile(file, dxBitmapList1, MeshOwner);
    } catch (...) {
        // The importer may have removed the meshes the rows refer to: the list shows the model
        // node as it stands before the error goes on to the error box.
        RebuildMeshList();
        throw;
    }
    // After a successful import the model node goes back to the origin, which undoes any earlier
    // Shift-drag.
    MeshOwner->Position().SetX(0);
    MeshOwner->Position().SetY(0);
    MeshOwner->Position().SetZ(0);
    RebuildMeshList();
    ScheduleUpdate();
}

void TfrmMain::btnSaveClick() {
    icoSave->FileName = "myicon" + icoSave->DefaultExt();
    icnsSave->FileName = "myicon" + icnsSave->DefaultExt();
    pngSave->FileName = "myicon" + pngSave->DefaultExt();
    // Format index 0 writes ICNS from five previews (no 64-pixel one), 1 writes ICO from all six,
    // and 2 writes the 256-pixel preview as PNG; any other index saves nothing.
    switch (popupFormat->currentIndex()) {
    case 0:
        if (icnsSave->Execute()) {
            SaveIcnsFile(image16->Bitmap(), image32->Bitmap(), image48->Bitmap(),
                         image128->Bitmap(), image256->Bitmap(), icnsSave->FileName);
        }
        break;
    case 1:
        if (icoSave->Execute()) {
            SaveIcoFile(&image16->Bitmap(), &image32->Bitmap(), &image48->Bitmap(),
                        &image64->Bitmap(), &image128->Bitmap(), &image256->Bitmap(),
                        icoSave->FileName);
        }
        break;
    case 2:
        if (pngSave->Execute()) {
            image256->Bitmap().SaveToFile(pngSave->FileName, "");
        }
        break;
    default:
        break;
    }
}

} // namespace quorvane
