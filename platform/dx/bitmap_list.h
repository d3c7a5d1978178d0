#pragma once

#include "platform/dx/bitmap.h"
#include "platform/dx/component.h"

#include <memory>
#include <string>
#include <vector>

namespace quorvane {

// One named texture of a bitmap list.
class TdxBitmapStream {
public:
    TdxBitmapStream() = default;
    TdxBitmapStream(const TdxBitmapStream&) = delete;
    TdxBitmapStream& operator=(const TdxBitmapStream&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    TdxBitmap& Bitmap() { return bitmap_; }
    const TdxBitmap& Bitmap() const { return bitmap_; }

private:
    std::string name_;
    TdxBitmap bitmap_;
};

// The ordered items of a bitmap list; it owns them.
class TdxBitmapCollection {
public:
    // A new item at the end.
    TdxBitmapStream& Add();
    int Count() const { return static_cast<int>(items_.size()); }
    // The item at index; raises EListError when the index is out of range.
    TdxBitmapStream& Items(int index) const;
    // The first item of that name (exact match), or nullptr.
    TdxBitmapStream* Find(const std::string& name) const;
    // Frees every item.
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TdxBitmapStream>> items_;
};

// Named textures that materials refer to by name (see TdxScene::SetBitmapList).
class TdxBitmapList : public TComponent {
public:
    explicit TdxBitmapList(TComponent* owner = nullptr) : TComponent(owner) {}

    TdxBitmapCollection& Bitmaps() { return bitmaps_; }
    const TdxBitmapCollection& Bitmaps() const { return bitmaps_; }

private:
    TdxBitmapCollection bitmaps_;
};

} // namespace quorvane
