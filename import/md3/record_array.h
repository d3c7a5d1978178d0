#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

namespace quorvane {

// A fixed number of file records whose memory costs only what is stored in it. The caller says
// how many of the records it is about to write; the others read as zero. When those others take
// much room they are left to the system's zero pages (calloc), which take memory only once
// written; otherwise they are zeroed right away and the records to be written are not, so no
// byte is written twice. Records are plain values (no constructor runs) and start as all-zero
// bytes where they are not written. Allocation failure raises std::bad_alloc.
template <class Record> class RecordArray {
    static_assert(std::is_trivially_copyable_v<Record> && std::is_trivially_destructible_v<Record>);

public:
    RecordArray() = default;

    // count records; the first `written` (at most count) are the caller's to fill.
    RecordArray(size_t count, size_t written) : size_(count) {
        if (count == 0) {
            return;
        }
        const size_t total = count * sizeof(Record);
        const size_t blank = (count - written) * sizeof(Record);
        if (blank >= kZeroPagesFrom) {
            data_.reset(static_cast<Record*>(std::calloc(count, sizeof(Record))));
        } else {
            data_.reset(static_cast<Record*>(std::malloc(total)));
            if (data_) {
                std::memset(bytes() + (total - blank), 0, blank);
            }
        }
        if (!data_) {
            throw std::bad_alloc();
        }
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Record* data() { return data_.get(); }
    const Record* data() const { return data_.get(); }
    Record& operator[](size_t i) { return data_.get()[i]; }
    const Record& operator[](size_t i) const { return data_.get()[i]; }
    Record* begin() { return data(); }
    Record* end() { return data() + size_; }
    const Record* begin() const { return data(); }
    const Record* end() const { return data() + size_; }

    // The records' storage as bytes.
    unsigned char* bytes() { return reinterpret_cast<unsigned char*>(data_.get()); }

private:
    // Blank parts at least this large are left to zero pages.
    static constexpr size_t kZeroPagesFrom = size_t{256} << 10;

    struct Free {
        void operator()(Record* p) const { std::free(p); }
    };

    std::unique_ptr<Record, Free> data_;
    size_t size_ = 0;
};

} // namespace quorvane
