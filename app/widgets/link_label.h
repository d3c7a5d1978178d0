#pragma once

#include <QLabel>
#include <functional>

class QGraphicsDropShadowEffect;

namespace quorvane {

// A label that takes the mouse: OnMouseUp runs when a button is released over it, and it glows
// while the pointer is over it.
class TvxLinkLabel : public QLabel {
public:
    TvxLinkLabel(const QString& text, QWidget* parent = nullptr);

    std::function<void()> OnMouseUp;
    bool Glowing() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QGraphicsDropShadowEffect* glow_;
};

} // namespace quorvane
