/*
 * A flat push button that paints its own rounded face and carries one content child laid over the
 * whole face. resizeEvent keeps that child filling the button.
 */
#include "app/widgets/speed_button.h"

#include <QPainter>

namespace quorvane {

TvxSpeedButton::TvxSpeedButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // WA_Hover makes Qt repaint when the pointer enters and leaves, so the underMouse() shade
    // follows it.
    setAttribute(Qt::WA_Hover);
}

void TvxSpeedButton::SetContent(QWidget* content) {
    content_ = content;
    content_->setParent(this);
    content_->setGeometry(rect());
}

void TvxSpeedButton::resizeEvent(QResizeEvent*) {
    if (content_) {
        content_->setGeometry(rect());
    }
}

void TvxSpeedButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The edge darkens as the button is engaged: 0x8c when pressed, 0xa8 when hovered and 0xc2 at
    // rest.
    const int edge = isDown() ? 0x8c : underMouse() ? 0xa8 : 0xc2;
    p.setPen(QColor(edge, edge, edge));
    p.setBrush(isDown() ? QColor(0xe6, 0xe6, 0xe6) : QColor(0xfa, 0xfa, 0xfa));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

} // namespace quorvane
