// Coroutine frames of routines, kept for reuse. Routines start on game events
// (a fill animation when a block lights, a delayed call), so their frames are
// taken from free lists sorted by size instead of the heap; a list only grows
// to the most frames of its size alive at once. A list that is empty carves its
// next frame from a fixed static arena, so even the first routine of a size
// costs the heap nothing; only once the arena is used up do frames come from
// the heap. Frames larger than the biggest class go to the heap as usual. Main
// thread only, like the routines.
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

// Plain static storage, constant-initialised and never torn down: a routine
// may end while statics go away.
FreeFrame* g_freeLists[kClasses] = {};
FreeFrame** FreeLists() { return g_freeLists; }

std::size_t ClassOf(std::size_t size) { return (size + kClassBytes - 1) / kClassBytes; }

// Untouched pages of a static array cost no memory; 64 KiB holds hundreds of
// the game's frames (a few hundred bytes each) alive at once.
constexpr std::size_t kArenaBytes = 64 * 1024;
alignas(kClassBytes) unsigned char g_arena[kArenaBytes];
std::size_t g_arenaUsed = 0;

void* FromArena(std::size_t bytes) {
    if (kArenaBytes - g_arenaUsed < bytes) return nullptr;
    void* p = g_arena + g_arenaUsed;
    g_arenaUsed += bytes;
    return p;
}

} // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    std::size_t c = ClassOf(size);
    if (c == 0 || c > kClasses) return ::operator new(size);
    FreeFrame*& head = FreeLists()[c - 1];
    if (FreeFrame* f = head) {
        head = f->next;
        return f;
    }
    if (void* p = FromArena(c * kClassBytes)) return p;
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
