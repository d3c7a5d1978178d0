#pragma once

#include "platform/exception.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quorvane {

// The lists of the 3DS reader hold their records as slots of owning pointers.

// Releases every record of the list through release, then empties the list.
template <class Record>
void ReleaseAll(std::vector<std::unique_ptr<Record>>& list,
                void (*release)(std::unique_ptr<Record>&)) {
    for (auto& record : list) {
        release(record);
    }
    list.clear();
}

// The record of slot index, which read() makes (as an owning pointer) on the slot's first
// access; a read that raises leaves the slot empty. Null when there are no slots; an index
// outside them raises EListError.
template <class Record, class Read>
Record* SlotRecord(std::vector<std::unique_ptr<Record>>& slots, int32_t index, Read read) {
    if (slots.empty()) {
        return nullptr;
    }
    if (index < 0 || index >= static_cast<int32_t>(slots.size())) {
        throw EListError(index);
    }
    auto& slot = slots[static_cast<size_t>(index)];
    if (!slot) {
        slot = read();
    }
    return slot.get();
}

} // namespace quorvane
