#pragma once

#include "platform/dx/component.h"
#include "platform/dx/mesh.h"

#include <QWidget>

class QLabel;

namespace quorvane {

class TvxCheckBox;
class TvxRectangle;
class TvxSpeedButton;

// One row of the mesh list: the eye box, the name and the colour button with its swatch. The
// row, the eye box and the swatch refer to the mesh (a reference that reads null once the mesh
// is freed); the button refers to its swatch.
class TMeshRow : public QWidget {
public:
    explicit TMeshRow(QWidget* parent = nullptr);

    TvxCheckBox* EyeBox = nullptr;
    QLabel* NameText = nullptr;
    TvxSpeedButton* ColorButton = nullptr;
    TvxRectangle* ColorRect = nullptr;
    TComponentLink<TdxMesh> Mesh;
};

} // namespace quorvane
