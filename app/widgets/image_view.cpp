/*
 * A widget that shows its own bitmap, which starts at 1×1, drawn unscaled at the top-left, while
 * mouse events pass through it.
 */
#include "app/widgets/image_view.h"

#include <QPainter>

namespace quorvane {

TvxImage::TvxImage(QWidget* parent) : QWidget(parent), bitmap_(1, 1) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TvxImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), bitmap_.Image());
}

} // namespace quorvane
