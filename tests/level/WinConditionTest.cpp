// The win test over a level's blocks and burst parts, and the win's timing.
#include "support/LevelWorld.h"

#include "engine/render/Camera.h"
#include "game/camera/CameraFocus.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerTemplates.h"

namespace Lumora::LevelTests {
namespace {

using Game::PlayerController;

// Counts how often the level-end popup is shown.
class ShowCounter : public Component {
public:
    // Starts at zero because the popup is already inactive when this component is added, so the
    // first count comes from the win sequence activating it.
    int shown = 0;
    void OnEnable() override { ++shown; }
};

class WinCondition : public LevelWorld {
protected:
    void SetUp() override {
        // The base fixture goes first: the world and level record used below come from it. The
        // player template must also be registered before it is instantiated.
        LevelWorld::SetUp();
        Game::RegisterPlayerTemplates();
        RegisterCameraFocus();
        CameraFocus::EnsureMainCamera();
        auto* canvas = UI::CanvasController::Instance();
        ASSERT_NE(canvas, nullptr);
        GameObject& popup = world.CreateObject("GameEnded");
        popup.SetActive(false);
        counter = &popup.AddComponent<ShowCounter>();
        canvas->popups.push_back(&popup);
        // The callback captures this fixture, so the returned handle is kept and TearDown removes
        // the listener before the fixture is gone.
        litChanged = WinConditionChecker::OnLitChanged.Add([this] { ++litChanges; });

        // A ball that stays out of play, far from the blocks.
        player = Templates::Instantiate<PlayerController>(Game::kPlayerTemplatePath, {100, 100}, 0,
                                                          &RecordLevel()->gameObject());
        ASSERT_NE(player, nullptr);
        // Without simulation the ball neither falls nor touches a block, so blocks light only when
        // a test calls PlayerHit or Collide.
        if (auto* body = player->Body()) body->SetSimulated(false);
        // The win check depends on the state of the level's player, which the dead-ball test
        // changes through this same pointer.
        RecordLevel()->player = player;
    }
    void TearDown() override {
        WinConditionChecker::OnLitChanged.Remove(litChanged);
        LevelWorld::TearDown();
    }
    bool PopupShown() const { return counter->shown > 0; }

    ShowCounter* counter = nullptr;
    PlayerController* player = nullptr;
    // The listener's handle, not a count; the number of events received is in litChanges.
    int litChanged = 0;
    int litChanges = 0;
};

TEST_F(WinCondition, BlocksThatDoNotCountNeverHoldUpAWin) {
    BlockController* a = AddBlock(BoxRecord({0, 0}));
    BlockData optional = BoxRecord({5, 0});
    optional.mustBeListToWin = false;
    BlockController* b = AddBlock(optional);
    Frame();
    // The hit runs the win check itself: the results below are read with no further frame or
    // explicit check.
    a->PlayerHit();
    EXPECT_TRUE(WinConditionChecker::GameOver());
    EXPECT_FALSE(b->IsLit());
    EXPECT_TRUE(player->PlayerWon());
    EXPECT_TRUE(Data::GameDataBase::PlayerData().wonLastGame);
}

TEST_F(WinCondition, EveryRequiredBlockMustBeLit) {
    BlockController* a = AddBlock(BoxRecord({0, 0}));
    BlockController* b = AddBlock(BoxRecord({5, 0}));
    Frame();
    a->PlayerHit();
    EXPECT_FALSE(WinConditionChecker::GameOver());
    b->PlayerHit();
    EXPECT_TRUE(WinConditionChecker::GameOver());
}

TEST_F(WinCondition, AnEmptyLevelIsWonAtTheFirstCheck) {
    // With no blocks there is nothing unlit to hold up the win, but also no lighting to start a
    // check, so the test calls it directly.
    WinConditionChecker::CheckWinCondition();
    EXPECT_TRUE(WinConditionChecker::GameOver());
}

TEST_F(WinCondition, LitWhileTheBallIsDeadDoesNotWinUntilTheReviveChecks) {
    BlockController* a = AddBlock(BoxRecord({0, 0}));
    Frame();
    player->state = PlayerController::State::Fail;
    // The block does become lit, but in the Fail state this neither wins nor raises OnLitChanged.
    // The later check finds it lit and wins without another hit.
    a->Collide(true); // a moving block touched it
    EXPECT_TRUE(a->IsLit());
    EXPECT_FALSE(WinConditionChecker::GameOver());
    EXPECT_EQ(litChanges, 0) << "changes while dead are not counted";

    player->state = PlayerController::State::Normal;
    WinConditionChecker::CheckWinCondition(); // the revive entrance
    EXPECT_TRUE(WinConditionChecker::GameOver());
}

TEST_F(WinCondition, AfterAWinNothingMoreHappens) {
    BlockController* a = AddBlock(BoxRecord({0, 0}));
    BlockController* b = AddBlock(BoxRecord({5, 0}));
    Frame();
    a->PlayerHit();
    b->PlayerHit();
    ASSERT_TRUE(WinConditionChecker::GameOver());
    // Taken after the win, so the comparisons below measure only what the third block adds.
    int changes = litChanges;
    size_t vibrations = Vibrations();

    // A black hole and a relight after the win.
    BlockController* c = AddBlock(BoxRecord({9, 0}));
    Frame();
    c->Collide(true);
    EXPECT_EQ(litChanges, changes) << "no OnLitChanged after a win";
    // Four seconds is well past the two-second pause, so a second win sequence would have shown
    // its popup by now.
    RunGameTime(4);
    EXPECT_EQ(counter->shown, 1) << "one win sequence, one popup";
    EXPECT_EQ(Vibrations(), vibrations + 1) << "only the relight's tick";
}

TEST_F(WinCondition, PopupComesTwoSecondsOfGameTimeAfterTheLastBlock) {
    BlockController* a = AddBlock(BoxRecord({0, 0}));
    Frame();
    a->PlayerHit();
    ASSERT_TRUE(WinConditionChecker::GameOver());
    RunGameTime(1.9f);
    EXPECT_FALSE(PopupShown());

    // Frozen game time holds the pause.
    world.SetTimeScale(0);
    // Counted in frames because game time stands still at scale zero. The pause sees 1.9 s, then
    // nothing, then 0.15 s: 2.05 s in all, just past the two seconds.
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_FALSE(PopupShown());
    world.SetTimeScale(1);

    RunGameTime(0.15f);
    EXPECT_TRUE(PopupShown());
}

TEST_F(WinCondition, BurstPartsCountLikeBlocks) {
    BlockController* a = AddBlock(BoxRecord({0, 0}));
    BlockController* part = AddBlock(BoxRecord({5, 0}), false);
    part->SetIsExplosionPart();
    // Burst parts reach the win test through this list, and the part is still unlit when the
    // ordinary block is hit.
    RecordLevel()->AddExplodeParts(std::vector<BlockController*>{part});
    Frame();
    a->PlayerHit();
    EXPECT_FALSE(WinConditionChecker::GameOver()) << "an unlit part holds up the win";
    part->Collide(true);
    EXPECT_TRUE(WinConditionChecker::GameOver());
}

TEST_F(WinCondition, ARevivedLevelCanBeWonAgain) {
    BlockController* a = AddBlock(BoxRecord({0, 0}));
    Frame();
    a->PlayerHit();
    ASSERT_TRUE(WinConditionChecker::GameOver());
    // Revive takes the reached win back at once, with no frame in between.
    WinConditionChecker::Revive();
    EXPECT_FALSE(WinConditionChecker::GameOver());
    WinConditionChecker::Reset();
    EXPECT_FALSE(WinConditionChecker::GameOver());
}

TEST_F(WinCondition, EachBlockIsCountedOnce) {
    BlockController* a = AddBlock(BoxRecord({0, 0}));
    // Left unlit so that lighting the first block does not win the level, since a win would
    // silence further OnLitChanged events.
    AddBlock(BoxRecord({5, 0}));
    Frame();
    // A second registration must not add to the events: one PlayerHit gives two, and a block held
    // twice would give more.
    WinConditionChecker::Add(a); // again, as the level does for parts
    a->PlayerHit();
    EXPECT_EQ(litChanges, 2) << "two events of the one lighting, each counted once";
}

} // namespace
} // namespace Lumora::LevelTests
