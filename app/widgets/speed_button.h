#pragma once

#include <QAbstractButton>

namespace quorvane {

// A flat push button (the colour buttons); its content, such as a TvxRectangle, is a child.
class TvxSpeedButton : public QAbstractButton {
public:
    explicit TvxSpeedButton(QWidget* parent = nullptr);
    // The child that fills the button (laid over its whole area).
    void SetContent(QWidget* content);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* content_ = nullptr;
};

} // namespace quorvane
