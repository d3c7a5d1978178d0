#pragma once

#include <QListWidget>
#include <functional>

namespace quorvane {

// A list of row widgets with an item index: -1 for none; setting the index it already has does
// nothing; setting another selects that row, scrolls it into view and then runs OnChange. Clear
// frees every row and leaves the index as it was. A click on a row sets the index.
class TvxListBox : public QListWidget {
public:
    explicit TvxListBox(QWidget* parent = nullptr);

    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    // The row widget at the item index, or nullptr.
    QWidget* Selected() const;
    QWidget* Row(int index) const;
    int RowCount() const { return count(); }
    // Adds a row widget (the list owns it from then on).
    void AddRow(QWidget* row);
    // The position of a row widget in the list, or -1.
    int IndexOfRow(const QWidget* row) const;
    void Clear();

    std::function<void()> OnChange;

private:
    void ShowSelection();

    int itemIndex_ = -1;
    bool syncing_ = false;
};

} // namespace quorvane
