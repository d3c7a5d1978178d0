/*
 * Owns a bitmap list's items, each on the heap, so references from Add and Items stay valid as the
 * list grows.
 */
#include "platform/dx/bitmap_list.h"

namespace quorvane {

TdxBitmapStream& TdxBitmapCollection::Add() {
    items_.push_back(std::make_unique<TdxBitmapStream>());
    return *items_.back();
}

TdxBitmapStream& TdxBitmapCollection::Items(int index) const {
    if (index < 0 || index >= Count()) {
        throw EListError(index);
    }
    return *items_[static_cast<size_t>(index)];
}

// A linear search in insertion order, so a duplicate name yields the earliest item.
TdxBitmapStream* TdxBitmapCollection::Find(const std::string& name) const {
    for (const auto& item : items_) {
        if (item->Name() == name) {
            return item.get();
        }
    }
    return nullptr;
}

} // namespace quorvane
