#pragma once

// Working arrays of the reports over a million lines: hundreds of thousands of small
// records, filled once and thrown away. Each new 4 KB page of memory costs a page fault
// when first written, and on a virtual machine a fault costs microseconds; filling
// 100 MB that way took a report a few tenths of a second. Arrays of 4 MB and more are
// therefore asked of the system directly and marked for huge pages (2 MB a fault where
// the system allows them; elsewhere they behave as usual). Smaller ones come from the
// heap.
#include <cstddef>
#include <vector>

namespace tavrix {

void* allocateLarge(std::size_t bytes);
void freeLarge(void* memory, std::size_t bytes) noexcept;

// The same advice for memory allocated elsewhere and not yet written (a large list's
// reserved room): the whole 2 MB pages within it are marked for huge pages.
void preferHugePages(const void* memory, std::size_t bytes) noexcept;

template <typename T>
struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <typename U>
    LargeAllocator(const LargeAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(allocateLarge(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { freeLarge(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const LargeAllocator<U>&) const noexcept { return true; }
};

template <typename T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

}  // namespace tavrix
