// What the level world tells the camera layer: its phases (waiting for the first
// tap, following the ball, the end by a win or a death) and each lit block, at
// the moments they happen; the virtual-camera rig that hears them stays off;
// and the simple follower a scene may place.
#include "support/LevelWorld.h"
#include "game/camera/CameraFollow.h"
#include "game/camera/VirtualCameraController.h"
#include "game/level/LevelEvents.h"

namespace Lumora::LevelTests {
namespace {

using Game::LevelEvents;

// Records every announcement for the test's lifetime.
struct Announcements {
    std::vector<GameState> states;
    std::vector<std::string> litBlocks;
    std::vector<GameLevel*> started;
    int a, b, c;
    Announcements() {
        a = LevelEvents::gameStateChanged.Add([this](GameState s) { states.push_back(s); });
        b = LevelEvents::blockLit.Add([this](BlockController& blk) { litBlocks.push_back(blk.gameObject().name); });
        c = LevelEvents::levelStarting.Add([this](GameLevel& l) { started.push_back(&l); });
    }
    ~Announcements() {
        LevelEvents::gameStateChanged.Remove(a);
        LevelEvents::blockLit.Remove(b);
        LevelEvents::levelStarting.Remove(c);
    }
};

constexpr Vec2 kPlayField{540, 700};
using S = GameState;

TEST_F(LevelWorld, ALevelAnnouncesWaitingFollowingEachLitBlockAndTheEndOfAWin) {
    GameLevelData data;
    data.player = {0, 2};
    data.blockData = {Box({0, 0}, {3, 1}, 0, "Floor")};
    Announcements heard;
    GameLevel* level = Build(data);
    EXPECT_TRUE(heard.states.empty()) << "nothing before the level's first frame";
    Frame();
    EXPECT_EQ(heard.states, (std::vector<S>{S::WaitingInput}));
    ASSERT_EQ(heard.started.size(), 1u);
    EXPECT_EQ(heard.started[0], level);

    RunFor(0.2f);
    Tap(kPlayField);
    EXPECT_EQ(heard.states, (std::vector<S>{S::WaitingInput, S::FollowingPlayer}));
    RunFor(3.f); // the ball drops onto the floor, which lights
    EXPECT_EQ(heard.litBlocks, (std::vector<std::string>{"Floor"}));
    // Judging the win needs the game manager's current level; the win itself is
    // what announces the end.
    EXPECT_EQ(heard.states.size(), 2u);
    Game::WinConditionChecker::Win();
    EXPECT_EQ(heard.states, (std::vector<S>{S::WaitingInput, S::FollowingPlayer, S::EndLevel}));
}

TEST_F(LevelWorld, TheBallsDeathAnnouncesTheEndOnce) {
    GameLevelData data;
    data.player = {0, 2};
    data.blockData = {Box({30, 0}, {3, 1}, 0, "FarAway")}; // nothing under the ball
    Announcements heard;
    GameLevel* level = Build(data);
    Frame();
    RunFor(0.2f);
    Tap(kPlayField);
    RunFor(4.f);
    ASSERT_TRUE(level->player->PlayerDead());
    EXPECT_EQ(heard.states, (std::vector<S>{S::WaitingInput, S::FollowingPlayer, S::EndLevel}));
    EXPECT_TRUE(heard.litBlocks.empty());
}

TEST_F(LevelWorld, TheVirtualCameraRigHearsTheLevelButStaysOff) {
    VirtualCameraController* rig = VirtualCameraController::Instance();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(LevelEvents::gameStateChanged.Count(), 1u);
    rig->isInit = true;
    GameLevelData data;
    data.player = {0, 2};
    data.blockData = {Box({0, 0}, {3, 1})};
    Build(data);
    Frame();
    RunFor(0.2f);
    Tap(kPlayField);
    RunFor(3.f);
    // Off: nothing it heard changed it, and it asks for no size.
    EXPECT_TRUE(rig->isInit);
    EXPECT_EQ(VirtualCameraController::GetOrthoSize(), 0);
    Destroy(&rig->gameObject());
    Frame();
    EXPECT_EQ(LevelEvents::gameStateChanged.Count(), 0u) << "listeners leave with the rig";
}

// ---- the follower ----

class Follower : public LevelWorld {
protected:
    // Ball at (0, 2); unlit blocks at (6, 0) and (-10, 0); a lit one at (0, -4).
    GameLevel* BuildThree() {
        GameLevelData data;
        data.player = {0, 2};
        data.blockData = {Box({6, 0}, {1, 1}, 0, "Near"), Box({-10, 0}, {1, 1}, 0, "Far"),
                          Box({0, -4}, {1, 1}, 0, "Below")};
        GameLevel* level = Build(data);
        level->blocks[2]->Collide(false);
        return level;
    }
    CameraFollow& Place(Vec2 at) {
        GameObject& go = world.CreateObject("Follower");
        go.SetPosition(at);
        return go.AddComponent<CameraFollow>();
    }
};

TEST_F(Follower, StartsAtTheMiddleOfTheBallAndTheNearestUnlitBlockThenEasesOnePercentAFrame) {
    GameLevel* level = BuildThree();
    CameraFollow& f = Place({100, 100});
    EXPECT_EQ(f.target.Get(), &level->player->gameObject());
    Frame();
    ASSERT_TRUE(f.nextBlock);
    EXPECT_EQ(f.nextBlock->gameObject().name, "Near");
    EXPECT_TRUE(log.Contains("2 unlit blocks"));
    // Before the first frame it jumps to the centre; the LateUpdate of that frame
    // blends towards the same point, where the ball still is.
    Vec2 want = Rect{{0, 0}, {6, 2}}.Center();
    EXPECT_NEAR(f.gameObject().Position().x, want.x, 1e-3f);
    EXPECT_NEAR(f.gameObject().Position().y, want.y, 1e-3f);

    // Moved away by hand, it comes back 1 % of the way per frame.
    f.gameObject().SetPosition(want + Vec2{10, 0});
    world.SetTimeScale(0); // keep the ball where it is
    Frame();
    EXPECT_NEAR(f.gameObject().Position().x, want.x + 9.9f, 1e-3f);
    world.SetTimeScale(1);
    EXPECT_EQ(CameraFollow::Instance(), &f);
}

TEST_F(Follower, TouchingALitBlockPullsItIntoTheRectangle) {
    GameLevel* level = BuildThree();
    CameraFollow& f = Place({0, 0});
    Frame();
    BlockController& below = *level->blocks[2];
    f.PlayerTouched(below);
    EXPECT_EQ(f.lastTouched.Get(), &below);
    Rect r = f.FollowRect();
    Vec2 ball = level->player->gameObject().Position();
    EXPECT_NEAR(r.min.y, -4, 1e-4f);
    EXPECT_NEAR(r.max.x, 6, 1e-4f);
    EXPECT_NEAR(r.max.y, ball.y, 1e-4f);

    // An unlit block touched is not remembered.
    f.PlayerTouched(*level->blocks[1]);
    EXPECT_EQ(f.lastTouched.Get(), &below);
}

} // namespace
} // namespace Lumora::LevelTests
