#pragma once

#include "app/widgets/image_view.h"

#include <QWidget>

namespace quorvane {

// One preview: a light card with a caption at its foot, the image shown pixel for pixel at its
// place in the card, and a dashed rounded outline around the image.
class TPreviewFrame : public QWidget {
public:
    TPreviewFrame(const QString& caption, int imageSize, QPointF imagePosition,
                  QWidget* parent = nullptr);

    TvxImage& Image() { return *image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
    int imageSize_;
    TvxImage* image_;
};

} // namespace quorvane
