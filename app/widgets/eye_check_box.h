#pragma once

#include <QAbstractButton>
#include <functional>

namespace quorvane {

// A check box drawn as an eye: open when checked, closed when not. OnChange runs when the user
// toggles it (not when the program sets it before the handler is attached).
class TvxCheckBox : public QAbstractButton {
public:
    explicit TvxCheckBox(const QString& text = {}, QWidget* parent = nullptr);

    bool IsChecked() const { return isChecked(); }
    void SetIsChecked(bool checked) { setChecked(checked); }
    void SetOnChange(std::function<void()> handler) { onChange_ = std::move(handler); }
    void SetBold(bool bold);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;

private:
    std::function<void()> onChange_;
};

} // namespace quorvane
