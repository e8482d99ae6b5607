// The camera framing on a real level: what the whole-level view holds, the focus
// on the ball and its nearest unlit block, temporary targets, screen shapes and
// the start pose.
#include "support/LevelWorld.h"
#include "engine/physics/Collider2D.h"
#include "game/level/CollectibleController.h"
#include "game/level/Wall.h"

namespace Lumora::LevelTests {
namespace {

using Game::PlayerController;

void ExpectRect(const Rect& got, const Rect& want, float tol = 1e-3f) {
    EXPECT_NEAR(got.min.x, want.min.x, tol);
    EXPECT_NEAR(got.min.y, want.min.y, tol);
    EXPECT_NEAR(got.max.x, want.max.x, tol);
    EXPECT_NEAR(got.max.y, want.max.y, tol);
}

class CameraFixture : public LevelWorld {
protected:
    // The framing sums below assume no margin around the blocks, whatever the
    // shipped settings choose.
    // Likewise no margin around what play must keep in view, and no HUD.
    void SetUp() override {
        LevelWorld::SetUp();
        _saved = Data::GameSettings::CameraFocus();
        Data::GameSettings::CameraFocus().blockZoomBorder = 0;
        Data::GameSettings::CameraFocus().framingMargin = 0;
        CameraFocus::hudInsets = {};
    }
    void TearDown() override {
        Data::GameSettings::CameraFocus() = _saved;
        CameraFocus::hudInsets = {};
        LevelWorld::TearDown();
    }
    Data::GameSettings::CameraFocusSettings _saved;
    // Steps the framing by hand, as many frames as `seconds` of real time take.
    void StepFor(CameraFocus& focus, float seconds, float dt = 1.f / 60.f) {
        int n = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < n; ++i) focus.Step(dt);
    }
    Camera& Cam() { return *Camera::Main(); }
    static constexpr Rect kBall{{-0.5f, 1.5f}, {0.5f, 2.5f}}; // radius 0.5 at (0, 2)
};

// Ball at (0, 2), a near block at (8, 0) and a far one at (20, 0), a wall to the left.
GameLevelData ThreeThings() {
    GameLevelData data;
    data.player = {0, 2};
    data.blockData = {Box({8, 0}, {2, 1}, 0, "Near"), Box({20, 0}, {2, 1}, 1, "Far")};
    data.wallData = {WallAt({-10, -2}, {3, 1})};
    return data;
}

TEST_F(CameraFixture, InitJumpsToTheWholeLevelAtOnce) {
    GameLevel* level = Build(ThreeThings());
    ASSERT_TRUE(level && level->player && level->player->camFocus);
    auto& focus = static_cast<CameraFocus&>(*level->player->camFocus);
    // x from the wall's left edge (-11.5) to the far block's right (21); y from the
    // wall's bottom (-2.5) to the ball's top plus its margin of 1 (3.5).
    ExpectRect(focus.FullLevelRect(), {{-11.5f, -2.5f}, {21, 3.5f}});
    EXPECT_NEAR(Cam().Position().x, 4.75f, 1e-3f);
    EXPECT_NEAR(Cam().Position().y, 0.5f, 1e-3f);
    EXPECT_NEAR(Cam().orthographicSize, 1920.f / 1080.f * 16.25f, 1e-3f);
    EXPECT_FLOAT_EQ(Cam().gameObject().Z(), Data::GameSettings::CameraFocus().zPosition);
    EXPECT_EQ(focus.currentOrthoSize, focus.wantedOrthoSize);
}

struct ScreenCase {
    const char* name;
    Vec2 pixels;
    float wantSize;
    friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }
};

class InitOnScreens : public CameraFixture, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(InitOnScreens, UsesTheCamerasAspect) {
    Cam().SetPixelSize(GetParam().pixels);
    GameLevel* level = Build(ThreeThings());
    ASSERT_TRUE(level && level->player);
    // The whole level is 32.5 wide and 6 high.
    EXPECT_NEAR(Cam().orthographicSize, GetParam().wantSize, 1e-3f);
    Rect view = Cam().ViewRect();
    EXPECT_LE(view.min.x, -11.5f + 1e-3f);
    EXPECT_GE(view.max.x, 21.f - 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Screens, InitOnScreens,
                         ::testing::Values(ScreenCase{"Portrait", {1080, 1920}, 1920.f / 1080.f * 16.25f},
                                           ScreenCase{"Landscape", {1920, 1080}, 10.f},
                                           ScreenCase{"Square", {1200, 1200}, 16.25f},
                                           ScreenCase{"UltraWideLandscape", {3200, 1000}, 10.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraFixture, WholeLevelLeavesOutADeadBallAndMovingLitBlocks) {
    GameLevelData data;
    data.player = {-30, 0};
    BlockData mover = Box({30, 0}, {2, 1}, 0, "Mover");
    mover.useMove = true;
    mover.direction = {0, 0};
    data.blockData = {Box({0, 0}, {2, 1}, 0, "Still"), mover};
    GameLevel* level = Build(data);
    ASSERT_TRUE(level && level->player);
    auto& focus = static_cast<CameraFocus&>(*level->player->camFocus);
    BlockController& still = *level->blocks[0];
    BlockController& moving = *level->blocks[1];
    Rect ball = CameraFocus::Expand(level->player->worldRect(), Data::GameSettings::CameraFocus().playerZoomBorder);

    // An unlit moving block counts.
    focus.UpdateBlockLists();
    ExpectRect(focus.FullLevelRect(), CameraFocus::Include(ball, CameraFocus::Include(still.worldRect(), moving.worldRect())));

    // A lit moving block does not; a lit still one does.
    moving.Collide(false);
    still.Collide(false);
    focus.UpdateBlockLists();
    ExpectRect(focus.FullLevelRect(), CameraFocus::Include(ball, still.worldRect()));

    // A dead ball is out.
    level->player->ChangeState(PlayerController::State::Fail);
    focus.UpdateBlockLists();
    ExpectRect(focus.FullLevelRect(), still.worldRect());
}

TEST_F(CameraFixture, WholeLevelHoldsTheStarsStillToCollect) {
    GameLevelData data = ThreeThings();
    data.starData = {{0, 14}};
    GameLevel* level = Build(data);
    ASSERT_TRUE(level && level->player);
    auto& focus = static_cast<CameraFocus&>(*level->player->camFocus);
    ASSERT_EQ(level->GetSpawnedStars().size(), 1u);
    Rect star = level->GetSpawnedStars()[0]->worldRect();
    EXPECT_GT(star.max.y, 14.f);
    EXPECT_NEAR(focus.FullLevelRect().max.y, star.max.y, 1e-3f);
    Destroy(&level->GetSpawnedStars()[0]->gameObject()); // collected
    EXPECT_NEAR(focus.FullLevelRect().max.y, 3.5f, 1e-3f);
}

TEST_F(CameraFixture, PlayFramesTheBallWithTheNearestUnlitBlock) {
    GameLevel* level = Build(ThreeThings());
    auto& focus = static_cast<CameraFocus&>(*level->player->camFocus);
    focus.zoomOut = false;
    StepFor(focus, 5.f); // long enough for the per-frame easing to settle
    EXPECT_EQ(focus.fullZoom, 0.f);
    EXPECT_FLOAT_EQ(focus.zoomDirection, -1.f);
    ASSERT_EQ(focus.targets.size(), 1u);
    EXPECT_EQ(focus.targets[0].target->gameObject().name, "Near");
    // Ball with its margin of 5: (-5.5, -3.5)-(5.5, 7.5); the near block: (7, -0.5)-(9, 0.5).
    ExpectRect(focus.BlendedRect(), {{-5.5f, -3.5f}, {9, 7.5f}});
    EXPECT_NEAR(focus.wantedPosition.x, 1.75f, 1e-3f);
    EXPECT_NEAR(focus.wantedPosition.y, 2.f, 1e-3f);
    EXPECT_NEAR(focus.wantedOrthoSize, 1920.f / 1080.f * 7.25f, 1e-3f);
    EXPECT_NEAR(Cam().Position().x, 1.75f, 0.01f);
    EXPECT_NEAR(Cam().orthographicSize, 1920.f / 1080.f * 7.25f, 0.01f);
}

bool Inside(const Rect& inner, const Rect& outer, float tol = 1e-3f) {
    return inner.min.x >= outer.min.x - tol && inner.min.y >= outer.min.y - tol && inner.max.x <= outer.max.x + tol &&
           inner.max.y <= outer.max.y + tol;
}

// The eased view lags a new nearest block by seconds; play must not: the block
// is in view (with its margin) on the very frame it becomes the nearest.
TEST_F(CameraFixture, ANewNearestBlockIsInViewAtOnceWhileTheFocusBlendsOver) {
    Data::GameSettings::CameraFocus().framingMargin = 1;
    GameLevel* level = Build(ThreeThings());
    auto& focus = static_cast<CameraFocus&>(*level->player->camFocus);
    focus.zoomOut = false;
    StepFor(focus, 3.f);
    Rect far = level->blocks[1]->worldRect();
    ASSERT_FALSE(Inside(far, focus.FreeViewRect()));
    level->player->gameObject().SetPosition({16, 2});
    focus.Step(1.f / 60.f);
    ASSERT_EQ(focus.NearestUnlitBlock()->gameObject().name, "Far");
    EXPECT_TRUE(Inside(CameraFocus::Expand(far, 1), focus.FreeViewRect()));
    EXPECT_TRUE(Inside(level->player->worldRect(), focus.FreeViewRect()));
    // The blend itself still takes its time: the wanted view is not yet the new focus.
    EXPECT_GT(focus.targets.size(), 1u);
}

// The HUD's bands are not part of the view: the framing fits what it shows
// into what is left, both for the whole level and in play.
TEST_F(CameraFixture, TheFramingKeepsClearOfTheHudBands) {
    Cam().SetPixelSize({1080, 1920});
    CameraFocus::hudInsets = {0, 0, 480, 240};
    GameLevel* level = Build(ThreeThings());
    auto& focus = static_cast<CameraFocus&>(*level->player->camFocus);
    Rect area = CameraFocus::FreeArea();
    EXPECT_NEAR(area.min.y, 0.25f, 1e-4f);
    EXPECT_NEAR(area.max.y, 0.875f, 1e-4f);
    Rect whole = focus.FullLevelRect();
    Rect free = focus.FreeViewRect();
    EXPECT_TRUE(Inside(whole, free));
    // Nothing of the level reaches into the top band or the bottom one.
    Rect view = Cam().ViewRect();
    float unitsPerPixel = view.Height() / 1920.f;
    EXPECT_LE(whole.max.y, view.max.y - 240 * unitsPerPixel + 1e-3f);
    EXPECT_GE(whole.min.y, view.min.y + 480 * unitsPerPixel - 1e-3f);
    focus.zoomOut = false;
    StepFor(focus, 5.f);
    EXPECT_TRUE(Inside(level->blocks[0]->worldRect(), focus.FreeViewRect()));
    EXPECT_TRUE(Inside(level->player->worldRect(), focus.FreeViewRect()));
}

TEST_F(CameraFixture, InsetsThatLeaveTooLittleScreenAreIgnored) {
    CameraFocus::hudInsets = {0, 0, 1000, 800};
    Rect area = CameraFocus::FreeArea();
    EXPECT_EQ(area.min, Vec2(0, 0));
    EXPECT_EQ(area.max, Vec2(1, 1));
}

// A level that fits at about the focus size stays whole on screen in play; a
// larger one is framed on the ball.
struct FitCase {
    const char* name;
    float limit;
    bool whole;
    friend void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }
};

class WholeLevelInPlay : public CameraFixture, public ::testing::WithParamInterface<FitCase> {};

TEST_P(WholeLevelInPlay, IsShownWhenItFitsUnderTheLimit) {
    GameLevelData data;
    data.player = {0, 2};
    data.blockData = {Box({3, 0}, {2, 1}, 0, "Near"), Box({-14, 10}, {2, 1}, 1, "Other")};
    Data::GameSettings::CameraFocus().wholeLevelOrthoSize = GetParam().limit;
    GameLevel* level = Build(data);
    auto& focus = static_cast<CameraFocus&>(*level->player->camFocus);
    focus.zoomOut = false;
    StepFor(focus, 5.f);
    EXPECT_EQ(Inside(focus.FullLevelRect(), focus.FreeViewRect()), GetParam().whole);
}

INSTANTIATE_TEST_SUITE_P(Limits, WholeLevelInPlay,
                         ::testing::Values(FitCase{"Fits", 40, true}, FitCase{"TooLarge", 10, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraFixture, ANewNearestBlockBlendsInOverTheBlendTime) {
    GameLevel* level = Build(ThreeThings());
    auto& focus = static_cast<CameraFocus&>(*level->player->camFocus);
    focus.zoomOut = false;
    StepFor(focus, 3.f);
    level->player->gameObject().SetPosition({19, 2});
    focus.Step(1.f / 60.f);
    ASSERT_EQ(focus.targets.size(), 2u);
    EXPECT_EQ(focus.targets[1].target->gameObject().name, "Far");
    // The same block is never appended twice in a row.
    StepFor(focus, 0.5f);
    EXPECT_EQ(focus.targets.size(), 2u);
    // Half-way the view lies between both framings.
    float blend = Data::GameSettings::CameraFocus().blendTime;
    StepFor(focus, blend / 2 - 0.5f);
    Rect mid = focus.BlendedRect();
    EXPECT_GT(mid.Center().x, focus.targets[0].rect.Center().x + 0.5f);
    EXPECT_LT(mid.Center().x, focus.targets[1].rect.Center().x - 0.5f);
    // Once blended in, the old target is dropped.
    StepFor(focus, blend / 2 + 0.1f);
    ASSERT_EQ(focus.targets.size(), 1u);
    EXPECT_EQ(focus.targets[0].target->gameObject().name, "Far");
}

TEST_F(CameraFixture, WithEveryBlockLitTheLastTargetKeepsFramingUntilItsBlockGoes) {
    GameLevelData data;
    data.player = {0, 2};
    data.blockData = {Box({8, 0}, {2, 1}, 0, "Only")};
    GameLevel* level = Build(data);
    auto& focus = static_cast<CameraFocus&>(*level->player->camFocus);
    focus.zoomOut = false;
    StepFor(focus, 2.f);
    level->blocks[0]->Collide(false);
    StepFor(focus, 1.f);
    ASSERT_EQ(focus.targets.size(), 1u);
    EXPECT_TRUE(focus.unlitBlocks.empty());
    ExpectRect(focus.BlendedRect(), {{-5.5f, -3.5f}, {9, 7.5f}});

    Destroy(&level->blocks[0]->gameObject());
    focus.Step(1.f / 60.f);
    EXPECT_TRUE(focus.targets.empty());
    ExpectRect(focus.BlendedRect(), focus.FullLevelRect());
}

TEST_F(CameraFixture, ATemporaryTargetEntersAtOnceFadesOutAndExpires) {
    GameLevel* level = Build(ThreeThings());
    auto& focus = static_cast<CameraFocus&>(*level->player->camFocus);
    focus.zoomOut = false;
    StepFor(focus, 2.f);
    BlockController& far = *level->blocks[1];
    Rect farRect = CameraFocus::Expand(far.col->Bounds(), Data::GameSettings::CameraFocus().blockExplodePartsBorder);
    Rect without = focus.BlendedRect();
    ASSERT_LT(without.max.x, farRect.max.x);

    focus.AddTempTarget(*far.col, 3.f);
    EXPECT_NEAR(focus.BlendedRect().max.x, farRect.max.x, 1e-3f); // in view at once
    StepFor(focus, 2.f);
    EXPECT_NEAR(focus.BlendedRect().max.x, farRect.max.x, 1e-3f);
    StepFor(focus, 0.75f); // 0.25 s left of a 0.5 s fade: about half-way
    float fading = focus.BlendedRect().max.x;
    EXPECT_GT(fading, without.max.x + 1);
    EXPECT_LT(fading, farRect.max.x - 1);
    StepFor(focus, 0.3f);
    EXPECT_TRUE(focus.tempTargets.empty());
    EXPECT_NEAR(focus.BlendedRect().max.x, without.max.x, 1e-3f);
}

TEST_F(CameraFixture, TheSameColliderAddedTwiceGivesTwoIndependentTargets) {
    GameLevel* level = Build(ThreeThings());
    auto& focus = static_cast<CameraFocus&>(*level->player->camFocus);
    auto& col = *level->blocks[1]->col;
    focus.AddTempTarget(col, 3.f);
    StepFor(focus, 1.f);
    focus.AddTempTarget(col, 3.f);
    ASSERT_EQ(focus.tempTargets.size(), 2u);
    StepFor(focus, 2.1f);
    ASSERT_EQ(focus.tempTargets.size(), 1u);
    EXPECT_NEAR(focus.tempTargets[0].time, 0.9f, 0.02f);
    StepFor(focus, 1.f);
    EXPECT_TRUE(focus.tempTargets.empty());
}

TEST_F(CameraFixture, ATemporaryTargetWhoseColliderIsGoneIsDropped) {
    GameLevel* level = Build(ThreeThings());
    auto& focus = static_cast<CameraFocus&>(*level->player->camFocus);
    focus.AddTempTarget(*level->blocks[1]->col, 3.f);
    Destroy(&level->blocks[1]->gameObject());
    focus.Step(1.f / 60.f);
    EXPECT_TRUE(focus.tempTargets.empty());
}

TEST_F(CameraFixture, TheCameraMovesInRealTimeWhileTheGameIsFrozen) {
    GameLevel* level = Build(ThreeThings());
    auto& focus = static_cast<CameraFocus&>(*level->player->camFocus);
    float wholeSize = Cam().orthographicSize;
    world.SetTimeScale(0);
    focus.zoomOut = false;
    RunFor(1.2f);
    EXPECT_EQ(focus.fullZoom, 0.f);
    EXPECT_LT(Cam().orthographicSize, wholeSize - 1);
    // Back out to the whole level within about a second, still frozen.
    focus.zoomOut = true;
    RunFor(1.2f);
    EXPECT_EQ(focus.fullZoom, 1.f);
    RunFor(3.f);
    EXPECT_NEAR(Cam().orthographicSize, wholeSize, 0.05f);
}

TEST_F(CameraFixture, ZoomDirectionSwingsWithinATenthOfASecond) {
    GameLevel* level = Build(ThreeThings());
    auto& focus = static_cast<CameraFocus&>(*level->player->camFocus);
    focus.zoomOut = false;
    focus.Step(0.05f);
    EXPECT_FLOAT_EQ(focus.zoomDirection, 0.f);
    focus.Step(0.05f);
    EXPECT_FLOAT_EQ(focus.zoomDirection, -1.f);
    focus.Step(0.5f); // never past its ends
    EXPECT_FLOAT_EQ(focus.zoomDirection, -1.f);
}

TEST_F(CameraFixture, WithoutALevelTheCameraHoldsItsStartPose) {
    Cam().gameObject().SetPosition({3, 4});
    Cam().orthographicSize = 7;
    GameObject& go = world.CreateObject("focus");
    CameraFocus& focus = go.AddComponent<CameraFocus>();
    EXPECT_EQ(CameraFocus::camStartPosition.xy(), (Vec2{3, 4}));
    Cam().gameObject().SetPosition({50, 50});
    Cam().orthographicSize = 30;
    focus.Step(1.f / 60.f);
    EXPECT_EQ(Cam().Position(), (Vec2{3, 4}));
    EXPECT_EQ(Cam().orthographicSize, 7.f);
}

TEST_F(CameraFixture, LeavingTheLevelPutsTheCameraBackToItsStartPose) {
    Cam().gameObject().SetPosition({1, -2});
    Cam().orthographicSize = 12;
    GameLevel* level = Build(ThreeThings());
    Frames(10);
    EXPECT_NE(Cam().Position(), (Vec2{1, -2}));
    Destroy(&level->gameObject());
    Frame();
    EXPECT_EQ(Cam().Position(), (Vec2{1, -2}));
    EXPECT_EQ(Cam().orthographicSize, 12.f);
}

TEST_F(CameraFixture, ListsAreSortedByDistanceFromTheBall) {
    GameLevelData data;
    data.player = {0, 2};
    data.blockData = {Box({20, 0}, {1, 1}, 0, "C"), Box({-4, 0}, {1, 1}, 0, "A"), Box({9, 0}, {1, 1}, 0, "B")};
    GameLevel* level = Build(data);
    auto& focus = static_cast<CameraFocus&>(*level->player->camFocus);
    focus.UpdateBlockLists();
    auto names = [](const std::vector<BlockController*>& v) {
        std::vector<std::string> out;
        for (auto* b : v) out.push_back(b->gameObject().name);
        return out;
    };
    EXPECT_EQ(names(focus.UnlitBlocks()), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(focus.LitBlocks().empty());
}

// The nearest unlit block comes from a grid kept from move reports; it must
// be what measuring every block gives (ties to the level's order), as the ball
// goes anywhere, blocks light and blocks are moved, pushed or destroyed.
TEST_F(CameraFixture, NearestUnlitBlockIsWhatMeasuringEveryBlockGives) {
    GameLevelData data;
    data.player = {0, 40};
    // A ragged grid with holes and twins at equal distances from the middle.
    for (int i = 0; i < 60; ++i) {
        float x = static_cast<float>((i * 37) % 61) - 30, y = static_cast<float>((i * 17) % 23) * 3;
        data.blockData.push_back(Box({x, y}, {1, 1}, i % 3, "B" + std::to_string(i)));
    }
    // Two held by nothing, so code can move them for good.
    data.blockData[1].isKinematic = data.blockData[2].isKinematic = true;
    data.blockData.push_back(Box({-100, 0}, {1, 1}, 0, "FarLeft"));
    data.blockData.push_back(Box({100, 0}, {1, 1}, 0, "FarRight"));
    GameLevel* level = Build(data);
    ASSERT_TRUE(level && level->player);
    auto& focus = static_cast<CameraFocus&>(*level->player->camFocus);
    GameObject& ball = level->player->gameObject();
    auto bruteForce = [&]() -> BlockController* {
        BlockController* best = nullptr;
        float bestD = 0;
        for (auto& h : level->blocks) {
            BlockController* b = h.Get();
            if (!b || b->IsLit()) continue;
            float d = Vec2::Distance(b->gameObject().Position(), ball.Position());
            if (!best || d < bestD) best = b, bestD = d;
        }
        return best;
    };
    auto check = [&](const char* when) {
        for (Vec2 at : {Vec2{0, 40}, Vec2{0, 30}, Vec2{-31, 0}, Vec2{12.5f, 33.3f}, Vec2{-250, 3}, Vec2{0, 0},
                        Vec2{100, 0}, Vec2{400, -400}, Vec2{7, 66}, Vec2{55, 56}, Vec2{-99, 6}}) {
            ball.SetPosition(at);
            focus.UpdateBlockLists();
            BlockController* want = bruteForce();
            ASSERT_EQ(focus.NearestUnlitBlock(), want)
                << when << ", ball at " << at.x << ", " << at.y << ": want "
                << (want ? want->gameObject().name : "none") << ", got "
                << (focus.NearestUnlitBlock() ? focus.NearestUnlitBlock()->gameObject().name : "none");
            std::vector<BlockController*> sorted = focus.UnlitBlocks();
            ASSERT_FALSE(want && sorted.empty());
            if (want) {
                EXPECT_EQ(sorted.front(), want) << when;
            }
        }
    };
    check("at the start");
    // Lighting takes blocks out of the unlit set.
    for (int i = 0; i < 62; i += 3) level->blocks[static_cast<size_t>(i)]->Collide(false);
    check("a third lit");
    // Blocks moved far: the physics reports the moves.
    ASSERT_FALSE(level->blocks[1]->IsLit() || level->blocks[2]->IsLit());
    ball.SetPosition({400, 400}); // touching nothing on the way
    focus.UpdateBlockLists();
    const uint64_t version = level->BlocksVersion();
    level->blocks[1]->gameObject().SetPosition({-99, 5});
    level->blocks[2]->gameObject().SetPosition({55, 55});
    Frames(3);
    ASSERT_EQ(level->BlocksVersion(), version) << "only moves, no block lit: the grid is not rebuilt";
    check("moved");
    // A destroyed block is never the answer.
    BlockController* gone = bruteForce();
    Destroy(&gone->gameObject());
    Frame();
    check("one destroyed");
    for (auto& h : level->blocks)
        if (h) h->Collide(false);
    focus.UpdateBlockLists();
    EXPECT_EQ(focus.NearestUnlitBlock(), nullptr);
    EXPECT_TRUE(focus.UnlitBlocks().empty());
}

} // namespace
} // namespace Lumora::LevelTests
