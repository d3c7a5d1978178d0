#include "import/3ds/material_list.h"

#include "import/3ds/database.h"
#include "import/3ds/file.h"
#include "import/3ds/record_slots.h"
#include "platform/text.h"

#include <algorithm>

namespace quorvane {

TMaterialList::~TMaterialList() {
    ClearList();
}

void TMaterialList::ClearList() {
    ReleaseAll(items_, ReleaseMaterial);
}

int32_t TMaterialList::GetCount() {
    TDatabase3DS& database = source_.Database();
    if (items_.empty() && database.MaterialsDirty) {
        items_.resize(static_cast<size_t>(std::max(0, GetMaterialCount(source_, database))));
    }
    return static_cast<int32_t>(items_.size());
}

TMaterial3DS* TMaterialList::GetMaterial(int32_t index) {
    GetCount();
    return SlotRecord(items_, index, [&] {
        return std::make_unique<TMaterial3DS>(
            GetMaterialByIndex(source_, source_.Database(), index));
    });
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
