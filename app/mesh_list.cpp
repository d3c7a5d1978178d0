/*
 * Builds the mesh list rows from the model node's meshes and keeps list selection, mesh visibility
 * and mesh colour in step with them. Each row links to its mesh and each mesh tags its row, so a
 * click in the list or on the mesh in the view finds the other. The selected mesh is drawn as
 * wireframe, and every handler that changes what is seen schedules a preview render.
 */
#include "app/form_main.h"
#include "app/mesh_row.h"
#include "app/widgets/eye_check_box.h"
#include "app/widgets/list_box.h"
#include "app/widgets/rectangle.h"
#include "app/widgets/speed_button.h"
#include "platform/color.h"
#include "platform/dx/dummy.h"
#include "platform/dx/mesh.h"

#include <QHBoxLayout>
#include <QLabel>

namespace quorvane {

// Lays out the eye box (30 wide, checked), the name taking the spare width, and a 60×20 colour
// button whose content is a rounded swatch.
TMeshRow::TMeshRow(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    EyeBox = new TvxCheckBox({}, this);
    EyeBox->setFixedWidth(30);
    EyeBox->setContentsMargins(4, 2, 4, 2);
    EyeBox->SetIsChecked(true);

    NameText = new QLabel(this);
    NameText->setAttribute(Qt::WA_TransparentForMouseEvents);
    NameText->setStyleSheet("color: #000000; background: transparent;");
    NameText->setContentsMargins(4, 2, 4, 2);
    QFont font = NameText->font();
    font.setPixelSize(11);
    NameText->setFont(font);

    ColorButton = new TvxSpeedButton(this);
    ColorButton->setFixedSize(60, 20);
    ColorRect = new TvxRectangle;
    ColorRect->SetPadding(QMargins(5, 3, 5, 3));
    ColorRect->SetRadius(5);
    ColorButton->SetContent(ColorRect);

    layout->addWidget(EyeBox);
    layout->addWidget(NameText, 1);
    layout->addWidget(ColorButton);
    layout->addSpacing(4);
}

namespace {

TMeshRow* RowOf(QWidget* widget) {
    return dynamic_cast<TMeshRow*>(widget);
}

} // namespace

void TfrmMain::RebuildMeshList() {
    // Rows are rebuilt from scratch. Only children that are meshes get a row, in child order, and
    // the selection is left empty at the end.
    MeshList->Clear();
    for (TdxObject* child : MeshOwner->ChildList()) {
        auto* mesh = dynamic_cast<TdxMesh*>(child);
        if (!mesh) {
            continue;
        }
        auto* row = new TMeshRow;
        row->NameText->setText(QString::fromStdString(mesh->TagString()));
        row->ColorRect->SetFillColor(mesh->Material().Diffuse());
        row->Mesh = mesh;
        row->EyeBox->SetOnChange(
            [this, box = row->EyeBox] { Guard([this, box] { MeshVisibleChange(box); }); });
        QObject::connect(row->ColorButton, &QAbstractButton::clicked, this,
                         [this, button = row->ColorButton] {
                             Guard([this, button] { MeshColorClick(button); });
                         });
        MeshList->AddRow(row);
        // The mesh's tag points back at its row, and hit testing lets the mesh receive mouse-ups
        // in the view.
        mesh->SetTagObject<TMeshRow>(row);
        mesh->SetHitTest(true);
        mesh->OnMouseUp = [this](TdxObject* s, TMouseButton b, TShiftState sh, float x, float y,
                                 const TdxVector& p, const TdxVector& d) {
            Guard([&] { MeshMouseUp(s, b, sh, x, y, p, d); });
        };
    }
    MeshList->SetItemIndex(-1);
}

void TfrmMain::MeshListChange() {
    // Every mesh goes back to solid first, so at most the selected one is wireframe.
    for (TdxObject* child : MeshOwner->ChildList()) {
        if (auto* mesh = dynamic_cast<TdxMesh*>(child)) {
            mesh->Material().SetFillMode(dxSolid);
        }
    }
    if (TMeshRow* row = RowOf(MeshList->Selected()); row && row->Mesh) {
        row->Mesh->Material().SetFillMode(dxWireframe);
    }
}

void TfrmMain::MeshMouseUp(TdxObject* Sender, TMouseButton, TShiftState, float, float,
                           const TdxVector&, const TdxVector&) {
    // A click on a mesh in the view selects its row; a row the list doesn't hold (index -1)
    // changes nothing.
    if (auto* row = Sender ? Sender->TagObject<TMeshRow>() : nullptr) {
        const int index = MeshList->IndexOfRow(row);
        if (index >= 0) {
            MeshList->SetItemIndex(index);
        }
    }
}

void TfrmMain::MeshVisibleChange(TvxCheckBox* Sender) {
    // The eye box and the colour button are children of their row, which is how the row is found.
    TMeshRow* row = RowOf(Sender->parentWidget());
    if (row && row->Mesh) {
        row->Mesh->SetVisible(Sender->IsChecked());
    }
    ScheduleUpdate();
}

void TfrmMain::MeshColorClick(TvxSpeedButton* Sender) {
    TMeshRow* row = RowOf(Sender->parentWidget());
    if (row) {
        if (ChooseSwatchColor(*row->ColorRect) && row->Mesh) {
            row->Mesh->Material().SetDiffuse(row->ColorRect->FillColor());
        }
    }
    ScheduleUpdate();
}

} // namespace quorvane
