/*
 * Keeps its own item index beside Qt's current row and holds the two in step. SetItemIndex updates
 * the view through ShowSelection, and clicks arrive as currentRowChanged and go back through
 * SetItemIndex. syncing_ is set around the list's own changes so their signals do not loop back.
 */
#include "app/widgets/list_box.h"

namespace quorvane {

TvxListBox::TvxListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 comes from clearing or deselecting and is ignored, so the view never resets the
        // index.
        if (!syncing_ && row >= 0) {
            SetItemIndex(row);
        }
    });
}

void TvxListBox::SetItemIndex(int index) {
    if (index == itemIndex_) {
        return;
    }
    itemIndex_ = index;
    ShowSelection();
    if (OnChange) {
        OnChange();
    }
}

void TvxListBox::ShowSelection() {
    syncing_ = true;
    // An index outside 0..count()-1, such as one kept across Clear, shows no selection but is not
    // changed.
    if (itemIndex_ >= 0 && itemIndex_ < count()) {
        setCurrentRow(itemIndex_);
        scrollToItem(item(itemIndex_));
    } else {
        setCurrentRow(-1);
        clearSelection();
    }
    syncing_ = false;
}

QWidget* TvxListBox::Row(int index) const {
    return index >= 0 && index < count() ? itemWidget(item(index)) : nullptr;
}

QWidget* TvxListBox::Selected() const {
    return Row(itemIndex_);
}

void TvxListBox::AddRow(QWidget* row) {
    auto* entry = new QListWidgetItem(this);
    // Width 0 leaves the width to the view, and every row is 24 pixels high.
    entry->setSizeHint(QSize(0, 24));
    setItemWidget(entry, row);
}

int TvxListBox::IndexOfRow(const QWidget* row) const {
    for (int i = 0; i < count(); ++i) {
        if (itemWidget(item(i)) == row) {
            return i;
        }
    }
    return -1;
}

void TvxListBox::Clear() {
    syncing_ = true;
    clear();
    syncing_ = false;
}

} // namespace quorvane
