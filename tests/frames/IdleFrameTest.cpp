// A running level must cost the heap nothing per frame, whether the ball rests
// or is played (jumps, landings, lighting, effects): every new of this test
// binary is counted while such frames run.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "support/AllocationCount.h"
#include "support/GeneratedLevels.h"
#include "support/TempGameData.h"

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
    AllocationCount::count = 0;
    AllocationCount::counting = true;
    for (int i = 0; i < 120; ++i) {
        Input::BeginFrame();
        game.world->Tick(1.0 / 60);
    }
    AllocationCount::counting = false;
    EXPECT_EQ(AllocationCount::count.load(), 0) << "allocations in 120 resting frames";
}

TEST_P(IdleFrameTest, APlayedLevelFrameAllocatesNothing) {
    Testing::TempGameData data("played");
    LevelFixtures::Game game;
    ASSERT_TRUE(game.Start(LevelFixtures::Plan(GetParam())));
    long long frameNo = 0;
    // The first round uses every pooled effect and kept list once.
    game.Play(600, frameNo);
    const int jumpsBefore = Data::GameDataBase::PlayerData().jumpCount();
    AllocationCount::count = 0;
    AllocationCount::counting = true;
    game.Play(600, frameNo);
    AllocationCount::counting = false;
    EXPECT_GT(Data::GameDataBase::PlayerData().jumpCount(), jumpsBefore) << "the ball was not played";
    EXPECT_EQ(AllocationCount::count.load(), 0) << "allocations in 600 played frames";
}

// 0: the largest shipped level; others: generated levels of that many blocks.
INSTANTIATE_TEST_SUITE_P(Levels, IdleFrameTest, ::testing::Values(0, 50, 800));

} // namespace
} // namespace Lumora
