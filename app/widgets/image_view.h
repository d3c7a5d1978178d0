#pragma once

#include "platform/vx/bitmap.h"

#include <QWidget>

namespace quorvane {

// Shows one bitmap pixel for pixel at its top-left corner (the preview images).
class TvxImage : public QWidget {
public:
    explicit TvxImage(QWidget* parent = nullptr);

    TvxBitmap& Bitmap() { return bitmap_; }
    const TvxBitmap& Bitmap() const { return bitmap_; }
    void Repaint() { update(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TvxBitmap bitmap_;
};

} // namespace quorvane
