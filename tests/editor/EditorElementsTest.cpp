// What the editor places and changes: every preset gives a level the checker
// lets play, moving and resizing and turning do what the handles promise, and
// outlines keep at least three points.
#include <gtest/gtest.h>

#include <cmath>

#include "game/editor/EditorElements.h"
#include "game/editor/EditorView.h"
#include "game/level/LevelValidator.h"
#include "support/EditorLevels.h"

namespace Lumora::Game {
namespace {

using Engine::Vec2;

// Calls the editing functions directly on level records and checks the changed fields, then does
// the same for the view's mapping between screen and level. Elements are named by an ElementRef of
// kind and index, which AddPreset returns and the move, handle, point and hit functions take.
// Where a level must stay playable, it is written to text and passed to the checker, so the
// written form is tested too. Each test starts from a fresh one-box level.
GameLevelData OneBox() { return Testing::OneBoxLevel(); }

// Equal to within a thousandth of a unit, as rotating and scaling floats leaves rounding errors.
bool Near(Vec2 a, Vec2 b) { return (a - b).Length() < 1e-3f; }

TEST(EditorElements, EveryPresetMakesAPlayableLevel) {
    for (const PresetInfo& p : Presets()) {
        // A new level for each preset keeps a failure tied to the preset named in the message.
        GameLevelData level = OneBox();
        auto made = AddPreset(level, p.preset, {0, -6});
        ASSERT_TRUE(made) << p.id;
        EXPECT_TRUE(Exists(level, *made)) << p.id;
        EXPECT_TRUE(Near(PositionOf(level, *made), {0, -6})) << p.id;
        LevelCheck check = CheckLevelText(WriteGameLevelData(level), p.id);
        EXPECT_TRUE(check.Playable()) << p.id << ": " << check.FirstError();
    }
}

TEST(EditorElements, PresetsSetWhatTheirNameSays) {
    GameLevelData level = OneBox();
    // Returns a copy of the new block, so the result stays valid while later calls grow blockData.
    auto block = [&](Preset p) { return level.blockData[AddPreset(level, p, {})->index]; };
    EXPECT_TRUE(block(Preset::Mover).useMove);
    EXPECT_TRUE(block(Preset::Spinner).useRotation);
    EXPECT_TRUE(block(Preset::Orbiter).usePivotRotation);
    EXPECT_TRUE(block(Preset::Burst).useExplode);
    EXPECT_LT(block(Preset::Pull).effectorPower, 0) << "a negative power pulls";
    EXPECT_GT(block(Preset::Push).effectorPower, 0);
    EXPECT_FALSE(block(Preset::Free).mustBeListToWin);
    EXPECT_TRUE(level.wallData[AddPreset(level, Preset::VanishingWall, {})->index].disableOnJump);
    EXPECT_EQ(level.noReviveZonesData[AddPreset(level, Preset::NoReviveZone, {})->index].mode, ReviveZoneMode::NoRevive);
    ElementRef hole = *AddPreset(level, Preset::BlackHole, {2, 2});
    EXPECT_EQ(level.blackHoleData.size(), 1u);
    EXPECT_EQ(ElementAt(level, {2.5f, 2}, 0), hole) << "a black hole is hit where it is drawn";
    // The handle is dropped at {5, 2}, three units from the hole's centre at {2, 2}, and that
    // distance becomes the radius.
    DragHandle(level, hole, HandlesOf(level, hole, 1).front(), {5, 2}, 0);
    EXPECT_NEAR(level.blackHoleData[0].radius, 3, 1e-4);
}

TEST(EditorElements, StarsStopAtThree) {
    GameLevelData level = OneBox();
    for (size_t i = 0; i < kMaxStars; ++i) ASSERT_TRUE(AddPreset(level, Preset::Star, {float(i), 5}));
    // Both refused calls must also leave the record untouched, which the comparison with this copy
    // shows.
    GameLevelData full = level;
    EXPECT_FALSE(AddPreset(level, Preset::Star, {9, 9}));
    EXPECT_FALSE(DuplicateElement(level, {ElementKind::Star, 0}));
    EXPECT_EQ(level, full);
}

TEST(EditorElements, MovingAZoneTakesItsOutlineAndSafeSpot) {
    GameLevelData level = OneBox();
    ElementRef z = *AddPreset(level, Preset::SafeZone, {0, 0});
    // A copy, because MoveTo changes the zone in place and the old points are needed to compare
    // against.
    auto before = level.noReviveZonesData[0];
    MoveTo(level, z, {2, -1});
    for (size_t i = 0; i < before.positions.size(); ++i)
        EXPECT_TRUE(Near(level.noReviveZonesData[0].positions[i], before.positions[i] + Vec2{2, -1}));
    EXPECT_TRUE(Near(level.noReviveZonesData[0].safeSpotPosition, before.safeSpotPosition + Vec2{2, -1}));
}

TEST(EditorElements, HandlesResizeAndTurnATurnedBox) {
    GameLevelData level = OneBox();
    ElementRef b{ElementKind::Block, 0};
    // Handles are asked for anew at each use, since every turn or resize changes where they are.
    auto handle = [&](HandleKind kind) {
        for (const ElementHandle& h : HandlesOf(level, b, 1))
            if (h.kind == kind) return h;
        // ASSERT can't be used in a lambda that returns a value, so the failure is recorded and an
        // empty handle returned.
        ADD_FAILURE() << "no handle";
        return ElementHandle{};
    };
    // Turn to point the block's top at the upper left: 45 degrees.
    DragHandle(level, b, handle(HandleKind::Turn), {-3, 3}, 0);
    EXPECT_NEAR(level.blockData[0].RotationZ(), 45, 1e-3);
    // With a step, a turn rounds.
    DragHandle(level, b, handle(HandleKind::Turn), {-1, 3}, 15);
    // The direction to {-1, 3} lies atan(1 / 3) = 18.4 degrees from straight up, and the nearest
    // multiple of 15 is 15.
    EXPECT_NEAR(level.blockData[0].RotationZ(), 15, 1e-3);
    // The resize corner, in the block's own frame, sets the whole size about the centre.
    Vec2 corner = Vec2::Rotate({2, 1.5f}, 15);
    DragHandle(level, b, handle(HandleKind::Resize), corner, 0);
    // The corner lies {2, 1.5} from the centre in the block's frame. Those are half sizes, so the
    // box becomes 4 by 3.
    EXPECT_NEAR(level.blockData[0].boxSize.x, 4, 1e-3);
    EXPECT_NEAR(level.blockData[0].boxSize.y, 3, 1e-3);
    // Never below the smallest size, even dragged through the centre.
    DragHandle(level, b, handle(HandleKind::Resize), {0, 0}, 0);
    EXPECT_GT(level.blockData[0].boxSize.x, 0);
    EXPECT_TRUE(CheckLevelText(WriteGameLevelData(level), "small").Playable());
    // Turning back to none writes no rotation, as a new block has.
    DragHandle(level, b, handle(HandleKind::Turn), {0, 5}, 15);
    // Straight up is an angle of 0. The comparison is exact, as the record must hold the
    // no-rotation value itself and not merely a tiny angle.
    EXPECT_EQ(level.blockData[0].rotation, kNoRotationRecord);
}

TEST(EditorElements, PolygonPointsAreAddedMovedAndRemovedDownToThree) {
    GameLevelData level = OneBox();
    ElementRef p = *AddPreset(level, Preset::Polygon, {4, 0});
    ASSERT_TRUE(HasPoints(level, p));
    EXPECT_FALSE(HasPoints(level, {ElementKind::Block, 0})) << "a box has no points";
    // Refers into blockData, so it shows each change to the points, but it holds only while no
    // block is added or removed.
    auto& pts = level.blockData[p.index].polygonPoints;
    // Copied before AddPoint, which shifts the second point to index 2.
    Vec2 a = pts[0], b = pts[1];
    // The new point goes in after point 0, halfway along the edge to the next one, and its index
    // is returned.
    ASSERT_EQ(AddPoint(level, p, 0), 1);
    EXPECT_TRUE(Near(pts[1], (a + b) * 0.5f));
    // A point dragged in level coordinates lands in the block's own frame.
    ElementHandle h{HandleKind::Point, 1, {}};
    DragHandle(level, p, h, {4, -2}, 0);
    // The block stands at {4, 0}, so level point {4, -2} is {0, -2} in its own frame.
    EXPECT_TRUE(Near(pts[1], {0, -2}));
    EXPECT_TRUE(RemovePoint(level, p, 1));
    // One point added and one removed leaves the three the preset began with, which is the least
    // allowed.
    EXPECT_EQ(pts.size(), 3u);
    EXPECT_FALSE(RemovePoint(level, p, 0)) << "an outline keeps three points";
    EXPECT_FALSE(RemovePoint(level, p, 7));
}

TEST(EditorElements, HitTestingFindsTheTopmostElement) {
    GameLevelData level = OneBox();                        // box 3 x 1 at the origin
    AddPreset(level, Preset::Circle, {1, 0});              // drawn above the box
    AddPreset(level, Preset::Star, {-1.2f, 0.2f});
    // The point lies inside the box, whose half width is 1.5, and inside the circle too; the later
    // block wins.
    EXPECT_EQ(ElementAt(level, {1.2f, 0}, 0), (ElementRef{ElementKind::Block, 1}));
    EXPECT_EQ(ElementAt(level, {-0.5f, -0.3f}, 0), (ElementRef{ElementKind::Block, 0}));
    EXPECT_EQ(ElementAt(level, {-1.2f, 0.2f}, 0), (ElementRef{ElementKind::Star, 0}));
    EXPECT_EQ(ElementAt(level, {0, 3}, 0), (ElementRef{ElementKind::Start, 0}));
    EXPECT_FALSE(ElementAt(level, {10, 10}, 0));
    // Slack makes the start point easy to hit, but not over what the point is on.
    EXPECT_EQ(ElementAt(level, {0, 2.2f}, 0.5f), (ElementRef{ElementKind::Start, 0}));
    // The start point is about 3.2 units away, within the slack of 5, but the block directly under
    // the point comes first.
    EXPECT_EQ(ElementAt(level, {1.2f, 0}, 5), (ElementRef{ElementKind::Block, 1}));
    EXPECT_FALSE(RemoveElement(level, {ElementKind::Start, 0})) << "the start point stays";
    EXPECT_FALSE(RemoveElement(level, {ElementKind::Block, 5}));
}

TEST(EditorView, ZoomKeepsThePointUnderThePointerAndSnapRounds) {
    EditorView view;
    view.SetFrame({{0, 0}, {1000, 800}});
    // Away from the frame's centre at {500, 400}, where even a zoom that ignored the pointer would
    // keep the point in place.
    Vec2 at{700, 200};
    Vec2 before = view.ToLevel(at);
    view.ZoomAbout(at, 2);
    EXPECT_TRUE(Near(view.ToLevel(at), before));
    // The huge factor runs into the upper limit, and the round trip below is then made at that
    // largest scale.
    view.ZoomAbout(at, 1e6f);
    EXPECT_EQ(view.Scale(), EditorView::kMaxScale);
    EXPECT_TRUE(Near(view.ToScreen(view.ToLevel({10, 20})), {10, 20}));
    // With a step of 0.5, 0.74 is 1.48 steps and rounds to 1, while -0.26 is -0.52 steps and
    // rounds to -1.
    EXPECT_EQ(view.Snap({0.74f, -0.26f}), (Vec2{0.5f, -0.5f}));
    // Checked by sign bit because -0 and 0 compare equal, so EXPECT_EQ would miss it.
    EXPECT_FALSE(std::signbit(view.Snap({-0.1f, 0}).x)) << "no negative zero in a record";
    view.SetSnapping(false);
    EXPECT_EQ(view.Snap({0.74f, -0.26f}), (Vec2{0.74f, -0.26f}));
    view.Fit({{-10, -2}, {10, 2}});
    EXPECT_TRUE(Near(view.Center(), {0, 0}));
    // The bounds are 20 units wide, and two more on each side make 24, which must fit the frame's
    // 1000 across.
    EXPECT_LE(view.Scale() * 24, 1000.f) << "the bounds and their margin fit across";
}

} // namespace
} // namespace Lumora::Game
