// Exploding boxes: how burst points cut the box, the parts they become, the
// delayed burst, and what bad burst points turn into.
#include "support/LevelWorld.h"

#include <cmath>

#include "game/level/BlockParts.h"

namespace Lumora::LevelTests {
namespace {

using Lumora::ExplodePartsController;

// The default 4 x 4 box is centred on the origin, so its sides lie at ±2. The 2 given to BoxRecord
// is the colour index that the parts are later expected to carry.
BlockData Bomb(std::vector<Vec2> points, Vec2 size = {4, 4}) {
    BlockData b = BoxRecord({0, 0}, size, 2);
    b.isKinematic = true;
    b.useExplode = true;
    b.explodePoints = std::move(points);
    return b;
}

// Clockwise from the top left, each point halfway along the diagonal to a corner of the default
// box.
const std::vector<Vec2> kFourPoints = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

class Bursts : public LevelWorld {
protected:
    int WarningsAbout(const std::string& what) {
        int n = 0;
        for (auto& l : log.Lines()) n += l.level == LogLevel::Warning && l.text.find(what) != std::string::npos;
        return n;
    }
};

TEST_F(Bursts, FourPointsCutFourOuterPiecesAndTheCentreSquare) {
    BlockController* b = AddBlock(Bomb(kFourPoints));
    ExplodePartsController* e = b->explodeController.Get();
    ASSERT_NE(e, nullptr);
    auto edges = e->GetEdges();
    ASSERT_EQ(edges.size(), 4u);
    // Each crack runs diagonally to its corner; on the tie the lower side wins.
    const int sides[] = {0, 0, 1, 2};
    // A corner belongs to two sides and the crack takes the lower number: (2, -2) lies on sides 1
    // and 2 and gets 1, while (-2, 2) lies on sides 0 and 3 and gets 0.
    const Vec2 ends[] = {{-2, 2}, {2, 2}, {2, -2}, {-2, -2}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(edges[i].side, sides[i]) << i;
        EXPECT_NEAR(Vec2::Distance(edges[i].end, ends[i]), 0, 1e-4f) << i;
    }
    const auto& pieces = e->Pieces();
    // One piece for each pair of neighbouring cracks, plus the square between the four points,
    // which comes last.
    ASSERT_EQ(pieces.size(), 5u);
    // Between the cracks to (2, 2) and (2, -2): the right piece, which repeats
    // the corner its first crack ends in.
    const std::vector<Vec3> right = {{2, -2}, {1, -1}, {1, 1}, {2, 2}, {2, 2}};
    ASSERT_EQ(pieces[1].size(), right.size());
    for (size_t i = 0; i < right.size(); ++i) EXPECT_NEAR(Vec2::Distance(pieces[1][i].xy(), right[i].xy()), 0, 1e-4f);
    EXPECT_EQ(pieces[4].size(), 4u) << "the centre square";

    ASSERT_EQ(e->LiveParts().size(), 5u);
    EXPECT_TRUE(b->IsBomb());
    for (BlockController* part : e->LiveParts()) {
        EXPECT_EQ(part->shape, ShapeType::Polygon);
        EXPECT_EQ(part->colorIdx, 2);
        EXPECT_TRUE(part->IsExplosionPart());
        EXPECT_FALSE(part->gameObject().ActiveInHierarchy()) << "parts wait out of play";
    }
    // The right piece sits at its centre, its corners around it without the repeat.
    BlockController* rightPart = e->LiveParts()[1];
    // The centre is the mean of the piece's points with the repeated corner counted twice: (2 + 1
    // + 1 + 2 + 2) / 5 = 1.6. The four distinct corners alone would give 1.5.
    EXPECT_NEAR(rightPart->gameObject().LocalPosition().x, 1.6f, 1e-4f);
    // The polygon is built from the distinct corners: five points less the repeat.
    EXPECT_EQ(rightPart->shapeMesh->GetPolygonPoints().size(), 4u);
}

TEST_F(Bursts, TwoPointsGiveTwoPiecesAndOneGivesNone) {
    struct Case {
        std::vector<Vec2> points;
        size_t pieces;
    } cases[] = {{{{0, 1}, {0, -1}}, 2}, {{{1, 1}}, 0}, {{}, 0}};
    // Two points split the box into two pieces with no middle piece, because two points enclose no
    // area. A single point yields nothing to separate.
    for (const auto& c : cases) {
        BlockController* b = AddBlock(Bomb(c.points));
        // The controller exists even when there are no pieces, so having a controller does not
        // make a block a bomb. IsBomb follows the pieces.
        ASSERT_NE(b->explodeController, nullptr);
        EXPECT_EQ(b->explodeController->Pieces().size(), c.pieces);
        EXPECT_EQ(b->IsBomb(), c.pieces > 0);
        Destroy(&b->gameObject());
        // The level's list is emptied along with the object, so the next case does not find the
        // destroyed block in it.
        RecordLevel()->blocks.clear();
    }
}

TEST_F(Bursts, BadBurstPointsBuildSoundPartsAndAreLoggedOnce) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        const char* warning;
        // Points moved inside still count, so four of them give 4 + 1 = 5 parts. A point at the
        // centre or one that is not a number is dropped, and the two that remain give 2 parts.
        size_t parts;
    } cases[] = {
        {"one point", {{1, 1}}, "never bursts", 0},
        {"outside the box", {{-5, 5}, {1, 1}, {9, -3}, {-1, -1}}, "moved inside", 5},
        {"at the centre", {{0, 0}, {1, -1}, {-1, -1}}, "centre", 2},
        {"not a number", {{NAN, 1}, {1, 1}, {1, -1}}, "not numbers", 2},
    };
    for (const auto& c : cases) {
        // A capture of its own for each case keeps the warnings of earlier cases out of the count.
        LogCapture capture;
        BlockController* b = AddBlock(Bomb(c.points));
        int warnings = 0, errors = 0;
        for (auto& l : capture.Lines()) {
            // Each comparison adds 0 or 1. Expecting exactly 1 proves both that the warning
            // appears and that it is not repeated for every point or part.
            warnings += l.level == LogLevel::Warning && l.text.find(c.warning) != std::string::npos;
            errors += l.level == LogLevel::Error;
        }
        EXPECT_EQ(warnings, 1) << c.name;
        EXPECT_EQ(errors, 0) << c.name;
        auto* e = b->explodeController.Get();
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(e->LiveParts().size(), c.parts) << c.name;
        for (const auto& edge : e->GetEdges()) {
            EXPECT_TRUE(Finite(edge.start) && Finite(edge.end)) << c.name;
            // The box reaches 2 from its centre, and the extra 0.0001 allows for rounding. A crack
            // may end on the border but not beyond it.
            EXPECT_LE(std::fabs(edge.end.x), 2.0001f) << c.name;
            EXPECT_LE(std::fabs(edge.end.y), 2.0001f) << c.name;
        }
        for (BlockController* part : e->LiveParts()) EXPECT_TRUE(Finite(part->gameObject().LocalPosition())) << c.name;
        Destroy(&b->gameObject());
        RecordLevel()->blocks.clear();
        Frame();
    }
}

TEST_F(Bursts, OneDelayAfterLightingThePartsFlyOutEachLitWithItsOwnNote) {
    BlockController* b = AddBlock(Bomb(kFourPoints));
    ASSERT_NE(b->explodeController, nullptr);
    // This is a copy of the list, so the test can go on using it after the burst, whatever the
    // controller does with its own.
    auto parts = b->explodeController->LiveParts();
    // The parts are registered with the level so that they count towards winning. That is why the
    // game is not over while they are still unlit.
    RecordLevel()->AddExplodeParts(parts);
    Frame();
    b->PlayerHit();
    EXPECT_TRUE(b->IsLit());
    // Taken after the hit, so the block's own note and points are left out and the five later
    // notes belong to the five parts.
    const int notesAfterBlock = Notes();
    const int pointsAfterBlock = Points();
    // Stops 0.05 before the delay ends. The next 0.1 goes 0.05 past it, so the burst has to fall
    // between the two checks.
    RunGameTime(Data::GameSettings::Block().blockExplodeDelay - 0.05f);
    EXPECT_TRUE(b->gameObject().ActiveSelf()) << "still whole before the delay";
    EXPECT_FALSE(WinConditionChecker::GameOver()) << "the parts hold the win up";
    RunGameTime(0.1f);
    EXPECT_FALSE(b->gameObject().ActiveSelf());
    EXPECT_EQ(Notes() - notesAfterBlock, 5);
    EXPECT_EQ(Points(), pointsAfterBlock) << "parts give no points";
    for (BlockController* part : parts) {
        EXPECT_TRUE(part->IsLit());
        EXPECT_TRUE(part->gameObject().ActiveInHierarchy());
        // The parts hang from the level and not from the block, which is inactive by now and would
        // keep its children inactive too.
        EXPECT_EQ(part->gameObject().Parent(), &RecordLevel()->gameObject());
    }
    EXPECT_TRUE(WinConditionChecker::GameOver()) << "every part lit wins";
    // Outward, faster the farther out: the centre square hardly moves.
    Vec2 before[5];
    for (size_t i = 0; i < 5; ++i) before[i] = parts[i]->gameObject().Position();
    RunGameTime(0.3f);
    for (size_t i = 0; i < 4; ++i) {
        Vec2 moved = parts[i]->gameObject().Position() - before[i];
        // The block sits at the origin, so a part's position is also its direction from the
        // centre. A positive dot product means that it moved outwards.
        EXPECT_GT(Vec2::Dot(moved, before[i]), 0.1f) << "part " << i << " flies away from the centre";
    }
    // The centre square starts at the centre, so it has no outward direction to fly in.
    EXPECT_LT((parts[4]->gameObject().Position() - before[4]).Length(), 0.05f);
}

TEST_F(Bursts, LightingAgainDoesNotRestartTheBurst) {
    BlockController* b = AddBlock(Bomb(kFourPoints));
    Frame();
    b->Collide(false);
    RunGameTime(0.5f);
    b->Collide(true); // lit already: no second burst
    // By now 1.1 seconds have passed since the first lighting but only 0.6 since the second. The
    // single log line below shows that the second call started no burst of its own.
    RunGameTime(0.6f);
    EXPECT_FALSE(b->gameObject().ActiveSelf());
    size_t mentions = 0;
    for (auto& l : log.Lines()) mentions += l.text == "Play delayed explosion animation";
    EXPECT_EQ(mentions, 1u);
}

} // namespace
} // namespace Lumora::LevelTests
