// The one reset of process-wide state, and listeners that leave with their owner.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/BuildInfo.h"
#include "engine/core/Event.h"
#include "game/level/LevelEvents.h"
#include "game/level/LevelHost.h"
#include "game/progress/BoosterABTestConfig.h"
#include "game/progress/PlayerData.h"
#include "game/progress/SaveFiles.h"
#include "game/progress/SkinUnlockToggle.h"
#include "game/shared/ProcessState.h"
#include "game/shared/ReviveConfig.h"
#include "game/ui/GameFlow.h"

using namespace Lumora;

namespace {

TEST(ProcessState, ResetAllPutsSwitchesHooksAndEventsBack) {
    // Each value is set to something other than its reset state, so a switch that ResetAll misses
    // keeps the value from here and fails below.
    Data::BoosterABTestConfig::AreBoostersActive = true;
    Data::SkinUnlockToggle::IsOn = true;
    Game::ReviveConfig::reviveType = Game::ReviveConfig::ReviveType::LastBlock;
    UI::GameFlow::IsApplicationQuitting = true;
    UI::GameFlow::currentLevelIndex = 7;
    Data::GameData::savedBuildingsFilePath = "elsewhere.dat";
    Engine::BuildInfo::DebugOverride() = 1;
    int heard = 0;
    // Both listeners hold a reference to the local `heard`. Were they to outlive the reset, a
    // later Invoke after this test would write to a dead variable.
    Game::LevelEvents::playStarted.Add([&] { ++heard; });
    Game::LevelEvents::pointsGiven.Add([&](int) { ++heard; });

    ProcessState::ResetAll();

    EXPECT_FALSE(Data::BoosterABTestConfig::AreBoostersActive);
    EXPECT_FALSE(Data::SkinUnlockToggle::IsOn);
    EXPECT_EQ(Game::ReviveConfig::reviveType, Game::ReviveConfig::ReviveType::ClosestBlock);
    EXPECT_FALSE(UI::GameFlow::IsApplicationQuitting);
    EXPECT_EQ(UI::GameFlow::currentLevelIndex, 0);
    EXPECT_EQ(Data::GameData::savedBuildingsFilePath, "gameData.dat");
    EXPECT_EQ(Engine::BuildInfo::DebugOverride(), -1);
    // Invoking after the reset must reach nobody, so `heard` stays 0; an event that kept its
    // listener would raise it.
    Game::LevelEvents::playStarted.Invoke();
    Game::LevelEvents::pointsGiven.Invoke(3);
    EXPECT_EQ(heard, 0);
}

// The hooks filled in at start-up are kept as set, so a reset undoes a test's
// replacement instead of emptying them.
TEST(ProcessState, ResetAllPutsBootHooksBackAsTheyWereSet) {
    // Remembered before the replacement, so the reset can be held to the very same function and
    // not just to any that is not null.
    auto* findBefore = Game::LevelHost::find;
    ASSERT_NE(findBefore, nullptr);
    ASSERT_TRUE(Data::PlayerData::levelCountSource);
    Game::LevelHost::find = nullptr;
    Data::PlayerData::levelCountSource = [] { return 99; };
    UI::GameFlow::create = nullptr;

    ProcessState::ResetAll();

    EXPECT_EQ(Game::LevelHost::find, findBefore);
    EXPECT_NE(UI::GameFlow::create, nullptr);
    ASSERT_TRUE(Data::PlayerData::levelCountSource);
    // This hook is checked through its result: 99 would mean that the replacement above is still
    // in place.
    EXPECT_NE(Data::PlayerData::LevelCount(), 99);
}

TEST(ProcessState, EveryOwnerIsRegisteredOnce) {
    auto owners = ProcessState::Owners();
    for (const char* owner : {"Engine", "LevelEvents", "WinConditionChecker", "BoosterABTestConfig", "PlayerData",
                              "GameFlow", "CanvasController", "FileManager", "GameData", "GameManager hooks",
                              "GameLevelAssets hooks"}) {
        SCOPED_TRACE(owner);
        // Exactly one: 0 means the owner never registered and its state would outlast a reset, 2
        // means it registered twice. Owners beyond this list are allowed.
        EXPECT_EQ(std::count(owners.begin(), owners.end(), owner), 1);
    }
}

TEST(Subscription, TheListenerLeavesWithItsOwner) {
    Engine::Event<int> event;
    int sum = 0;
    {
        // The subscription lives as long as `held`. The 2 is added while it exists; the 5 comes
        // after the scope has ended and must not be.
        auto held = event.Listen([&](int v) { sum += v; });
        event.Invoke(2);
        EXPECT_EQ(event.Count(), 1u);
    }
    event.Invoke(5);
    EXPECT_EQ(sum, 2);
    EXPECT_EQ(event.Count(), 0u);

    // Moved into a longer-lived owner, it stays; Reset ends it early, once.
    std::vector<Engine::Subscription> owner;
    // Sum goes from 2 to 12 here. The vector now owns the subscription, so the end of the
    // statement does not remove the listener.
    owner.push_back(event.Listen([&](int v) { sum += 10 * v; }));
    event.Invoke(1);
    EXPECT_EQ(sum, 12);
    owner.back().Reset();
    // The second Reset finds nothing left to remove and must do no harm.
    owner.back().Reset();
    event.Invoke(1);
    EXPECT_EQ(sum, 12);
}

TEST(Subscription, AClearedEventKeepsNewListenersFromOldSubscriptions) {
    Engine::Event<> event;
    int heard = 0;
    // Adds 100 so that the final sum tells the failures apart: 101 means the clear left this
    // listener in, 0 means its stale subscription took the new one away.
    auto old = event.Listen([&] { heard += 100; });
    event.Clear();
    auto fresh = event.Listen([&] { ++heard; });
    old.Reset(); // must not remove the listener added after the clear
    event.Invoke();
    EXPECT_EQ(heard, 1);
}

} // namespace
