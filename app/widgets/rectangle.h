#pragma once

#include <QWidget>
#include <string>

namespace quorvane {

// A rounded rectangle filling its widget less its padding: a fill colour kept as colour text
// ("#AARRGGBB"; empty for no fill) and an optional dashed outline. Takes no mouse events.
class TvxRectangle : public QWidget {
public:
    explicit TvxRectangle(QWidget* parent = nullptr);

    const std::string& FillColor() const { return fillColor_; }
    void SetFillColor(const std::string& text);
    void SetRadius(double radius);
    void SetPadding(const QMargins& padding);
    void SetDashedStroke(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string fillColor_ = "#FFFFFFFF";
    double radius_ = 0;
    QMargins padding_;
    QColor stroke_;
};

} // namespace quorvane
