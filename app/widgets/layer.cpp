/*
 * Sizes and places 2D layers over a view and fades them by depth. An undocked layer centres its
 * design size on Position's X and Y. Docked layers get their geometry only from DockLayers, which
 * carves them off the view's edges in order and passes undocked ones back to Place.
 */
#include "app/widgets/layer.h"

#include <QGraphicsOpacityEffect>
#include <algorithm>
#include <cmath>

namespace quorvane {

TdxGUIObjectLayer::TdxGUIObjectLayer(TLayerAlign align, QSize designSize, QWidget* view)
    : QWidget(view), align_(align), designSize_(designSize), position_({}, [this] {
          Place();
          ApplyOpacity();
      }) {
    resize(designSize);
}

void TdxGUIObjectLayer::SetOpacity(double opacity) {
    opacity_ = opacity;
    ApplyOpacity();
}

void TdxGUIObjectLayer::ApplyOpacity() {
    // Negative depth counts as 0, so no layer is drawn brighter than opacity_. Example: Z = 5
    // halves it, so 1.0 becomes 0.5.
    const double depth = std::max(0.0f, position_.Z());
    const double opacity = opacity_ / (1.0 + depth / 5.0);
    // At full opacity with no effect yet, none is made. Once an effect exists it is kept and
    // updated, even back to 1.
    if (opacity >= 1.0 && !effect_) {
        return;
    }
    if (!effect_) {
        effect_ = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect_);
    }
    effect_->setOpacity(opacity);
}

void TdxGUIObjectLayer::Place() {
    if (align_ != TLayerAlign::None) {
        return;
    }
    // Position is the centre. X = 100 and Y = 50 with a 40×20 design give a top-left of (80, 40).
    const double left = position_.X() - designSize_.width() / 2.0;
    const double top = position_.Y() - designSize_.height() / 2.0;
    setGeometry(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
                designSize_.width(), designSize_.height());
}

void DockLayers(const std::vector<TdxGUIObjectLayer*>& layers, QSize viewSize) {
    QRect free(QPoint(0, 0), viewSize);
    for (TdxGUIObjectLayer* layer : layers) {
        switch (layer->LayerAlign()) {
        case TLayerAlign::Top:
            layer->setGeometry(free.left(), free.top(), free.width(), layer->DesignSize().height());
            // Each docked layer shrinks the free rectangle, so later layers only get what earlier
            // ones left.
            free.setTop(free.top() + layer->DesignSize().height());
            break;
        case TLayerAlign::Left:
            layer->setGeometry(free.left(), free.top(), layer->DesignSize().width(), free.height());
            free.setLeft(free.left() + layer->DesignSize().width());
            break;
        case TLayerAlign::Right:
            // QRect::right() is the last column, so the +1 lands on the free edge. With right() =
            // 799 and width 150, the layer starts at x = 650 and the free area then ends at 649.
            layer->setGeometry(free.right() + 1 - layer->DesignSize().width(), free.top(),
                               layer->DesignSize().width(), free.height());
            free.setRight(free.right() - layer->DesignSize().width());
            break;
        case TLayerAlign::None:
            layer->Place();
            break;
        }
    }
}

} // namespace quorvane
