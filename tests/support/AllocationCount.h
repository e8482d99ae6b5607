#pragma once
// Counts the heap allocations of a program while `AllocationCount::counting`
// is set: include in exactly one source file of a test or benchmark binary, as
// it replaces the global operator new and delete. With LUMORA_ALLOC_TRACE=1 in
// the environment each counted allocation also prints its call stack.
#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

// new and delete both go through malloc and free, so the pairs match; the
// compiler cannot see that across the replacement.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace AllocationCount {
inline std::atomic<bool> counting{false};
inline std::atomic<long long> count{0};
inline const bool trace = std::getenv("LUMORA_ALLOC_TRACE") != nullptr;

inline void Note() {
    if (!counting.load(std::memory_order_relaxed)) return;
    count.fetch_add(1, std::memory_order_relaxed);
    if (!trace) return;
    counting = false; // the trace itself allocates
    void* frames[24];
    int n = backtrace(frames, 24);
    std::fprintf(stderr, "allocation in a level frame:\n");
    backtrace_symbols_fd(frames, n, 2);
    counting = true;
}
} // namespace AllocationCount

void* operator new(std::size_t n) {
    AllocationCount::Note();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
// The library's temporary buffers come from the nothrow form and go back through
// the plain delete: both forms must use the same allocator.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    AllocationCount::Note();
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
