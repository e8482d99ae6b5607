// Bodies at rest sleep: seconds after the ball comes to rest, the only Box2D
// bodies still awake are those of blocks whose own motion runs. A block the
// ball has pushed settles home and falls asleep; a touch wakes it again.
#include <gtest/gtest.h>
#include <box2d/box2d.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/flow/TapScript.h"
#include "game/level/BlockController.h"
#include "game/level/GameLevel.h"
#include "game/player/PlayerController.h"
#include "support/GeneratedLevels.h"
#include "support/TempGameData.h"

namespace Lumora {
namespace {

using Engine::Input;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Frame(LevelFixtures::Game& game, int tap = 0) {
    Input::BeginFrame();
    if (tap != 0) Input::InjectTap({Input::ScreenSize().x * (tap > 0 ? 0.75f : 0.25f), Input::ScreenSize().y * 0.5f});
    game.world->Tick(1.0 / 60);
}

// A block that moves by itself keeps its body awake by right.
bool MovesByItself(const Game::BlockController& b) {
    return b.IsMoving() && (b.useMove || b.useRotation || b.usePivotRotation);
}

// The awake simulated bodies that have no motion of their own to run, by
// object name: what should be asleep.
std::vector<std::string> AwakeWithoutMotion(LevelFixtures::Game& game) {
    std::vector<std::string> names;
    b2World& b2 = game.world->System<Engine::PhysicsWorld>().Box2D();
    for (b2Body* b = b2.GetBodyList(); b; b = b->GetNext()) {
        if (!b->IsAwake() || !b->IsEnabled() || b->GetType() == b2_staticBody) continue;
        uintptr_t owner = b->GetUserData().pointer;
        if (owner & 1u) continue; // a collider's own static body
        auto* rb = reinterpret_cast<Engine::Rigidbody2D*>(owner);
        auto* block = rb ? rb->gameObject().GetComponent<Game::BlockController>() : nullptr;
        if (block && MovesByItself(*block)) continue;
        names.push_back(rb ? rb->gameObject().name : "?");
    }
    return names;
}

std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (auto& n : v) s += (s.empty() ? "" : ", ") + n;
    return s;
}

Game::PlayerController* Ball() {
    auto* level = Data::GameManager::Instance()->currentLevel.Get();
    return level ? level->PlayerAs<Game::PlayerController>() : nullptr;
}

// The old Level 12 (uid lm-012, now in the last chapter) played from its script for its first seven jumps (three blocks lit,
// the ball landing on several), then left alone: the ball rests on a block.
TEST(SleepTest, FirstChapterExamBlocksSleepOnceTheBallRests) {
    Testing::TempGameData data("sleep");
    LevelFixtures::Game game;
    const auto plan = LevelFixtures::ShippedLevelByUid("lm-012");
    ASSERT_TRUE(game.Start(plan));
    std::string error;
    auto script = TapScript::Parse(ReadFile(std::filesystem::path(LUMORA_TEST_DIR) / "taps" / (plan.name + ".taps")), error);
    ASSERT_TRUE(script) << error;
    const long long lastTap = 159;
    Game::GameLevel* level = Data::GameManager::Instance()->currentLevel.Get();
    ASSERT_NE(level, nullptr);
    long long frame = 0;
    auto play = [&](long long scriptFrame) {
        int tap = 0;
        for (const Tap& t : script->At(scriptFrame)) tap = t.right ? 1 : -1;
        Frame(game, tap);
        ++frame;
    };
    while (frame <= lastTap) play(frame);
    Game::PlayerController* ball = Ball();
    ASSERT_NE(ball, nullptr);
    while (frame < 300 && !ball->ParentBlock()) play(-1);
    ASSERT_NE(ball->ParentBlock(), nullptr) << "the ball should come to rest on a block after its last jump";
    ASSERT_GE(level->LitBlockCount(), 2);
    for (int i = 0; i < 180; ++i) play(-1);
    EXPECT_EQ(Join(AwakeWithoutMotion(game)), "") << "awake three seconds after the ball came to rest";
    // Each still block sits where the level put it, or where it settled
    // pressed against a neighbour.
    for (auto& h : level->blocks) {
        Game::BlockController* b = h.Get();
        if (b && !MovesByItself(*b)) {
            EXPECT_LT(Engine::Vec2::Distance(b->gameObject().Position(), b->RestPosition()), 0.02f) << b->gameObject().name;
        }
    }

    // The script's next two jumps, later than it had them, from the same
    // resting ball: the landing wakes the block landed on, and once the ball
    // rests again everything sleeps again.
    const long long nextTap = 254, lastOfPair = 302;
    const long long late = frame - nextTap;
    bool woke = false;
    auto anyBlockAwake = [&] {
        for (auto& h : level->blocks)
            if (Game::BlockController* b = h.Get(); b && b->rb2d() && b->rb2d()->IsAwake()) return true;
        return false;
    };
    while (frame - late <= lastOfPair) {
        play(frame - late);
        woke |= anyBlockAwake();
    }
    for (int i = 0; i < 300 && !ball->ParentBlock(); ++i) {
        play(-1);
        woke |= anyBlockAwake();
    }
    ASSERT_NE(ball->ParentBlock(), nullptr) << "the ball should land on a block after the next jumps";
    for (int i = 0; i < 180; ++i) {
        play(-1);
        woke |= anyBlockAwake();
    }
    EXPECT_TRUE(woke) << "the landing woke no block";
    EXPECT_EQ(Join(AwakeWithoutMotion(game)), "") << "awake three seconds after the next landing";
}

// A generated level: the ball lands on the first block, pushes it and rests.
TEST(SleepTest, GeneratedLevelBlocksSleepOnceTheBallRests) {
    Testing::TempGameData data("sleep");
    LevelFixtures::Game game;
    ASSERT_TRUE(game.Start(LevelFixtures::Plan(50)));
    for (int i = 0; i < 10; ++i) Frame(game); // taps in the first moments are not the player's
    Frame(game, 1);                            // the first tap starts the level
    for (int i = 0; i < 240; ++i) Frame(game);
    Game::PlayerController* ball = Ball();
    ASSERT_NE(ball, nullptr);
    ASSERT_NE(ball->ParentBlock(), nullptr) << "the ball should rest on a block";
    EXPECT_EQ(Join(AwakeWithoutMotion(game)), "") << "awake four seconds after the ball came to rest";
}

} // namespace
} // namespace Lumora
