#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace quorvane {

// std::allocator, except that elements made without a value are left as the memory holds them,
// so that a container of bytes about to be overwritten (read from a file) can grow without a
// pass that zeroes it first.
template <class T> class UninitialisedAllocator : public std::allocator<T> {
public:
    template <class U> struct rebind { using other = UninitialisedAllocator<U>; };
    using std::allocator<T>::allocator;

    template <class U>
    void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(place)) U;
    }
    template <class U, class... Args> void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

} // namespace quorvane
