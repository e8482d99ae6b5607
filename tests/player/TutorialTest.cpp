// The double-jump lesson: a block can ask for it; past the top of the jump off
// that block the game freezes with a hint until the next tap.
#include "PlayerTestSupport.h"
#include "game/shared/GameSettings.h"

namespace Lumora::PlayerTests {
namespace {

using Data::GameSettings;

class TutorialTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        savedText = GameSettings::InGame().tutorialDoubleJumpText;
        GameSettings::InGame().tutorialDoubleJumpText = "Tap again in the air!";
    }
    void TearDown() override {
        GameSettings::InGame().tutorialDoubleJumpText = savedText;
        PlayerTest::TearDown();
    }

    // The ball standing on a block that teaches the double jump.
    PlayerController& StandOnLessonBlock() {
        Game::BlockData lesson;
        lesson.tutorialEffect = Game::TutorialEffect::DoubleJump;
        MakeBlock({0, -2}, {40, 1}, true, nullptr, lesson);
        PlayerController& p = SpawnBall({0, 0});
        EXPECT_TRUE(LandWithin(120));
        EXPECT_EQ(p.PendingTutorialEffect(), Game::TutorialEffect::DoubleJump);
        return p;
    }
    std::string savedText;
};

TEST_F(TutorialTest, PastTheTopOfTheJumpTheGameWaitsForTheNextTap) {
    PlayerController& p = StandOnLessonBlock();
    Tap(true);
    Frame();
    int frames = 0;
    while (world->timeScale() > 0 && frames++ < 120) {
        EXPECT_FALSE(p.TutorialTextShown());
        Frame();
    }
    ASSERT_EQ(world->timeScale(), 0.f);
    EXPECT_LE(BallVelocity().y, 0.f) << "the pause comes only once the ball starts to fall";
    ASSERT_TRUE(p.TutorialTextShown());
    EXPECT_EQ(p.PendingTutorialEffect(), Game::TutorialEffect::None);

    // Frozen, and the hint sits beside the ball.
    Vec2 at = BallPos();
    Frames(30);
    EXPECT_EQ(BallPos(), at);
    Sounds();

    Tap(true);
    EXPECT_EQ(world->timeScale(), 1.f);
    EXPECT_FALSE(p.TutorialTextShown());
    EXPECT_TRUE(log->Contains(">>>_tutorialText> Tap again in the air!"));
    Frame();
    EXPECT_EQ(Sounds(), std::vector<std::string>{"JumpTwice"});
    EXPECT_NEAR(BallVelocity().y, 18.f + GravityStep(), 1e-3f);

    // The lesson is given once.
    Frames(60);
    EXPECT_EQ(world->timeScale(), 1.f);
}

TEST_F(TutorialTest, TheHintIsPlacedAtItsOffsetFromTheBall) {
    PlayerController& p = StandOnLessonBlock();
    // A view wide enough that the hint need not move in.
    Camera::Main()->SetPixelSize({1000, 1000});
    Camera::Main()->orthographicSize = 40;
    Tap(true);
    for (int i = 0; i < 120 && world->timeScale() > 0; ++i) Frame();
    ASSERT_TRUE(p.TutorialTextShown());
    auto hints = world->FindObjectsOfType<TutorialText>();
    ASSERT_EQ(hints.size(), 1u);
    // Placed in the step that froze the game, whose own motion still followed.
    Vec2 expected = BallPos() - BallVelocity() * static_cast<float>(kFrame) +
                    GameSettings::InGame().tutorialDoubleJumpTextOffset;
    EXPECT_NEAR(hints[0]->gameObject().Position().x, expected.x, 0.02f);
    EXPECT_NEAR(hints[0]->gameObject().Position().y, expected.y, 0.02f);
    ASSERT_TRUE(hints[0]->tutorialText);
    EXPECT_EQ(hints[0]->tutorialText->text, "Tap again in the air!");
}

TEST_F(TutorialTest, ADoubleJumpBeforeTheTopDropsTheLesson) {
    PlayerController& p = StandOnLessonBlock();
    Tap(true);
    Frame();
    Tap(true);
    Frame();
    ASSERT_EQ(p.JumpsRemaining(), 0);
    Frame();
    EXPECT_EQ(p.PendingTutorialEffect(), Game::TutorialEffect::None);
    // All the way down to the block, no pause.
    for (int i = 0; i < 150 && !p.gameObject().Parent(); ++i) {
        Frame();
        ASSERT_EQ(world->timeScale(), 1.f) << "frame " << i;
    }
    EXPECT_FALSE(p.TutorialTextShown());
    // Landing on the lesson block again arms the lesson again.
    ASSERT_TRUE(p.gameObject().Parent());
    EXPECT_EQ(p.PendingTutorialEffect(), Game::TutorialEffect::DoubleJump);
}

} // namespace
} // namespace Lumora::PlayerTests
