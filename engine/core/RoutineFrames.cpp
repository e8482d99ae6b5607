// Coroutine frames of routines, kept for reuse. Routines start on game events
// (a fill animation when a block lights, a delayed call), so their frames are
// taken from free lists sorted by size instead of the heap; a list only grows
// to the most frames of its size alive at once. Frames larger than the biggest
// class go to the heap as usual. Main thread only, like the routines.
#include <cstdlib>
#include <new>

#include "engine/core/Routine.h"

namespace Lumora::Engine {
namespace {

constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClasses = 32; // frames up to 2 KiB are kept

struct FreeFrame {
    FreeFrame* next;
};

// Never destroyed: a routine may end while statics go away.
FreeFrame** FreeLists() {
    static FreeFrame** lists = new FreeFrame* [kClasses] {};
    return lists;
}

std::size_t ClassOf(std::size_t size) { return (size + kClassBytes - 1) / kClassBytes; }

} // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    std::size_t c = ClassOf(size);
    if (c == 0 || c > kClasses) return ::operator new(size);
    FreeFrame*& head = FreeLists()[c - 1];
    if (FreeFrame* f = head) {
        head = f->next;
        return f;
    }
    return ::operator new(c * kClassBytes);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    std::size_t c = ClassOf(size);
    if (c == 0 || c > kClasses) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = FreeLists()[c - 1];
    FreeLists()[c - 1] = f;
}

} // namespace Lumora::Engine
