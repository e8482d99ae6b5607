// Walls, force fields, revive zones and collectible stars.
#include "support/LevelWorld.h"

#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "game/effects/ParticleFollow.h"
#include "game/level/BlackHole.h"
#include "game/level/BlockController.h"
#include "game/level/CollectibleController.h"
#include "game/level/GameLevel.h"
#include "game/level/EffectorController.h"
#include "game/level/ReviveZone.h"
#include "game/level/Wall.h"

namespace Lumora::LevelTests {
namespace {

using Game::BlackHole;
using Game::BlockController;
using Game::CollectibleController;
using Game::EffectorController;
using Game::ReviveZone;
using Game::Wall;

class LevelElements : public LevelWorld {};

// Loads the same wall twice. The first record leaves the name unset and the object is called Wall;
// the second differs only in its name, so the rename shows that a loaded wall can take a new
// record.
TEST_F(LevelElements, WallRecordSizesItsTilesAndCollider) {
    auto* pa = Data::PrefabAssets::Instance();
    Wall* w = Templates::Instantiate<Wall>(pa->wall, {}, 0, &RecordLevel()->gameObject());
    ASSERT_NE(w, nullptr);
    Game::WallData d;
    d.position = {4, -1};
    d.size = {3, 1};
    d.disableOnJump = true;
    w->Load(d);
    EXPECT_EQ(w->gameObject().name, "Wall");
    EXPECT_EQ(w->gameObject().LocalPosition(), (Vec2{4, -1}));
    EXPECT_EQ(w->Renderer()->drawMode, SpriteDrawMode::Tiled);
    EXPECT_EQ(w->Renderer()->size, (Vec2{3, 1}));
    EXPECT_EQ(w->boxCol->Size(), (Vec2{3, 1}));
    EXPECT_TRUE(w->disableOnJump);
    // The position is the wall's centre, so the lower corner lies half a size away: 4 - 3/2 = 2.5
    // and -1 - 1/2 = -1.5.
    Rect r = w->worldRect();
    EXPECT_NEAR(r.min.x, 2.5f, 1e-4f);
    EXPECT_NEAR(r.min.y, -1.5f, 1e-4f);
    EXPECT_NEAR(r.Width(), 3, 1e-4f);

    d.name = "Ledge";
    w->Load(d);
    EXPECT_EQ(w->gameObject().name, "Ledge");
}

// A kinematic block under the bottom of a hole's orbit: lit, it goes dark when
// the hole comes round, and the hole waits for the first tap before it moves.
TEST_F(LevelElements, AnOrbitingBlackHolePutsOutTheBlockItSweepsOnceThePlayHasBegun) {
    GameLevelData data;
    data.player = {-20, 3};
    data.blockData = {Box({-20, 0}, {4, 1}), Box({0, 0}, {4, 1})};
    Game::BlackHoleData hole;
    hole.position = {0, 4};
    hole.radius = 0.9f;
    // Counted from the hole's own position: the orbit's centre is (0, 4 - 2) = (0, 2) and its
    // radius is 2, so its lowest point is (0, 0), inside the second block. With a radius of 0.9
    // the hole reaches that block's top, at 0.5, once its centre has sunk to about 1.4.
    hole.pivotPos = {0, -2};
    hole.pivotRotateSpeed = 180;
    data.blackHoleData = {hole};
    GameLevel* level = Build(data);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->blackHoles.size(), 1u);
    BlackHole* h = level->blackHoles[0].Get();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->gameObject().name, "BlackHole");
    EXPECT_NEAR(h->col->Radius(), 0.9f, 1e-6f);
    BlockController* swept = level->blocks.at(1).Get();
    // Lit by hand, since a block that was dark from the start could not show that the hole puts it
    // out.
    swept->PlayerHit();
    ASSERT_TRUE(swept->IsLit());

    Frames(90);
    EXPECT_EQ(h->gameObject().Position(), (Vec2{0, 4})) << "still until play begins";
    EXPECT_TRUE(swept->IsLit());

    level->hasStarted = true;
    // Half a turn at 180 degrees a second brings it to the block's top.
    bool darkened = false;
    float lowest = 4;
    // Stops at the first frame that finds the block dark, so the orbit check below sees the hole
    // where it made contact. The bound of 70 frames turns a missed contact into a failure instead
    // of an endless loop.
    for (int i = 0; i < 70 && !darkened; ++i) {
        Frame();
        lowest = std::min(lowest, h->gameObject().Position().y);
        darkened = !swept->IsLit();
    }
    EXPECT_TRUE(darkened) << "lowest point of the hole " << lowest;
    EXPECT_NEAR(Vec2::Distance(h->gameObject().Position(), {0, 2}), 2, 0.05f) << "it keeps to its orbit";
    EXPECT_TRUE(level->blocks.at(0)->IsLit() == false) << "the far block is untouched (never lit)";

    // The motes are pulled after the hole and take its colour.
    auto* follow = h->gameObject().GetComponentInChildren<ParticleFollow>();
    ASSERT_NE(follow, nullptr);
    auto* motes = h->particles.Get();
    ASSERT_NE(motes, nullptr);
    // Without a live mote the loop below would check nothing and still pass.
    ASSERT_GT(motes->ParticleCount(), 0u);
    for (const auto& p : motes->Particles()) {
        EXPECT_EQ(p.startColor, follow->mat);
        EXPECT_EQ(p.custom[3], 1.f) << "every live mote has its anchor";
        EXPECT_LT(Vec2::Distance(p.position, h->gameObject().Position()), 4.f);
    }
}

struct FieldCase {
    float power;
    const char* name;
    bool attractOn;
};

// The sign of the power picks the kind of field: below zero it attracts, and zero falls on the
// deflecting side with the positive powers. The two particle systems exclude each other, so one is
// active and the other is off.
TEST_F(LevelElements, ForceFieldSetupByPower) {
    auto* pa = Data::PrefabAssets::Instance();
    const FieldCase cases[] = {{-10, "Attractor", true}, {0, "Deflector", false}, {12, "Deflector", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.power);
        EffectorController* e = Templates::Instantiate<EffectorController>(pa->effector);
        ASSERT_NE(e, nullptr);
        Color tint = Color::FromHex(0x25e8ff);
        e->Setup(2.5f, c.power, tint, 5);
        EXPECT_EQ(e->gameObject().name, c.name);
        // The sign is kept on the way to the effector: an attractor of power -10 has a magnitude
        // of -10, not 10.
        EXPECT_EQ(e->effector->forceMagnitude, c.power);
        EXPECT_EQ(e->effector->drag, 5);
        EXPECT_FLOAT_EQ(e->col->Radius(), 2.5f);
        EXPECT_TRUE(e->col->IsTrigger());
        EXPECT_EQ(e->attractParticles->gameObject().ActiveSelf(), c.attractOn);
        EXPECT_EQ(e->deflectParticles->gameObject().ActiveSelf(), !c.attractOn);
        EXPECT_EQ(e->attractParticles->main.startColor.a, tint);
        EXPECT_FLOAT_EQ(e->attractParticles->shape.radius, 2.5f);
    }
}

// The ball at x = -3 and the neighbour at x = 3 are both 3 units from the field's centre and
// inside its radius of 4, so distance cannot be why one is pulled and the other stays.
TEST_F(LevelElements, ForceFieldPullsADynamicBodyButNotBlocks) {
    BlockData r = BoxRecord({0, 0});
    r.isKinematic = true;
    r.useEffector = true;
    r.effectorRadius = 4;
    r.effectorPower = -30;
    BlockController* b = AddBlock(r);
    BlockController* neighbour = AddBlock(BoxRecord({3, 0}));
    GameObject& ball = world.CreateObject("Ball");
    ball.SetPosition({-3, 0});
    auto& body = ball.AddComponent<Rigidbody2D>();
    // Without gravity the ball stays level with the field instead of falling away from it during
    // the 20 frames.
    body.SetGravityScale(0);
    ball.AddComponent<CircleCollider2D>().SetRadius(0.3f);
    Frame(); // the field is hidden before the block's first frame
    b->Collide(true);
    Frames(20);
    EXPECT_GT(body.Velocity().x, 0.5f) << "pulled toward the field's centre";
    EXPECT_NEAR(neighbour->gameObject().Position().x, 3, 0.02f) << "blocks are left alone";
}

// An empty list of positions keeps the outline, while the mode and the safe spot are still taken
// from the record. The second load gives four corners, which replace the outline in the same
// order.
TEST_F(LevelElements, ReviveZoneWithoutPositionsKeepsTheTemplateOutline) {
    auto* pa = Data::PrefabAssets::Instance();
    ReviveZone* z = Templates::Instantiate<ReviveZone>(pa->reviveZone, {}, 0, &RecordLevel()->gameObject());
    ASSERT_NE(z, nullptr);
    auto outline = z->collider->Points();
    ASSERT_GE(outline.size(), 3u);
    Game::ReviveZoneData d;
    d.mode = Game::ReviveZoneMode::NoRevive;
    d.safeSpotPosition = {7, 3};
    z->Load(d);
    EXPECT_EQ(z->gameObject().name, "ReviveZone");
    EXPECT_EQ(z->collider->Points(), outline);
    EXPECT_EQ(z->mode, Game::ReviveZoneMode::NoRevive);
    EXPECT_EQ(z->safeSpot->Position(), (Vec2{7, 3}));

    d.name = "";
    d.positions = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    d.mode = Game::ReviveZoneMode::SafeZone;
    z->Load(d);
    EXPECT_EQ(z->gameObject().name, "") << "an empty name stays empty";
    EXPECT_EQ(z->collider->Points(), d.positions);
}

// The safe spot goes to the middle of the area: x = (2 + 6) / 2 = 4 and y = (2 + 4) / 2 = 3. The
// flag is cleared in the process, so it cannot be read afterwards to tell whether the zone was set
// up this way.
TEST_F(LevelElements, SafeSpotFollowsTheAreaOnce) {
    auto* pa = Data::PrefabAssets::Instance();
    GameObject& holder = world.CreateObject("Holder");
    // An inactive parent keeps the new zone asleep, so the flag and the path are in place before
    // its set-up runs. Under an active parent the set-up would come too early to see them.
    holder.SetActive(false);
    ReviveZone* z = Templates::Instantiate<ReviveZone>(pa->reviveZone, {}, 0, &holder);
    z->safeSpotFollowsCollider = true;
    z->collider->SetPath(0, {{2, 2}, {6, 2}, {6, 4}, {2, 4}});
    holder.SetActive(true); // wakes: the set-up runs
    EXPECT_FALSE(z->safeSpotFollowsCollider);
    EXPECT_NEAR(z->safeSpot->Position().x, 4, 1e-4f);
    EXPECT_NEAR(z->safeSpot->Position().y, 3, 1e-4f);
}

class StarFlight : public LevelWorld {
protected:
    CollectibleController* SpawnStar(Vec2 at) {
        std::string path = Data::PrefabAssets::GetCollectible(CollectibleEffect::Star);
        return Templates::Instantiate<CollectibleController>(path, at, 0, &RecordLevel()->gameObject());
    }
    Rigidbody2D& Target(Vec2 at) {
        GameObject& go = world.CreateObject("Ball");
        go.SetPosition(at);
        auto& rb = go.AddComponent<Rigidbody2D>();
        // Gravity does not move a kinematic body, so the target stays where it was put.
        rb.SetBodyType(RigidbodyType2D::Kinematic);
        return rb;
    }
};

TEST_F(StarFlight, FliesIntoTheBallInAFifthOfASecondThenVanishes) {
    CollectibleController* star = SpawnStar({0, 0});
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->effect, CollectibleEffect::Star);
    Rigidbody2D& ball = Target({2, 0});
    // The star is gone once collected, so it is followed through a handle, which then tests false.
    // The raw pointer must not be used after that point.
    Handle<CollectibleController> h(star);
    star->MoveToTransform(&ball);
    EXPECT_FALSE(star->col->Enabled());
    // Six frames end in mid-flight, between the start at 0 and the ball at 2; the seven after them
    // carry the star past its arrival.
    Frames(6);
    ASSERT_TRUE(h);
    EXPECT_GT(h->gameObject().Position().x, 0.5f);
    EXPECT_LT(h->gameObject().Position().x, 2.f);
    Frames(7);
    EXPECT_FALSE(h) << "collected after 0.2 s";
    size_t sparkles = 0;
    for (auto* fx : world.FindObjectsOfType<ParticleFXBasic>()) sparkles += fx->gameObject().ActiveInHierarchy();
    EXPECT_EQ(sparkles, 1u);
}

// Thirty frames are more than twice the thirteen that complete a flight in the test above, so a
// star that ignored the time scale would be gone before the checks.
TEST_F(StarFlight, WaitsWhileTheGameIsFrozen) {
    CollectibleController* star = SpawnStar({0, 0});
    Rigidbody2D& ball = Target({2, 0});
    star->MoveToTransform(&ball);
    world.SetTimeScale(0);
    Frames(30);
    EXPECT_EQ(star->gameObject().Position(), (Vec2{0, 0}));
    EXPECT_EQ(star->Progress(), 0);
    world.SetTimeScale(1);
    // Enough frames to see movement but too few to arrive, so the plain pointer is still good to
    // use.
    Frames(3);
    EXPECT_GT(star->gameObject().Position().x, 0);
}

} // namespace
} // namespace Lumora::LevelTests
