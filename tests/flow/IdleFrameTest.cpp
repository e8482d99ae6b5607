// A running level must cost the heap nothing per frame, whether the ball rests
// or is played (jumps, landings, lighting, effects): every new of this test
// binary is counted while such frames run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Text.h"
#include "game/effects/ObjectPool.h"
#include "game/flow/TapScript.h"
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

// 0: Level 12 (LevelFixtures::GoalLevel); others: generated levels of that many blocks.
INSTANTIATE_TEST_SUITE_P(Levels, IdleFrameTest, ::testing::Values(0, 50, 800));

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct LightingCase {
    const char* level;
    int warm; // blocks lit before counting starts: by then each effect has run once
};

void PrintTo(const LightingCase& c, std::ostream* os) { *os << c.level; }

class LightingFrameTest : public ::testing::TestWithParam<LightingCase> {};

// A shipped level won from its tap script: every block the ball lights after
// the first few costs the heap nothing, and so does every frame between, up to
// the frame that lights the last block and ends the level.
TEST_P(LightingFrameTest, LightingBlocksAllocatesNothing) {
    const LightingCase& c = GetParam();
    Testing::TempGameData data("lighting");
    LevelFixtures::Game game;
    const LevelFixtures::LevelPlan plan = LevelFixtures::ShippedLevel(c.level);
    ASSERT_TRUE(game.Start(plan)) << "no level " << c.level;
    std::string error;
    auto script = TapScript::Parse(ReadFile(std::filesystem::path(LUMORA_TEST_DIR) / "taps" / (plan.name + ".taps")), error);
    ASSERT_TRUE(script) << error;
    Game::GameLevel* level = Data::GameManager::Instance()->currentLevel.Get();
    ASSERT_NE(level, nullptr);
    const int total = static_cast<int>(level->blocks.size());
    const long long lastFrame = script->taps.empty() ? 0 : script->taps.back().frame + 600;
    long long counted = 0;
    int litWhileCounting = 0;
    std::set<std::pair<const Engine::TextRenderer*, int>> captionSizes;
    for (long long frame = 0; frame <= lastFrame && level->LitBlockCount() < total; ++frame) {
        Input::BeginFrame();
        for (const Tap& tap : script->At(frame))
            Input::InjectTap({Input::ScreenSize().x * (tap.right ? 0.75f : 0.25f), Input::ScreenSize().y * 0.5f});
        const int litBefore = level->LitBlockCount();
        const size_t hintsBefore = level->tutorialTexts.size();
        AllocationCount::count = 0;
        AllocationCount::counting = litBefore >= c.warm;
        game.world->Tick(1.0 / 60);
        AllocationCount::counting = false;
        if (level->LitBlockCount() == total) break; // the level ends in this frame
        // A level's hint is laid out when it first shows (its text looked up,
        // measured and split to fit the view), and again at each text size the
        // camera's zoom brings it to for the first time (text is drawn at its
        // on-screen size, in steps): once per hint and size, as the warm-up is
        // once per effect. The frames after it are counted.
        const bool hintShown = level->tutorialTexts.size() > hintsBefore;
        bool newCaptionSize = false;
        if (Engine::Camera* cam = Engine::Camera::Main())
            for (auto& [block, hint] : level->tutorialTexts)
                if (TutorialText* t = hint.textObj.Get())
                    if (Engine::TextRenderer* tr = t->tutorialText.Get()) {
                        float em = tr->fontSize * std::fabs(tr->gameObject().LossyScale().y);
                        newCaptionSize |= captionSizes.insert({tr, Engine::TextRenderer::PixelSizeFor(em, cam->PixelsPerUnit())}).second;
                    }
        if (litBefore >= c.warm && !hintShown && !newCaptionSize) {
            counted += AllocationCount::count.load();
            litWhileCounting += level->LitBlockCount() - litBefore;
        }
    }
    EXPECT_EQ(level->LitBlockCount(), total) << "the tap script no longer wins " << plan.name;
    EXPECT_GT(litWhileCounting, 0) << "no block was lit while counting";
    EXPECT_EQ(counted, 0) << "allocations while lighting blocks of " << plan.name;
}

// Still blocks of every shape with a star on the way, then moving, spinning
// and orbiting blocks, each level with its tutorial hands.
INSTANTIATE_TEST_SUITE_P(Shipped, LightingFrameTest,
                         ::testing::Values(LightingCase{"Level 12", 2}, LightingCase{"Level 15", 1},
                                           LightingCase{"Level 16", 1}, LightingCase{"Level 17", 1}),
                         [](const auto& info) {
                             std::string name = info.param.level;
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

// Routines start on game events in play. Frames of a size no routine has had
// before (a large local kept across the wait) and states beyond the first few
// ended ones still come from room the world kept.
Engine::Routine Padded(int& ended) {
    char pad[700] = {};
    pad[ended % 700] = 1;
    co_await Engine::NextFrame();
    ended += pad[0] + 1 - pad[0];
}

TEST(RoutineFrameTest, StartingRoutinesInAFrameAllocatesNothing) {
    Engine::World world;
    int ended = 0;
    AllocationCount::count = 0;
    AllocationCount::counting = true;
    for (int i = 0; i < 4; ++i) world.StartRoutine(Padded(ended), nullptr);
    world.Tick(1.0 / 60);
    AllocationCount::counting = false;
    EXPECT_EQ(ended, 4);
    EXPECT_EQ(AllocationCount::count.load(), 0) << "allocations starting and running four routines";
}

} // namespace
} // namespace Lumora
