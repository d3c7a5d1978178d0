#pragma once

#include "platform/vx/trackbar_value.h"

#include <QWidget>
#include <functional>

namespace quorvane {

// A horizontal slider over a float value with the track-bar value rules: snapping to the
// frequency, clamping, and OnChange when the stored value changes. Dragging sets the value at
// every step (Tracking).
class TvxTrackBar : public QWidget {
public:
    enum class TStyle { Panel, Hud };

    TvxTrackBar(float min, float max, float frequency, float value, QWidget* parent = nullptr);

    float Value() const { return value_.Value(); }
    void SetValue(float value) { value_.SetValue(value); }
    float Min() const { return value_.Min(); }
    float Max() const { return value_.Max(); }
    // The step new values snap to; 0 snaps nothing. Applies to values set from now on.
    void SetFrequency(float frequency) { value_.SetFrequency(frequency); }
    void SetOnChange(std::function<void()> handler);
    void SetStyle(TStyle style);

    QSize sizeHint() const override { return {120, 14}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    float ValueAt(double x) const;
    double ThumbCentre() const;

    TvxTrackBarValue value_;
    TStyle style_ = TStyle::Panel;
};

} // namespace quorvane
