// A running level whose ball rests must cost the heap nothing per frame: every
// plain new of this test binary is counted while such frames run.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/input/Input.h"
#include "support/GeneratedLevels.h"
#include "support/TempGameData.h"

// new and delete both go through malloc and free, so the pairs match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long long> g_allocations{0};
} // namespace

void* operator new(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
// The library's temporary buffers come from the nothrow form and go back through
// the plain delete: both forms must use the same allocator.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace Lumora {
namespace {

using Engine::Input;

class IdleFrameTest : public ::testing::TestWithParam<int> {};

TEST_P(IdleFrameTest, ARestingLevelFrameAllocatesNothing) {
    Testing::TempGameData data("idle");
    LevelFixtures::Game game;
    ASSERT_TRUE(game.Start(LevelFixtures::Plan(GetParam())));
    // One tap starts the level; the ball lands and comes to rest.
    Input::BeginFrame();
    Input::InjectTap({Input::ScreenSize().x * 0.75f, Input::ScreenSize().y * 0.5f});
    game.world->Tick(1.0 / 60);
    for (int i = 0; i < 300; ++i) {
        Input::BeginFrame();
        game.world->Tick(1.0 / 60);
    }
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 120; ++i) {
        Input::BeginFrame();
        game.world->Tick(1.0 / 60);
    }
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0) << "allocations in 120 resting frames";
}

// 0: the largest shipped level; others: generated levels of that many blocks.
INSTANTIATE_TEST_SUITE_P(Levels, IdleFrameTest, ::testing::Values(0, 50, 800));

} // namespace
} // namespace Lumora
