#include "core/LargeArrays.h"

#include <cstdint>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace tavrix {

namespace {

constexpr std::size_t kLarge = std::size_t(4) << 20;
constexpr std::size_t kHugePage = std::size_t(2) << 20;

std::size_t mapped(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

void* allocateLarge(std::size_t bytes) {
#ifdef __linux__
    if (bytes >= kLarge) {
        // One huge page more than asked, so that the start can be put on a 2 MB border;
        // the slack before and after is given back.
        const std::size_t size = mapped(bytes);
        void* area = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (area == MAP_FAILED) throw std::bad_alloc();
        char* raw = static_cast<char*>(area);
        char* start = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(raw) + kHugePage - 1) & ~(kHugePage - 1));
        if (start > raw) munmap(raw, std::size_t(start - raw));
        if (const std::size_t tail = std::size_t(raw + size + kHugePage - (start + size))) munmap(start + size, tail);
        madvise(start, size, MADV_HUGEPAGE);  // advice only: without huge pages it works as usual
        return start;
    }
#endif
    return ::operator new(bytes);
}

void freeLarge(void* memory, std::size_t bytes) noexcept {
#ifdef __linux__
    if (bytes >= kLarge) {
        munmap(memory, mapped(bytes));
        return;
    }
#endif
    ::operator delete(memory);
}

void preferHugePages(const void* memory, std::size_t bytes) noexcept {
#ifdef __linux__
    if (bytes < kLarge) return;
    const auto from = (reinterpret_cast<std::uintptr_t>(memory) + kHugePage - 1) & ~(kHugePage - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(memory) + bytes) & ~(kHugePage - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)memory;
    (void)bytes;
#endif
}

}  // namespace tavrix
