#pragma once

#include "platform/dx/position.h"

#include <QWidget>

class QGraphicsOpacityEffect;

namespace quorvane {

enum class TLayerAlign { None, Top, Left, Right };

// A 2D control layer over the 3D view. A docked layer keeps its design width (left, right) or
// height (top) and spans the view along the edge; an undocked one keeps its design size and is
// placed by Position, its centre in view pixels. Position.Z is the layer's depth: 0 in front,
// and the farther back, the fainter it is drawn.
class TdxGUIObjectLayer : public QWidget {
public:
    TdxGUIObjectLayer(TLayerAlign align, QSize designSize, QWidget* view);

    TLayerAlign LayerAlign() const { return align_; }
    QSize DesignSize() const { return designSize_; }
    TdxPosition& Position() { return position_; }
    float Height() const { return static_cast<float>(designSize_.height()); }
    void SetOpacity(double opacity);
    bool Visible() const { return !isHidden(); }
    void SetVisible(bool visible) { setVisible(visible); }
    // Puts an undocked layer where its Position says.
    void Place();

private:
    void ApplyOpacity();

    TLayerAlign align_;
    QSize designSize_;
    TdxPosition position_;
    double opacity_ = 1.0;
    QGraphicsOpacityEffect* effect_ = nullptr;
};

// Docks the layers of a view to its edges in the order given: each top layer takes the full
// width of what is left, each left or right layer the full height of what is left.
void DockLayers(const std::vector<TdxGUIObjectLayer*>& layers, QSize viewSize);

} // namespace quorvane
