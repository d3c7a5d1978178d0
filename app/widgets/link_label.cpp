/*
 * Turns a label into a link. A gold drop-shadow effect, made once and kept disabled, is switched
 * on while the pointer is over the label, and OnMouseUp runs on a release inside it.
 */
#include "app/widgets/link_label.h"

#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>

namespace quorvane {

TvxLinkLabel::TvxLinkLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent), glow_(new QGraphicsDropShadowEffect(this)) {
    setCursor(Qt::PointingHandCursor);
    // Alpha is 0.9 of 255, truncated to 229. The zero offset makes the shadow a halo, with a blur
    // radius of 12.
    glow_->setColor(QColor(0xFF, 0xD7, 0x00, static_cast<int>(0.9 * 255)));
    glow_->setOffset(0, 0);
    glow_->setBlurRadius(0.4 * 30);
    glow_->setEnabled(false);
    setGraphicsEffect(glow_);
}

bool TvxLinkLabel::Glowing() const {
    return glow_->isEnabled();
}

void TvxLinkLabel::enterEvent(QEnterEvent* event) {
    glow_->setEnabled(true);
    QLabel::enterEvent(event);
}

void TvxLinkLabel::leaveEvent(QEvent* event) {
    glow_->setEnabled(false);
    QLabel::leaveEvent(event);
}

void TvxLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // A press dragged off the label before release does not fire, and an empty OnMouseUp is
    // skipped.
    if (rect().contains(event->position().toPoint()) && OnMouseUp) {
        OnMouseUp();
    }
}

} // namespace quorvane
