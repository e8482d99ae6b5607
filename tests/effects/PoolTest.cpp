/*
 * Checks the generic object pool with a bare component, then the game's shared effect pools, whose
 * sparkles return themselves. A pool builds its items from a registered template, so registration
 * comes before any pool is made. Items move between an unused and a used list, and their active
 * state and parent change along with them. Time passes only when a test ticks the world, which is
 * what carries out destruction and lets particles run out.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "game/effects/Pool.h"

using namespace Lumora::Engine;

namespace {

class Item : public Lumora::HyperCasual::PooledObject {};

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The name must match the one each test gives its pool, and the template must add the
        // component type that the pool is declared with.
        Templates::Register("Test/PoolItem", [](GameObject& go) { go.AddComponent<Item>(); });
        pivot = &world.CreateObject("pool");
    }
    World world;
    GameObject* pivot = nullptr;
    LogCapture log;
};

TEST_F(PoolTest, StartsWithInactiveItemsUnderThePivotAndGrowsOnDemand) {
    Lumora::HyperCasual::ObjectPool<Item> pool("Test/PoolItem", 10, pivot);
    EXPECT_EQ(pool.unusedObjects.size(), 10u);
    for (auto& h : pool.unusedObjects) {
        EXPECT_FALSE(h->gameObject().ActiveSelf());
        EXPECT_EQ(h->gameObject().Parent(), pivot);
    }
    std::vector<Item*> taken;
    // Ten items are ready, so the eleventh request has to create one. The pool then stays at 11
    // after all are returned.
    for (int i = 0; i < 11; ++i) taken.push_back(pool.GetObject());
    EXPECT_EQ(pool.Size(), 11u);
    for (auto* it : taken) {
        EXPECT_TRUE(it->gameObject().ActiveSelf());
        EXPECT_EQ(it->gameObject().Parent(), nullptr);
    }
    for (auto* it : taken) pool.ReturnObject(it);
    EXPECT_EQ(pool.unusedObjects.size(), 11u);
    EXPECT_TRUE(pool.usedObjects.empty());
}

TEST_F(PoolTest, TheLongestFreeItemIsReusedFirst) {
    Lumora::HyperCasual::ObjectPool<Item> pool("Test/PoolItem", 0, pivot);
    Item* a = pool.GetObject();
    Item* b = pool.GetObject();
    // b goes back first and so must come out first: the unused list works as a queue, not as a
    // stack.
    pool.ReturnObject(b);
    pool.ReturnObject(a);
    EXPECT_EQ(pool.GetObject(), b);
    EXPECT_EQ(pool.GetObject(), a);
}

TEST_F(PoolTest, MisuseIsLoggedBreaksAndKeepsTheListsSound) {
    struct Case {
        bool twice; // else: a stranger
        const char* text;
    } cases[] = {{true, "Returned object already in unused?"}, {false, "Returned object does not belong to this pool?"}};
    for (auto& c : cases) {
        Lumora::HyperCasual::ObjectPool<Item> pool("Test/PoolItem", 1, pivot);
        // Both cases share the fixture's log, so the first case's messages must not count for the
        // second. The break counter also runs on, hence the comparison with its earlier value.
        log.Clear();
        int breaks = Log::DebugBreakCount();
        Item* item = nullptr;
        if (c.twice) {
            item = pool.GetObject();
            pool.ReturnObject(item);
        } else {
            item = &world.CreateObject("stranger").AddComponent<Item>();
        }
        pool.ReturnObject(item);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.text)) << c.text;
        EXPECT_EQ(Log::DebugBreakCount(), breaks + 1);
        int count = 0;
        for (auto& h : pool.unusedObjects) count += h.Get() == item;
        // An item listed twice would later be handed to two users at once. A stranger is reported
        // too, but is then taken in and listed once under the pivot.
        EXPECT_EQ(count, 1) << c.text;
        EXPECT_TRUE(pool.usedObjects.empty());
        EXPECT_EQ(item->gameObject().Parent(), pivot);
    }
}

TEST_F(PoolTest, ItemsDestroyedWithTheirUserAreReplaced) {
    Lumora::HyperCasual::ObjectPool<Item> pool("Test/PoolItem", 1, pivot);
    auto& block = world.CreateObject("block");
    Item* item = pool.GetObject();
    // As a child of the block, the item is destroyed along with it while the pool still lists it
    // as used.
    item->gameObject().SetParent(&block);
    Destroy(&block);
    // The destruction is carried out during a tick, so one frame must pass before the pool is
    // asked again.
    world.Tick(1.0 / 60);
    EXPECT_NE(pool.GetObject(), nullptr);
    // The replacement counts and the destroyed item does not, so the size is 1 and not 2.
    EXPECT_EQ(pool.Size(), 1u);
}

} // namespace

#include "game/effects/ObjectPool.h"

namespace {

class EffectPoolTest : public ::testing::Test {
protected:
    void SetUp() override { Lumora::RegisterEffectTemplates(); }
    // Steps of 1/60 s, so 120 frames make two seconds of game time.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(1.0 / 60);
    }
    World world;
};

TEST_F(EffectPoolTest, AStarSparkleHandsItselfBackAfterEveryUse) {
    auto* pool = Lumora::ObjectPool::Instance();
    ASSERT_NE(pool, nullptr);
    // Repeating the use shows that a returned sparkle can be played and can hand itself back
    // again, not just the first time.
    for (int use = 0; use < 3; ++use) {
        auto* fx = Lumora::ObjectPool::GetStarFX();
        ASSERT_NE(fx, nullptr);
        fx->Play();
        EXPECT_EQ(pool->starPickupFXs->usedObjects.size(), 1u) << "use " << use;
        Frames(120); // the sparkle's particles live well under two seconds
        EXPECT_TRUE(pool->starPickupFXs->usedObjects.empty()) << "use " << use;
        EXPECT_FALSE(fx->gameObject().ActiveSelf());
    }
    EXPECT_EQ(pool->starPickupFXs->Size(), 3u); // nothing new was made
}

TEST_F(EffectPoolTest, ALevelStartTakesBackFireworksStillPlaying) {
    auto* pool = Lumora::ObjectPool::Instance();
    auto& block = world.CreateObject("block");
    auto* fx = Lumora::ObjectPool::GetCelebrationFX();
    fx->PlayBox(block, {2, 1});
    // Detaches the firework from the block, so the pool has to find it through its used list and
    // not through a parent.
    fx->gameObject().SetParent(nullptr);
    Frames(2);
    // Makes sure the effect is still playing after two frames; had it already ended, the call
    // below would prove nothing.
    ASSERT_TRUE(fx->gameObject().ActiveSelf());
    pool->ReturnAllCelebrationFX();
    EXPECT_FALSE(fx->gameObject().ActiveSelf());
    EXPECT_TRUE(pool->celebrationFXs->usedObjects.empty());
}

} // namespace
