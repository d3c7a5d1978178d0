/*
 * Builds one preview card. A TvxImage child sits at a fixed square inside the card, and paintEvent
 * draws the card, the dashed outline and the caption around and below it.
 */
#include "app/widgets/preview_frame.h"

#include <QPainter>
#include <cmath>

namespace quorvane {

TPreviewFrame::TPreviewFrame(const QString& caption, int imageSize, QPointF imagePosition,
                             QWidget* parent)
    : QWidget(parent), caption_(caption), imageSize_(imageSize), image_(new TvxImage(this)) {
    // The image position is rounded to whole pixels so the image stays pixel for pixel.
    image_->setGeometry(static_cast<int>(std::lround(imagePosition.x())),
                        static_cast<int>(std::lround(imagePosition.y())), imageSize, imageSize);
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
}

void TPreviewFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0xd6, 0xd6, 0xd6));
    p.setBrush(QColor(0xff, 0xff, 0xff, 0xd8));
    // The half-pixel inset puts the 1-pixel border on pixel centres, keeping it sharp. The fill is
    // white at alpha 0xd8, so what is behind shows faintly.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);

    // The outline sits 1.5 pixels outside the image, so its dashes never cover image pixels.
    const QRectF around = QRectF(image_->geometry()).adjusted(-1.5, -1.5, 1.5, 1.5);
    QPen dash(QColor(0x51, 0x51, 0x51), 1, Qt::DashLine);
    p.setPen(dash);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(around, 3, 3);

    p.setPen(QColor(0x33, 0x33, 0x33));
    // geometry().bottom() is the image's last row, so the caption box starts two rows below it and
    // runs to the card's foot.
    const int top = image_->geometry().bottom() + 2;
    p.drawText(QRect(0, top, width(), height() - top), Qt::AlignCenter, caption_);
}

} // namespace quorvane
