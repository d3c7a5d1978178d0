#include "import/3ds/material_list.h"

#include "import/3ds/database.h"
#include "import/3ds/file.h"
#include "platform/exception.h"
#include "platform/text.h"

#include <algorithm>

namespace quorvane {

TMaterialList::~TMaterialList() {
    ClearList();
}

void TMaterialList::ClearList() {
    for (auto& item : items_) {
        ReleaseMaterial(item);
    }
    items_.clear();
}

int32_t TMaterialList::GetCount() {
    TDatabase3DS& database = source_.Database();
    if (items_.empty() && database.MaterialsDirty) {
        items_.resize(static_cast<size_t>(std::max(0, GetMaterialCount(source_, database))));
    }
    return static_cast<int32_t>(items_.size());
}

TMaterial3DS* TMaterialList::GetMaterial(int32_t index) {
    if (GetCount() == 0) {
        return nullptr;
    }
    if (index < 0 || index >= GetCount()) {
        throw EListError(index);
    }
    auto& slot = items_[static_cast<size_t>(index)];
    if (!slot) {
        // A failed read leaves the slot empty.
        auto material =
            std::make_unique<TMaterial3DS>(GetMaterialByIndex(source_, source_.Database(), index));
        slot = std::move(material);
    }
    return slot.get();
}

TMaterial3DS* TMaterialList::GetMaterialByName(const std::string& name) {
    for (int32_t i = 0; i < GetCount(); ++i) {
        TMaterial3DS* material = GetMaterial(i);
        if (SameTextAscii(material->Name, name)) {
            return material;
        }
    }
    return nullptr;
}

} // namespace quorvane
