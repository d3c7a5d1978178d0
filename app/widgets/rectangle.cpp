/*
 * Paints a rounded rectangle from fill colour text, radius, padding and an optional dashed stroke.
 * Each setter stores its value and schedules a repaint.
 */
#include "app/widgets/rectangle.h"

#include "platform/color.h"

#include <QPainter>

namespace quorvane {

TvxRectangle::TvxRectangle(QWidget* parent) : QWidget(parent) {
    // Mouse events pass through to the widget below, such as a TvxSpeedButton holding this one.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TvxRectangle::SetFillColor(const std::string& text) {
    fillColor_ = text;
    update();
}

void TvxRectangle::SetRadius(double radius) {
    radius_ = radius;
    update();
}

void TvxRectangle::SetPadding(const QMargins& padding) {
    padding_ = padding;
    update();
}

void TvxRectangle::SetDashedStroke(const QColor& color) {
    stroke_ = color;
    update();
}

void TvxRectangle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF box = QRectF(rect().marginsRemoved(padding_));
    if (stroke_.isValid()) {
        box.adjust(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(stroke_, 1, Qt::DashLine));
    } else {
        // Without a dashed stroke, a faint black outline at alpha 50 is drawn. A default QColor is
        // invalid, so this is the starting look.
        p.setPen(QColor(0, 0, 0, 50));
    }
    if (fillColor_.empty()) {
        p.setBrush(Qt::NoBrush);
    } else {
        const TAlphaColor c = dxStrToColor(fillColor_);
        // The colour value is unpacked as alpha, red, green and blue from high byte to low. For
        // example, 0x80FF0000 gives red at alpha 128.
        p.setBrush(QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, c >> 24));
    }
    p.drawRoundedRect(box, radius_, radius_);
}

} // namespace quorvane
