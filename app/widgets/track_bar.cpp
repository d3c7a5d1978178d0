/*
 * Draws and drives a slider over a TvxTrackBarValue, which holds the range, step and value; this
 * widget only maps between pixels and values. Mouse, keys and SetValue all go through the value
 * object. Its OnChange wrapper repaints and then runs the caller's handler, so the thumb follows
 * every change.
 */
#include "app/widgets/track_bar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace quorvane {

namespace {
// The thumb's radius is also the groove's inset at each end, so the thumb stays inside the widget
// at both extremes.
constexpr double kThumbRadius = 6.0;
}

TvxTrackBar::TvxTrackBar(float min, float max, float frequency, float value, QWidget* parent)
    : QWidget(parent) {
    value_.SetMin(min);
    value_.SetMax(max);
    value_.SetFrequency(frequency);
    // Range and frequency are set first, so the starting value is held to them.
    value_.SetValue(value);
    setMinimumHeight(14);
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::PointingHandCursor);
}

void TvxTrackBar::SetOnChange(std::function<void()> handler) {
    // This replaces any earlier handler, and update() runs on each change even when the handler is
    // empty.
    value_.OnChange = [this, handler = std::move(handler)] {
        update();
        if (handler) {
            handler();
        }
    };
}

void TvxTrackBar::SetStyle(TStyle style) {
    style_ = style;
    update();
}

double TvxTrackBar::ThumbCentre() const {
    // The floor of 1 keeps ValueAt from dividing by zero or less at widths of 12 or under.
    // Example: at width 132, range 0 to 10 and value 2.5, span is 120 and t is 0.25, so the centre
    // is 6 + 30 = 36.
    const double span = std::max(1.0, width() - 2 * kThumbRadius);
    const double range = Max() - Min();
    const double t = range > 0 ? (Value() - Min()) / range : 0.0;
    return kThumbRadius + std::clamp(t, 0.0, 1.0) * span;
}

float TvxTrackBar::ValueAt(double x) const {
    const double span = std::max(1.0, width() - 2 * kThumbRadius);
    // This inverts ThumbCentre: x = 36 on the same bar gives 2.5, and clicks in the 6-pixel
    // margins give Min or Max.
    const double t = std::clamp((x - kThumbRadius) / span, 0.0, 1.0);
    return static_cast<float>(Min() + t * (Max() - Min()));
}

void TvxTrackBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        SetValue(ValueAt(event->position().x()));
    }
}

void TvxTrackBar::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        SetValue(ValueAt(event->position().x()));
    }
}

void TvxTrackBar::keyPressEvent(QKeyEvent* event) {
    // With no frequency, a key moves a twentieth of the range, which is 0.5 for 0 to 10.
    const float step = value_.Frequency() != 0 ? value_.Frequency() : (Max() - Min()) / 20;
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Down) {
        SetValue(Value() - step);
    } else if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Up) {
        SetValue(Value() + step);
    } else {
        QWidget::keyPressEvent(event);
    }
}

void TvxTrackBar::wheelEvent(QWheelEvent* event) {
    // The wheel belongs to the panel or the view under the slider, not to the slider.
    event->ignore();
}

void TvxTrackBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool hud = style_ == TStyle::Hud;
    const double cy = height() / 2.0;
    const double x = ThumbCentre();
    const QRectF groove(kThumbRadius, cy - 2, width() - 2 * kThumbRadius, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(hud ? QColor(255, 255, 255, 70) : QColor(0xd0, 0xd0, 0xd0));
    p.drawRoundedRect(groove, 2, 2);
    p.setBrush(hud ? QColor(255, 255, 255, 200) : QColor(0x4a, 0x8a, 0xd0));
    // The filled part runs from the groove's left end to the thumb centre.
    p.drawRoundedRect(QRectF(groove.left(), groove.top(), x - groove.left(), groove.height()), 2,
                      2);
    p.setPen(hud ? QColor(40, 40, 40, 160) : QColor(0x9a, 0x9a, 0x9a));
    p.setBrush(hasFocus() ? QColor(0xf2, 0xf7, 0xff) : QColor(0xff, 0xff, 0xff));
    // The radius is half a pixel less than kThumbRadius so the 1-pixel outline stays inside the
    // thumb's area.
    p.drawEllipse(QPointF(x, cy), kThumbRadius - 0.5, kThumbRadius - 0.5);
}

} // namespace quorvane
