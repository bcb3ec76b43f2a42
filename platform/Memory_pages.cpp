#include "platform/Memory_pages.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

void use_large_memory_pages(int largest_heap_block) {
    constexpr std::size_t large_page = std::size_t{2} << 20;
    constexpr std::size_t step = std::size_t{64} << 20;
    // The heap grows 64 MiB at a time and keeps what it has; large blocks come from it too,
    // rather than from mappings of their own, so that they share its large pages.
    if (mallopt(M_TOP_PAD, static_cast<int>(step)) == 0) return;
    mallopt(M_TRIM_THRESHOLD, std::max(static_cast<int>(2 * step), largest_heap_block));
    mallopt(M_MMAP_THRESHOLD, largest_heap_block);
    void* const first_end = sbrk(0);
    if (first_end == reinterpret_cast<void*>(-1)) return;
    // One block makes the heap take its first step; freed, it stays as the heap's free top.
    void* const block = std::malloc(step / 4);
    if (block == nullptr) return;
    std::free(block);
    void* const grown_end = sbrk(0);
    const auto start = (reinterpret_cast<std::uintptr_t>(first_end) + large_page - 1) &
                       ~(std::uintptr_t{large_page} - 1);
    const auto end =
        reinterpret_cast<std::uintptr_t>(grown_end) & ~(std::uintptr_t{large_page} - 1);
    // A kernel without large pages refuses the advice: the heap then works as before.
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}
