#pragma once

#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>

namespace quorvane {

// A fixed number of file records of which only those the file holds take memory. The caller
// says how many of the first records it is about to write; the others read as zero records and
// have no storage, so a count that claims far more records than its file holds costs what the
// file holds. Records are plain values (no constructor runs). Allocation failure raises
// std::bad_alloc.
template <class Record> class RecordArray {
    static_assert(std::is_trivially_copyable_v<Record> && std::is_trivially_destructible_v<Record>);

public:
    // Walks the records in order, the zero ones beyond the stored records included.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Record;
        using difference_type = std::ptrdiff_t;
        using pointer = const Record*;
        using reference = const Record&;

        Iterator() = default;
        Iterator(const RecordArray* array, size_t index) : array_(array), index_(index) {}
        const Record& operator*() const { return (*array_)[index_]; }
        const Record* operator->() const { return &(*array_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

    private:
        const RecordArray* array_ = nullptr;
        size_t index_ = 0;
    };

    RecordArray() = default;

    // count records; the first `stored` (at most count) have storage, for the caller to fill.
    RecordArray(size_t count, size_t stored)
        : size_(count), stored_(stored < count ? stored : count) {
        if (stored_ == 0) {
            return;
        }
        data_.reset(static_cast<Record*>(std::malloc(stored_ * sizeof(Record))));
        if (!data_) {
            throw std::bad_alloc();
        }
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Record i: a stored one, or a zero record beyond them.
    const Record& operator[](size_t i) const { return i < stored_ ? data_.get()[i] : kZero; }
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, size_); }

    // The stored records, for the caller to fill, and their storage as bytes.
    size_t stored() const { return stored_; }
    Record* data() { return data_.get(); }
    unsigned char* bytes() { return reinterpret_cast<unsigned char*>(data_.get()); }

private:
    static constexpr Record kZero{};

    struct Free {
        void operator()(Record* p) const { std::free(p); }
    };

    std::unique_ptr<Record, Free> data_;
    size_t size_ = 0;
    size_t stored_ = 0;
};

} // namespace quorvane
