// Lighting a block: points once, the spread through touching blocks, the black
// hole, the events the win checker counts, and what lighting plays.
#include "support/LevelWorld.h"

#include <limits>

#include "game/level/EffectorController.h"
#include "game/level/PlayerLitArea.h"
#include "game/shared/GameSettings.h"

namespace Lumora::LevelTests {
namespace {

using Game::BlackHoleController;

// The fixture adds nothing to LevelWorld, whose helpers build blocks from records, step frames and
// read back points, notes and vibrations. Tests light a block with PlayerHit for a landing or
// Collide for other contact, then compare those counters, the lit flag and the events raised.
// Contacts and motion need frames to pass before they can be checked.
class BlockLighting : public LevelWorld {};

TEST_F(BlockLighting, LandingLightsOnceWithPointsNoteVibrationAndBurst) {
    BlockController* b = AddBlock(BoxRecord({0, 0}));
    AddBlock(BoxRecord({10, 0})); // keeps the level unfinished
    Frame();
    // The counter is attached after the first frame and before the hit, so the two events expected
    // below can only come from the hit.
    LitEvents events(*b);

    b->PlayerHit();
    EXPECT_TRUE(b->IsLit());
    EXPECT_EQ(Points(), 30);
    EXPECT_EQ(Notes(), 1);
    EXPECT_EQ(Vibrations(), 1u);
    EXPECT_EQ(BurstsInUse(), 1u);
    EXPECT_EQ(events.count, 2) << "the flag and the lit refresh each raise the event";
    EXPECT_EQ(b->gameObject().layer, Layers::NameToLayer("SolidLit"));

    // A second landing on a lit block must leave every counter as it was, the event count
    // included.
    b->PlayerHit();
    EXPECT_EQ(Points(), 30) << "a block gives points once";
    EXPECT_EQ(Notes(), 1);
    EXPECT_EQ(Vibrations(), 1u);
    EXPECT_EQ(events.count, 2);
    EXPECT_TRUE(b->IsMoving());
}

// One way of lighting a block for the first time and the points it should pay. The lambdas capture
// nothing, which is what lets them convert to this plain function pointer.
struct FirstLightCase {
    const char* name;
    void (*light)(BlockController&);
    int points;
};

TEST_F(BlockLighting, PointsDependOnHowTheBlockWasFirstLit) {
    const FirstLightCase cases[] = {
        {"landing", [](BlockController& b) { b.PlayerHit(); }, 30},
        {"touch", [](BlockController& b) { b.Collide(true); }, 15},
        {"light area", [](BlockController& b) { b.Collide(false); }, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Blocks of earlier cases stay in the level, so the points are set back to zero or the
        // cases would add up.
        Data::GameDataBase::PlayerData().ingamePoints(0);
        // The pointer difference is the index of the case, which puts the blocks at y = 0, 20 and
        // 40, too far apart to touch and light one another.
        BlockController* b = AddBlock(BoxRecord({0, 20.f * (&c - cases)}));
        c.light(*b);
        EXPECT_EQ(Points(), c.points);
        b->PlayerHit(); // landing on it later
        // A landing pays 30 on an unlit block, but it must not raise the 15 already paid for a
        // touch.
        EXPECT_EQ(Points(), c.points) << "no second payment";
    }
}

TEST_F(BlockLighting, ExplosionPartsNeverGivePoints) {
    BlockController* part = AddBlock(BoxRecord({0, 0}));
    // The mark has to be set before the hit, since points are paid at the first lighting. The part
    // still lights up; it only pays nothing.
    part->SetIsExplosionPart();
    part->PlayerHit();
    EXPECT_TRUE(part->IsLit());
    EXPECT_EQ(Points(), 0);
}

TEST_F(BlockLighting, TouchingBlocksLightTogetherNeighboursFirst) {
    // Three boxes side by side, touching edge to edge.
    auto named = [](Vec2 p, const char* n) {
        BlockData r = BoxRecord(p);
        r.name = n;
        return r;
    };
    BlockController* a = AddBlock(named({0, 0}, "A"));
    BlockController* b = AddBlock(named({1, 0}, "B"));
    BlockController* c = AddBlock(named({2, 0}, "C"));
    AddBlock(BoxRecord({10, 0}));
    // Neighbours are known from physics contacts, so frames must pass before the hit. The asserts
    // below confirm the chain: A touches only B, while B touches both A and C.
    Frames(3);
    ASSERT_EQ(a->CollisionStayBlocks().size(), 1u);
    ASSERT_EQ(b->CollisionStayBlocks().size(), 2u);

    std::vector<std::string> order;
    // blk is captured by value because the loop variable changes each turn, order by reference so
    // that all three blocks write to one list. Each block appears twice in it, once for its flag
    // and once for its refresh. C has no unlit neighbour left to pass the light to, so it
    // refreshes first, then B, then A.
    for (auto* blk : {a, b, c}) blk->OnLitStateChanged.Add([&order, blk] { order.push_back(blk->gameObject().name); });

    // Only A is landed on and pays 30; B and C are lit through contact and pay 15 each, 60 in all.
    a->PlayerHit();
    EXPECT_TRUE(b->IsLit());
    EXPECT_TRUE(c->IsLit());
    EXPECT_EQ(Points(), 30 + 15 + 15);
    EXPECT_EQ(Notes(), 3);
    // A's flag goes first; the whole cluster lights before A finishes.
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C", "C", "B", "A"}));
}

TEST_F(BlockLighting, ContactWithALitBlockLightsTheOther) {
    BlockController* lit = AddBlock(BoxRecord({0, 0}));
    BlockController* other = AddBlock(BoxRecord({5, 0}));
    other->isKinematic = true;
    AddBlock(BoxRecord({10, 10}));
    Frame();
    lit->PlayerHit();
    // The block must still be dark at a distance, or the loop below would end at once and show
    // nothing about contact.
    ASSERT_FALSE(other->IsLit());
    // The other block slides over until it touches.
    other->rb2d()->SetBodyType(RigidbodyType2D::Kinematic);
    // The unit boxes meet when the centre gets from x = 5 to x = 1, about 40 moves of 0.1. The
    // limit of 60 ends the loop if no contact is ever reported.
    for (int i = 0; i < 60 && !other->IsLit(); ++i) {
        other->rb2d()->MovePosition(other->rb2d()->Position() + Vec2{-0.1f, 0});
        Frame();
    }
    EXPECT_TRUE(other->IsLit());
    EXPECT_EQ(Points(), 30 + 15);
}

TEST_F(BlockLighting, SpreadSkipsBlocksSwitchedOff) {
    BlockController* a = AddBlock(BoxRecord({0, 0}));
    BlockController* b = AddBlock(BoxRecord({1, 0}));
    Frames(3);
    // The contact has to exist before B is switched off; otherwise B would stay dark merely for
    // not being a neighbour.
    ASSERT_EQ(a->CollisionStayBlocks().size(), 1u);
    b->gameObject().SetActive(false);
    a->PlayerHit();
    EXPECT_FALSE(b->IsLit());
}

TEST_F(BlockLighting, BlackHolePutsTheLightOutAndItCanBeLitAgain) {
    BlockController* b = AddBlock(BoxRecord({0, 0}));
    AddBlock(BoxRecord({10, 0}));
    Frame();
    b->PlayerHit();
    ASSERT_TRUE(b->IsLit());
    LitEvents events(*b);
    // The notes played so far are the base for the last check, which counts only the relighting.
    int notes = Notes();

    GameObject& hole = world.CreateObject("BlackHole");
    hole.SetPosition({0.4f, 0});
    hole.AddComponent<BlackHoleController>();
    auto& trigger = hole.AddComponent<CircleCollider2D>();
    // Centred at x = 0.4 with radius 0.3, the trigger reaches from 0.1 to 0.7 and so overlaps the
    // unit box, whose right edge is at 0.5.
    trigger.SetRadius(0.3f);
    trigger.SetTrigger(true);
    Frames(2);
    EXPECT_FALSE(b->IsLit());
    EXPECT_GE(events.count, 2) << "cleared flag, then the refresh";
    EXPECT_EQ(b->gameObject().layer, Layers::NameToLayer("SolidLit")) << "the layer stays";
    EXPECT_TRUE(b->IsMoving());

    Destroy(&hole);
    Frame();
    // Lighting works again once the hole is gone, and Collide reports it by returning true. Points
    // are tied to the block and not to each lighting, so the total stays at the 30 of the first
    // landing.
    EXPECT_TRUE(b->Collide(true));
    EXPECT_TRUE(b->IsLit());
    EXPECT_EQ(Notes(), notes + 1) << "the note plays again";
    EXPECT_EQ(Points(), 30) << "no more points";
}

TEST_F(BlockLighting, LightAreaLightsWhatItReaches) {
    BlockController* b = AddBlock(BoxRecord({0, 0}));
    GameObject& area = world.CreateObject("LitArea");
    area.AddComponent<Game::PlayerLitArea>();
    auto& trigger = area.AddComponent<CircleCollider2D>();
    // A radius of 2 covers the whole unit box at the same spot. The overlap alone lights it, for
    // the 15 points of a touch and not the 30 of a landing.
    trigger.SetRadius(2);
    trigger.SetTrigger(true);
    Frames(2);
    EXPECT_TRUE(b->IsLit());
    EXPECT_EQ(Points(), 15);
}

TEST_F(BlockLighting, LastBlockAlsoPlaysTheCelebrationWhichStaysBehind) {
    BlockController* a = AddBlock(BoxRecord({0, 0}));
    BlockController* b = AddBlock(BoxRecord({5, 0}));
    Frame();
    a->PlayerHit();
    // Collects the celebration effects that exist at the moment of the call, so the same question
    // can be asked before and after the last block is lit.
    auto celebrating = [&] {
        std::vector<CelebrationFX*> out;
        for (auto* fx : world.FindObjectsOfType<CelebrationFX>()) out.push_back(fx);
        return out;
    };
    EXPECT_TRUE(celebrating().empty());
    b->PlayerHit();
    auto fx = celebrating();
    ASSERT_EQ(fx.size(), 1u);
    EXPECT_EQ(fx[0]->gameObject().Parent(), nullptr) << "detached from the block";
    // With no parent the effect takes no position from the block, so it must have been placed
    // there itself.
    EXPECT_EQ(fx[0]->gameObject().Position(), b->gameObject().Position());
    EXPECT_TRUE(Manager()->hasPlayedLastBlockEffect);
}

TEST_F(BlockLighting, LitAndUnlitLooks) {
    BlockController* b = AddBlock(BoxRecord({0, 0}, {2, 1}, 1));
    auto* sa = Data::SpriteAssets::Instance();
    ASSERT_NE(sa, nullptr);
    const auto* sprites = sa->GetBlockSprite(ShapeType::Box);
    ASSERT_NE(sprites, nullptr);
    auto* outline = b->GetLineMesher()->mat();

    EXPECT_EQ(b->sr->sprite, sprites->unlit);
    EXPECT_EQ(outline->mainTexture, sa->outlineUnlit);
    EXPECT_FALSE(b->GetGlow()->Enabled());
    // Even while unlit, the fill has the record's colour, index 1 of scheme 0; the dim look comes
    // from the sprite and the outline texture.
    EXPECT_EQ(b->sr->color, sa->GetColorFromScheme(0, 1));

    b->Collide(false);
    EXPECT_EQ(b->sr->sprite, sprites->lit);
    EXPECT_EQ(outline->mainTexture, sa->outlineLit);
    EXPECT_TRUE(b->GetGlow()->Enabled());
    EXPECT_EQ(b->sr->color, b->color);
    // Changing the sprite must not change the drawn size, which stays at the record's 2 by 1.
    EXPECT_EQ(b->sr->size, (Vec2{2, 1}));
}

TEST_F(BlockLighting, CelebrationStepsThroughTheFirstFiveColours) {
    BlockController* b = AddBlock(BoxRecord({0, 0}, {1, 1}, 3));
    auto* sa = Data::SpriteAssets::Instance();
    std::vector<int> seen;
    // The effect is played directly, without lighting the block. From colour 3 the index goes up
    // by one per call and returns to 0 after 4, which gives 4, 0, 1.
    for (int i = 0; i < 3; ++i) {
        b->PlayLitEffect();
        seen.push_back(b->colorIdx);
        EXPECT_EQ(b->sr->color, sa->GetColorFromScheme(0, b->colorIdx));
        // The corner dots must take each new colour together with the fill, or the outline would
        // show two colours.
        for (auto& d : b->polyDots) EXPECT_EQ(d->color, b->sr->color);
    }
    EXPECT_EQ(seen, (std::vector<int>{4, 0, 1}));
}

TEST_F(BlockLighting, ForceFieldShowsFromTheFirstTouchOn) {
    BlockData r = BoxRecord({0, 0});
    r.isKinematic = true;
    r.useEffector = true;
    r.effectorRadius = 3;
    r.effectorPower = -20;
    BlockController* b = AddBlock(r);
    AddBlock(BoxRecord({10, 0}));
    Frame();
    // The field object is there from loading on but stays switched off until the first touch. Its
    // negative power is what makes it an attractor.
    Game::EffectorController* field = b->effector2D.Get();
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(field->gameObject().ActiveSelf());
    EXPECT_EQ(field->gameObject().name, "Attractor");
    b->Collide(true);
    EXPECT_TRUE(field->gameObject().ActiveSelf());
    EXPECT_EQ(field->gameObject().Parent(), &RecordLevel()->gameObject()) << "follows the block's position, not its turn";
    // The field is a child of the level and cannot inherit the block's move, so a frame has to
    // pass before its position matches again.
    b->gameObject().SetPosition({1, 2});
    Frame();
    EXPECT_EQ(field->gameObject().Position(), (Vec2{1, 2}));
}

// One kind of motion and where it should have taken the block. A direction of {2, 0} means 2 units
// along x in one second; taken as the block's own direction at 90 degrees, it becomes 2 units
// along y.
struct MotionCase {
    const char* name;
    bool kinematic;
    float startAngle;
    bool localDirection;
    float spin;
    Vec2 wantPosition; // after one second of motion
    float wantAngle;
};

TEST_F(BlockLighting, MotionStartsAtTheFirstTouch) {
    const MotionCase cases[] = {
        {"kinematic move", true, 0, false, 0, {2, 0}, 0},
        {"dynamic move", false, 0, false, 0, {2, 0}, 0},
        {"turned, world direction", true, 90, false, 0, {2, 0}, 90},
        {"turned, own direction", true, 90, true, 0, {0, 2}, 90},
        {"kinematic spin", true, 0, false, 90, {2, 0}, 90},
        {"dynamic spin", false, 0, false, -45, {2, 0}, -45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BlockData r = BoxRecord({0, 0});
        r.isKinematic = c.kinematic;
        r.rotation = Quat::FromZDegrees(c.startAngle);
        r.useMove = true;
        r.direction = {2, 0};
        r.localDirection = c.localDirection;
        // A spin of zero in the table stands for a block without rotation, so the flag is derived
        // from the speed.
        r.useRotation = c.spin != 0;
        r.rotateSpeed = c.spin;
        BlockController* b = AddBlock(r);
        // The motion is set in the record but must wait for the touch, so these frames have to
        // leave position and angle unchanged.
        Frames(30);
        EXPECT_NEAR(b->gameObject().Position().x, 0, 1e-4f) << "still until touched";
        EXPECT_NEAR(b->gameObject().Rotation(), c.startAngle, 1e-3f);
        b->Collide(true);
        RunGameTime(1);
        EXPECT_NEAR(b->gameObject().Position().x, c.wantPosition.x, 0.12f);
        EXPECT_NEAR(b->gameObject().Position().y, c.wantPosition.y, 0.12f);
        // DeltaAngle compares on the circle, so -45 and 315 degrees count as the same angle.
        EXPECT_NEAR(Mathf::DeltaAngle(b->gameObject().Rotation(), c.wantAngle), 0, 3.f);
        // Each case uses the origin. The old block has to be gone before the next is placed, or
        // the two would overlap and light each other.
        Destroy(&b->gameObject());
        Frame();
    }
}

TEST_F(BlockLighting, DynamicBlockGivesUnderAPushAndSettlesBack) {
    BlockController* b = AddBlock(BoxRecord({0, 0}, {3, 1}));
    Frame();
    ASSERT_TRUE(b->rb2d()->IsDynamic());
    // About what the ball's landing does.
    b->rb2d()->AddForce({0, -100});
    float lowest = 0;
    // The dip is over long before the last frame, so the lowest height is tracked along the way
    // and the resting place is checked afterwards.
    for (int i = 0; i < 120; ++i) {
        Frame();
        lowest = std::min(lowest, b->gameObject().Position().y);
    }
    EXPECT_LT(lowest, -0.005f) << "it gives a little";
    EXPECT_GT(lowest, -0.25f) << "but only a little";
    EXPECT_NEAR(b->gameObject().Position().y, 0, 0.005f) << "and settles back";
    EXPECT_NEAR(b->gameObject().Position().x, 0, 0.005f);
    EXPECT_NEAR(b->gameObject().Rotation(), 0, 0.1f);
}

// A block at rest is off the fixed-step list; whatever wakes its body must
// bring its spring back, or a push would send it drifting off its place.
TEST_F(BlockLighting, ARestingBlocksSpringComesBackWhenItsBodyIsWoken) {
    // One way of waking a sleeping body. The world is passed along because the falling ball has to
    // be created in it.
    struct Wake {
        const char* what;
        void (*wake)(BlockController& block, Engine::World& world);
    };
    const Wake wakes[] = {
        {"a push from code", [](BlockController& b, Engine::World&) { b.rb2d()->AddForce({0, -100}); }},
        {"a ball landing on it",
         [](BlockController& b, Engine::World& w) {
             auto& ball = w.CreateObject("falling ball");
             // The ball's underside starts 0.4 above the top of the box (1.2 less the radius 0.3
             // and the half height 0.5), so at 6 units per second it lands in under a tenth of a
             // second, well within the 20 frames watched.
             ball.SetPosition(b.gameObject().Position() + Vec2{0.7f, 1.2f});
             ball.AddComponent<Rigidbody2D>().SetVelocity({0, -6});
             ball.AddComponent<CircleCollider2D>().SetRadius(0.3f);
         }},
    };
    for (const Wake& w : wakes) {
        SCOPED_TRACE(w.what);
        // The cases stand 30 units apart, so the ball of one cannot disturb the block of another.
        BlockController* b = AddBlock(BoxRecord({30.f * static_cast<float>(&w - wakes), 0}, {3, 1}));
        Vec2 place = b->gameObject().Position();
        Frames(120);
        // This is the precondition of the test: if the body were still awake, waking it would show
        // nothing.
        ASSERT_TRUE(b->rb2d()->IsSleeping());
        EXPECT_TRUE(b->FixedUpdateResting()) << "nothing to do while it rests";
        w.wake(*b, world);
        float lowest = place.y;
        for (int i = 0; i < 20; ++i) {
            Frame();
            lowest = std::min(lowest, b->gameObject().Position().y);
        }
        EXPECT_LT(lowest, place.y - 0.002f) << "it gives";
        EXPECT_FALSE(b->FixedUpdateResting());
        Frames(240);
        EXPECT_NEAR(b->gameObject().Position().y, place.y, 0.005f) << "and its spring brings it back";
        EXPECT_NEAR(b->gameObject().Position().x, place.x, 0.005f);
    }
}

// The fall-out height is kept on change rather than measured every frame; after
// every kind of change it must still equal a pass over all the blocks.
TEST_F(BlockLighting, FallOutHeightFollowsBlocksThatSinkRiseMoveOrGo) {
    auto fromScratch = [&] {
        // Starting from the largest float lets the first block found replace it. Handles whose
        // block is gone are skipped. A block at y = -4 with height 1 counts with its bottom edge,
        // -4.5, and killPlayerY is then taken off.
        float low = std::numeric_limits<float>::max();
        for (auto& h : RecordLevel()->blocks)
            if (BlockController* b = h.Get())
                low = std::min(low, b->gameObject().LocalPosition().y - b->col->Bounds().Height() / 2.f);
        return low - Data::GameSettings::Player().killPlayerY;
    };
    BlockController* high = AddBlock(BoxRecord({0, 0}, {3, 1}));
    BlockController* lowest = AddBlock(BoxRecord({10, -4}, {3, 1}));
    AddBlock(BoxRecord({20, -2}, {3, 1}));
    Frames(120);
    ASSERT_TRUE(lowest->rb2d()->IsSleeping());
    const float start = RecordLevel()->lowestY;
    EXPECT_FLOAT_EQ(start, fromScratch());
    // Steps n frames, compares the kept height with the full pass after each one, and returns the
    // lowest value seen, the starting one included. Callers need that minimum because a dip may be
    // over by the last frame.
    auto framesAgreeing = [&](int n, const char* what) {
        float deepest = RecordLevel()->lowestY;
        for (int i = 0; i < n; ++i) {
            Frame();
            EXPECT_FLOAT_EQ(RecordLevel()->lowestY, fromScratch()) << what << ", frame " << i;
            deepest = std::min(deepest, RecordLevel()->lowestY);
        }
        return deepest;
    };
    // The lowest block pushed down sinks the height, and raises it as it settles back.
    lowest->rb2d()->AddForce({0, -100});
    EXPECT_LT(framesAgreeing(30, "sinking"), start - 0.002f);
    framesAgreeing(240, "settling");
    EXPECT_NEAR(RecordLevel()->lowestY, start, 0.005f);
    // Another block moved below it by code, then pulled back by its spring.
    high->gameObject().SetLocalPosition({0, -9});
    // The moved block's bottom edge is at -9.5, 5 below the resting -4.5. Asking for a drop of 4
    // leaves room for the spring to pull it up a little in these two frames.
    EXPECT_LT(framesAgreeing(2, "moved by code"), start - 4.f);
    framesAgreeing(240, "pulled back");
    // Lit (its layer changes, its motion starts) and then gone.
    lowest->Collide(true);
    framesAgreeing(10, "lit");
    Destroy(&lowest->gameObject());
    framesAgreeing(2, "gone");
    // With the block at -4 gone, the one at -2 is the lowest, so the height rises by about 2.
    EXPECT_GT(RecordLevel()->lowestY, start + 1.f) << "the next lowest block counts now";
}

TEST_F(BlockLighting, TutorialHintShowsOnLandingAndGoesOnRelease) {
    BlockData r = BoxRecord({0, 0});
    r.showTutorialtext = true;
    r.tutorialText = "Tap to jump";
    BlockController* b = AddBlock(r);
    // The level keeps the hint under its block: after the landing it can be found there, and after
    // the release the same lookup must give null.
    b->PlayerHit();
    EXPECT_TRUE(log.Contains(LogLevel::Info, ">>>tutorialText>>Tap to jump"));
    EXPECT_NE(RecordLevel()->FindTutorial(b), nullptr);
    b->PlayerRelease();
    EXPECT_EQ(RecordLevel()->FindTutorial(b), nullptr);
}

} // namespace
} // namespace Lumora::LevelTests
