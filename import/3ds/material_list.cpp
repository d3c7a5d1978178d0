#include "import/3ds/material_list.h"

#include "import/3ds/chunk_data.h"
#include "import/3ds/database.h"
#include "import/3ds/file.h"
#include "import/3ds/record_slots.h"
#include "import/3ds/tags.h"
#include "platform/text.h"

#include <algorithm>
#include <string>

namespace quorvane {

namespace {

// The Name that the record of a listed material entry would have, read without the rest of the
// entry. The list has mostly read it already: from the entry's first MAT_NAME, which is mostly
// its last too.
std::string RecordName(TFile3DS& source, const TNamedChunk3DS& entry) {
    TChunk3DS* chunk = entry.Chunk ? MaterialNameChunk(*entry.Chunk) : nullptr;
    if (!chunk) {
        return {};
    }
    if (chunk == FindChunk(entry.Chunk, MAT_NAME)) {
        return entry.Name;
    }
    std::string text;
    UseChunkRecord<TName3DS>(source, *chunk, [&](auto& r) { text = r.Text; });
    return text;
}

} // namespace

TMaterialList::~TMaterialList() {
    ClearList();
}

void TMaterialList::ClearList() {
    ReleaseAll(items_, ReleaseMaterial);
    byName_.clear();
    named_ = false;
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
    if (!named_) {
        byName_.clear();
        const int32_t count = GetCount();
        byName_.reserve(static_cast<size_t>(count));
        // A material is known by the name its record would have, so that the lookup finds what
        // reading every material up to the first match would find.
        for (int32_t i = 0; i < count; ++i) {
            const TNamedChunk3DS& entry =
                source_.Database().MaterialEntries->List[static_cast<size_t>(i)];
            byName_.try_emplace(LowerCaseAscii(RecordName(source_, entry)), i);
        }
        named_ = true;
    }
    const auto found = byName_.find(LowerCaseAscii(name));
    return found == byName_.end() ? nullptr : GetMaterial(found->second);
}

} // namespace quorvane
