// Revive: where a failed ball may come back (zones, the closest unlit block,
// the lit blocks near the last landing), the entrance and the grace period.
#include "PlayerTestSupport.h"

#include "game/level/ReviveZone.h"
#include "game/progress/PlayerData.h"
#include "game/shared/GameSettings.h"

namespace Lumora::PlayerTests {
namespace {

using Game::ReviveConfig;
using Game::ReviveZone;
using Game::ReviveZoneMode;

class ReviveTest : public LevelPlayerTest {
protected:
    // The ball lands on `first` (lighting it), then dies where it is told.
    PlayerController& LandOn(BlockController& first) {
        // Two units above the centre of a block 1 high is 1.5 above its top face, so the fall is
        // short.
        Vec2 top = first.gameObject().Position() + Vec2{0, 2};
        PlayerController& p = SpawnBall(top, &level->gameObject());
        EXPECT_TRUE(LandWithin(120));
        EXPECT_EQ(p.LastTouchedBlock(), &first);
        return p;
    }
    // Lets go of the block first, so that the ball is on its own when it is moved. Where it fails
    // matters: the zones are tested against that place.
    void DieAt(PlayerController& p, Vec2 at) {
        p.ReleaseBlock();
        p.gameObject().SetPosition(at);
        p.GameOver("falling");
    }
    ReviveZone& AddZone(ReviveZoneMode mode, Rect area, Vec2 safeSpot = {}) {
        auto* z = Templates::Instantiate<ReviveZone>(Game::LevelTemplatePaths::ReviveZone, {}, 0,
                                                     &level->gameObject());
        Game::ReviveZoneData d;
        d.mode = mode;
        // The corners run clockwise from the top left, with y growing upwards.
        d.positions = {{area.min.x, area.max.y}, {area.max.x, area.max.y}, {area.max.x, area.min.y},
                       {area.min.x, area.min.y}};
        d.safeSpotPosition = safeSpot;
        z->Load(d);
        // Zones are looked at in this order, so the order of the AddZone calls decides between
        // overlapping ones.
        level->reviveZones.push_back(z);
        return *z;
    }
    // The spot comes back through `pos`, which the tests read only after a true answer.
    bool Ask(PlayerController& p, Vec3& pos, ReviveConfig::ReviveType type = ReviveConfig::ReviveType::ClosestBlock) {
        Frame(); // colliders made this frame join the queries
        return p.CanRevive(pos, type);
    }
};

TEST_F(ReviveTest, TheClosestUnlitBlockGivesTheSpotTwoUnitsAboveIt) {
    MakeLevel();
    BlockController& start = AddBlock({0, 0});
    AddBlock({20, 0});
    AddBlock({8, 3});
    PlayerController& p = LandOn(start);
    DieAt(p, {4, -20});
    Vec3 pos;
    ASSERT_TRUE(Ask(p, pos));
    EXPECT_NEAR(pos.x, 8, 1e-4f);
    EXPECT_NEAR(pos.y, 3 + 0.5f + 2, 1e-4f);
}

TEST_F(ReviveTest, ASpikedOrBlockedCandidateIsPassedOverForTheNextClosest) {
    MakeLevel();
    BlockController& start = AddBlock({0, 0});
    BlockController& spiked = AddBlock({6, 0});
    spiked.topSpikes = Game::SpikeSetup{true, 1, 0};
    // Called by hand because the spikes are set after the block was loaded.
    spiked.ValidateSpikes();
    BlockController& blocked = AddBlock({9, 0});
    MakeStatic<Game::Wall>({9, 2.5f}, {1, 1}, "Ceiling"); // right where the ball would come back
    // From the ball's x of 4 the blocks rank 6, 9, 14, so this one is chosen only when both nearer
    // ones are refused.
    AddBlock({14, 0});
    PlayerController& p = LandOn(start);
    DieAt(p, {4, -20});
    Vec3 pos;
    ASSERT_TRUE(Ask(p, pos));
    EXPECT_NEAR(pos.x, 14, 1e-4f) << "the spiked block at 6 and the covered one at 9 are skipped";
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Cannot spawn at revive location, blocked by something!"));
    // Rules out another reason for skipping it: a lit block is no candidate in this search.
    EXPECT_FALSE(blocked.IsLit());
}

TEST_F(ReviveTest, WithNoFreeUnlitBlockTheLitBlockSearchIsUsed) {
    MakeLevel();
    BlockController& start = AddBlock({0, 0});
    BlockController& far = AddBlock({6, 0});
    far.doNotRevive = true; // the only unlit block is not a revive spot
    PlayerController& p = LandOn(start);
    DieAt(p, {4, -20});
    Vec3 pos;
    ASSERT_TRUE(Ask(p, pos));
    EXPECT_NEAR(pos.x, 0, 1e-4f) << "back above the lit block it last stood on";
    // Built the same way as over an unlit block: top face 0.5 plus two.
    EXPECT_NEAR(pos.y, 2.5f, 1e-4f);
}

// The lit block stays at the origin and only the other one moves. With the other at (3, -12) the
// lit one is 12 higher and 3 across, which passes. At (3, 12) it is lower, and at (14, -1) it is
// higher but 14 across, so both fail.
TEST_F(ReviveTest, ALitBlockFarFromTheRestQualifiesOnlyWhenHigherAndHorizontallyNear) {
    struct Case {
        const char* name;
        Vec2 other;
        bool qualifies;
    } cases[] = {
        {"near", {6, 0}, true},
        {"far, lower, above it", {3, -12}, true},
        {"far, higher", {3, 12}, false},
        {"far to the side", {14, -1}, false},
    };
    for (const auto& c : cases) {
        MakeLevel();
        BlockController& lit = AddBlock({0, 0});
        AddBlock(c.other);
        PlayerController& p = LandOn(lit);
        EXPECT_EQ(p.CanSpawnOnBlock(lit), c.qualifies) << c.name;
        // Blocks and ball are spawned under the level root, so it is the one object to destroy; a
        // frame then runs before the next case builds its own level.
        Destroy(&level->gameObject());
        Frame();
    }
}

TEST_F(ReviveTest, TheFirstZoneHoldingTheBallDecides) {
    struct Case {
        const char* name;
        ReviveZoneMode first, second;
        bool revives;
    } cases[] = {
        {"safe zone first", ReviveZoneMode::SafeZone, ReviveZoneMode::NoRevive, true},
        {"no-revive zone first", ReviveZoneMode::NoRevive, ReviveZoneMode::SafeZone, false},
    };
    for (const auto& c : cases) {
        MakeLevel();
        BlockController& start = AddBlock({0, 0});
        // An unlit block that could serve for a revive, so a refusal comes from the zone and not
        // from a lack of blocks.
        AddBlock({6, 0});
        // The ball fails at (0, -20), inside both areas. The safe spots differ in x, -3 against 3,
        // so the result shows which zone gave it.
        AddZone(c.first, {{-10, -30}, {10, -10}}, {-3, 4});
        AddZone(c.second, {{-20, -40}, {20, -5}}, {3, 4});
        PlayerController& p = LandOn(start);
        DieAt(p, {0, -20});
        Vec3 pos;
        EXPECT_EQ(Ask(p, pos), c.revives) << c.name;
        if (c.revives) {
            EXPECT_NEAR(pos.x, -3, 1e-4f) << "the safe spot, raised two units";
            EXPECT_NEAR(pos.y, 6, 1e-4f);
        }
        Destroy(&level->gameObject());
        Frame();
    }
}

TEST_F(ReviveTest, AZoneWithFewerThanThreeCornersCoversNothingAndSaysSo) {
    MakeLevel();
    // Not made with AddZone, which gives a zone four corners.
    auto* z = Templates::Instantiate<ReviveZone>(Game::LevelTemplatePaths::ReviveZone, {}, 0, &level->gameObject());
    Game::ReviveZoneData d;
    d.name = "Thin";
    d.mode = ReviveZoneMode::NoRevive;
    d.positions = {{-50, -50}, {50, 50}};
    z->Load(d);
    Frame();
    // (0, 0) lies on the line between the two corners and still does not count as inside.
    EXPECT_FALSE(z->Contains({0, 0}));
    int lines = 0;
    // Each matching line adds one. The total must be exactly 1 after the load, a frame and a
    // query, so the message is not repeated.
    for (auto& l : log->Lines()) lines += l.text.find("fewer than three corners") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(ReviveTest, OneRevivePerAttemptAndTheEntranceStartsTheGracePeriod) {
    MakeLevel();
    BlockController& start = AddBlock({0, 0});
    AddBlock({6, 0});
    PlayerController& p = LandOn(start);
    DieAt(p, {3, -20});
    Vec3 spot;
    ASSERT_TRUE(Ask(p, spot));
    // RevivePlayer is given no place, so the spot has to be stored before the call.
    Data::GameDataBase::PlayerData().revivePosition = spot;

    const double revivedAt = world->unscaledTime();
    p.RevivePlayer(true);
    EXPECT_TRUE(p.hasUsedRevive);
    EXPECT_TRUE(p.PlayerDead()) << "no input until the entrance";
    EXPECT_NEAR(BallPos().x, 6, 1e-4f);
    Vec3 again;
    // A second revive is refused although the same question had a good answer a moment ago.
    EXPECT_FALSE(p.CanRevive(again, ReviveConfig::ReviveType::ClosestBlock));

    // The entrance comes one second after the revive: still dead at 0.9 s, alive at 1.1 s.
    Advance(0.9);
    EXPECT_TRUE(p.PlayerDead());
    Advance(0.2);
    ASSERT_FALSE(p.PlayerDead());
    EXPECT_TRUE(p.isInvulnerable);
    EXPECT_TRUE(p.inifinteJumps);
    const float slow = Data::GameSettings::Player().slowDownTarget;
    EXPECT_FLOAT_EQ(Time::timeScale(), slow);

    // Keep the ball up so that only the clock matters here.
    p.Body()->SetGravityScale(0);
    p.Body()->SetVelocity({0, 0});
    // Shown 7 steps, hidden 4, over and over.
    std::vector<bool> shown;
    // 44 frames at half speed are about 22 steps, two rounds of 7 + 4. Two rounds hold four
    // switches, and one may fall on the edge of the window, hence at least 3.
    for (int i = 0; i < 22 * 2; ++i) {
        Frame();
        shown.push_back(p.animC->GetColor().a > 0.5f);
    }
    int changes = 0;
    for (size_t i = 1; i < shown.size(); ++i) changes += shown[i] != shown[i - 1];
    EXPECT_GE(changes, 3);

    // 5 game seconds at half speed: 10 s of real time from the entrance, 1 s
    // after the revive.
    const double grace = Data::GameSettings::Player().reviveInvulnerabilityDuration / slow;
    EXPECT_NEAR(grace, 10, 1e-6);
    // Advance takes a duration, so the time already spent is subtracted. This stops 10.8 s after
    // the revive, and the 0.4 s that follow pass the end at 11 s.
    Advance(revivedAt + 1 + grace - 0.2 - world->unscaledTime());
    EXPECT_TRUE(p.isInvulnerable);
    Advance(0.4);
    EXPECT_FALSE(p.isInvulnerable);
    EXPECT_FALSE(p.inifinteJumps);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    // The blinking can end on a hidden step, so full alpha has to be back afterwards.
    EXPECT_FLOAT_EQ(p.animC->GetColor().a, 1);
}

TEST_F(ReviveTest, SpikesDoNotKillDuringTheGracePeriod) {
    MakeLevel();
    BlockController& start = AddBlock({0, 0});
    PlayerController& p = LandOn(start);
    p.isInvulnerable = true;
    BlockController& spiked = AddBlock({0, -6});
    spiked.topSpikes = Game::SpikeSetup{true, 1, 0};
    spiked.ValidateSpikes();
    // Takes the ball off its first block and puts it over the spiked one, whose top face is at
    // -5.5.
    p.ReleaseBlock();
    p.gameObject().SetPosition({0, -4});
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_FALSE(p.PlayerDead());
    p.isInvulnerable = false;
    // The first half may have left the ball resting on the spiked block, so it is detached, its
    // physics is turned on and it is sent down again to make a new contact.
    p.gameObject().SetParent(nullptr);
    p.gameObject().SetPosition({0, -4});
    p.Body()->SetSimulated(true);
    p.Body()->SetVelocity({0, -2});
    for (int i = 0; i < 60 && !p.PlayerDead(); ++i) Frame();
    EXPECT_TRUE(p.PlayerDead());
    // Tells a death by spikes from a fall, which would also leave the ball dead.
    EXPECT_EQ(p.LastFailType(), "Spikes");
}

} // namespace
} // namespace Lumora::PlayerTests
