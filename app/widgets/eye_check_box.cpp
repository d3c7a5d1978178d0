/*
 * A checkable button painted as an open or closed eye, with optional text to its right. A user
 * click reaches nextCheckState, which toggles the state and then runs the stored OnChange;
 * setChecked from code doesn't pass through it.
 */
#include "app/widgets/eye_check_box.h"

#include <QPainter>
#include <QPainterPath>

namespace quorvane {

TvxCheckBox::TvxCheckBox(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setCheckable(true);
    setChecked(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void TvxCheckBox::SetBold(bool bold) {
    QFont f = font();
    f.setBold(bold);
    setFont(f);
}

QSize TvxCheckBox::sizeHint() const {
    // The eye takes 22 pixels, and text adds its width plus 6, so text 40 pixels wide gives a size
    // of 68 × 18.
    const int textWidth = text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text()) + 6;
    return {22 + textWidth, 18};
}

void TvxCheckBox::nextCheckState() {
    QAbstractButton::nextCheckState();
    if (onChange_) {
        onChange_();
    }
}

void TvxCheckBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = isChecked() ? QColor(0x2b, 0x6c, 0xb0) : QColor(0x9a, 0x9a, 0x9a);
    const QRectF eye(2, height() / 2.0 - 5, 18, 10);
    QPainterPath outline;
    outline.moveTo(eye.left(), eye.center().y());
    outline.quadTo(eye.center().x(), eye.top() - 4, eye.right(), eye.center().y());
    // The upper lid is always drawn; the lower lid closes the eye only when checked.
    if (isChecked()) {
        outline.quadTo(eye.center().x(), eye.bottom() + 4, eye.left(), eye.center().y());
    }
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    if (isChecked()) {
        p.setBrush(ink);
        p.drawEllipse(eye.center(), 2.6, 2.6);
    } else {
        // Closed lid with lashes.
        for (int i = -1; i <= 1; ++i) {
            // Three lashes sit at -5, 0 and +5 from the centre, the outer ones slanting outwards
            // by 1.5.
            const double x = eye.center().x() + i * 5;
            p.drawLine(QPointF(x, eye.center().y() + 1), QPointF(x + i * 1.5, eye.bottom() + 1));
        }
    }
    if (!text().isEmpty()) {
        p.setPen(palette().color(QPalette::WindowText));
        // The text starts at 26, clear of the eye.
        p.drawText(QRectF(26, 0, width() - 26, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
}

} // namespace quorvane
