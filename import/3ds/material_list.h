#pragma once

#include "import/3ds/material.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace quorvane {

class TFile3DS;

// The file's materials, sized from the database on first count and read slot by slot on first
// access. The records stay owned by the list.
class TMaterialList {
public:
    explicit TMaterialList(TFile3DS& source) : source_(source) {}
    ~TMaterialList();
    TMaterialList(const TMaterialList&) = delete;
    TMaterialList& operator=(const TMaterialList&) = delete;

    void ClearList();
    int32_t GetCount();
    // Null when the list is empty; an index outside it raises EListError.
    TMaterial3DS* GetMaterial(int32_t index);
    // The first material whose name equals name, ignoring the case of A to Z; null when none.
    // Only the material found is read; the names of all are read once, on the first call.
    TMaterial3DS* GetMaterialByName(const std::string& name);

private:
    TFile3DS& source_;
    std::vector<std::unique_ptr<TMaterial3DS>> items_;
    // The index of the first material of each name, its letters A to Z lower-cased, so that a
    // lookup costs the same however many materials come before the one it finds.
    std::unordered_map<std::string, int32_t> byName_;
    bool named_ = false;
};

} // namespace quorvane
