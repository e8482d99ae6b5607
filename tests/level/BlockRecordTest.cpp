// A block made from its level record: what loading keeps, corrects and builds.
#include "support/LevelWorld.h"

#include "engine/render/Mesh.h"
#include "game/level/EffectorController.h"

namespace Lumora::LevelTests {
namespace {

using Data::ArrowType;

// The fixture adds nothing to LevelWorld. The tests fill in a record, let AddBlock build the block
// from it, and compare the resulting fields, components and child objects with the record.
class BlockRecord : public LevelWorld {};

TEST_F(BlockRecord, LoadPlacesAndNamesTheBlock) {
    BlockData r = BoxRecord({3, -2}, {4, 2});
    r.rotation = Quat::FromZDegrees(30);
    BlockController* b = AddBlock(r);
    // The record was given no name of its own, so the block gets the default one.
    EXPECT_EQ(b->gameObject().name, "Block");
    EXPECT_EQ(b->gameObject().LocalPosition(), (Vec2{3, -2}));
    EXPECT_NEAR(b->gameObject().LocalRotation(), 30, 1e-3f);
    // col is held as the base collider type; the cast shows that a box record really got a box
    // collider.
    auto* box = dynamic_cast<BoxCollider2D*>(b->col.Get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Size(), (Vec2{4, 2}));
    EXPECT_TRUE(b->rb2d()->IsDynamic());

    r.name = "Floor";
    r.isKinematic = true;
    BlockController* k = AddBlock(r);
    EXPECT_EQ(k->gameObject().name, "Floor");
    EXPECT_TRUE(k->rb2d()->IsKinematic());
}

TEST_F(BlockRecord, ColourIndexIsClampedIntoSchemeZero) {
    auto* sa = Data::SpriteAssets::Instance();
    ASSERT_NE(sa, nullptr);
    const int count = sa->ColorCount(0);
    // The table below uses index 2 unchanged and count - 1 as the upper limit, so it makes sense
    // only if the scheme has enough colours.
    ASSERT_GE(count, 5) << "the neon scheme has at least five colours";
    // With five colours, for example, 5 and 12 both become 4, while -3 becomes 0.
    const struct {
        int in, out;
    } cases[] = {{0, 0}, {2, 2}, {count - 1, count - 1}, {count, count - 1}, {count + 7, count - 1}, {-3, 0}};
    for (auto c : cases) {
        SCOPED_TRACE(c.in);
        BlockController* b = AddBlock(BoxRecord({0, 0}, {1, 1}, c.in));
        EXPECT_EQ(b->colorIdx, c.out);
        EXPECT_EQ(b->color, sa->GetColorFromScheme(0, c.out));
    }
}

TEST_F(BlockRecord, SchemeColoursAreDistinctAndReadOnADarkBackground) {
    auto* sa = Data::SpriteAssets::Instance();
    for (int i = 0; i < sa->ColorCount(0); ++i) {
        Color c = sa->GetColorFromScheme(0, i);
        EXPECT_GT(std::max({c.r, c.g, c.b}), 0.85f) << "colour " << i << " is vivid";
        // Each colour is compared only with those before it, so every pair is measured once.
        for (int j = 0; j < i; ++j) {
            Color d = sa->GetColorFromScheme(0, j);
            // The difference is summed over the three channels, so two colours may share one
            // channel as long as the others make up more than 0.3.
            float diff = std::fabs(c.r - d.r) + std::fabs(c.g - d.g) + std::fabs(c.b - d.b);
            EXPECT_GT(diff, 0.3f) << "colours " << j << " and " << i << " differ";
        }
    }
}

TEST_F(BlockRecord, ExplodingBlocksDropWhatTheyCannotHave) {
    BlockData box = BoxRecord({0, 0}, {4, 4});
    box.useExplode = true;
    box.topSpikes.useSpikes = true;
    box.leftSpikes.useSpikes = true;
    box.useMove = true;
    box.direction = {1, 0};
    box.useRotation = true;
    box.useEffector = true;
    box.explodePoints = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    // Exploding wins over the rest: spikes, motion, spin and field are all set in the record and
    // all switched off by loading, which also leaves no arrow to draw.
    BlockController* b = AddBlock(box);
    EXPECT_TRUE(b->useExplode);
    EXPECT_FALSE(b->topSpikes.useSpikes);
    EXPECT_FALSE(b->leftSpikes.useSpikes);
    EXPECT_FALSE(b->useMove);
    EXPECT_FALSE(b->useRotation);
    EXPECT_FALSE(b->useEffector);
    EXPECT_FALSE(b->arrow) << "nothing left to show";
    ASSERT_TRUE(b->explodeController);
    // The four points form a closed outline, so there is an edge from the last point back to the
    // first as well.
    EXPECT_EQ(b->explodeController->GetEdges().size(), 4u);
    EXPECT_EQ(b->SaveBlock().explodePoints, box.explodePoints);

    BlockData circle;
    circle.shape = ShapeType::Circle;
    circle.circleRadius = 1;
    circle.useExplode = true;
    // A circle is the opposite case: here the explode flag itself is dropped and no explode
    // controller is made.
    BlockController* c = AddBlock(circle);
    EXPECT_FALSE(c->useExplode);
    EXPECT_FALSE(c->explodeController);
}

TEST_F(BlockRecord, ShapesBuildTheirColliderFillAndDots) {
    BlockData circle;
    circle.shape = ShapeType::Circle;
    circle.circleRadius = 1.5f;
    BlockController* c = AddBlock(circle);
    auto* cc = dynamic_cast<CircleCollider2D*>(c->col.Get());
    ASSERT_NE(cc, nullptr);
    EXPECT_FLOAT_EQ(cc->Radius(), 1.5f);
    EXPECT_EQ(c->gameObject().GetComponents<Collider2D>().size(), 1u);
    ASSERT_TRUE(c->shapeMesh);
    EXPECT_FALSE(c->sr->Enabled()) << "the shape object draws the fill";
    // The sprite size is still kept for a circle, as its diameter in both directions: 2 * 1.5 = 3.
    EXPECT_EQ(c->sr->size, (Vec2{3, 3}));
    EXPECT_EQ(c->shapeMesh->GetMesh()->TriangleCount(), 31u);
    EXPECT_TRUE(c->polyDots.empty());

    BlockData poly;
    poly.shape = ShapeType::Polygon;
    poly.polygonPoints = {{-1, 1}, {2, 1}, {0, -1}};
    BlockController* p = AddBlock(poly);
    auto* pc = dynamic_cast<PolygonCollider2D*>(p->col.Get());
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(pc->Points(), poly.polygonPoints);
    // The corners span only 3 by 2, but the size is taken around the origin: the largest
    // coordinate is 2, which gives 4 by 4.
    EXPECT_EQ(p->boxSize, (Vec2{4, 4})) << "twice the largest corner coordinate";
    EXPECT_EQ(p->polyDots.size(), 3u);
    EXPECT_EQ(p->SaveBlock().polygonPoints, poly.polygonPoints);
    EXPECT_FALSE(log.Contains(LogLevel::Error, "Not enough verts in poly!!!")) << "built quietly";

    BlockController* box = AddBlock(BoxRecord({0, 0}, {4, 2}));
    EXPECT_FALSE(box->shapeMesh);
    EXPECT_TRUE(box->sr->Enabled());
    ASSERT_EQ(box->polyDots.size(), 4u);
    // The first dot sits on the top right corner, half of the 4 by 2 size away from the centre.
    EXPECT_EQ(box->polyDots[0]->gameObject().LocalPosition(), (Vec2{2, 1}));
    EXPECT_EQ(box->polyDots[0]->color, box->color);
}

TEST_F(BlockRecord, ABoxThatBecomesACircleKeepsOneCollider) {
    BlockController* b = AddBlock(BoxRecord({0, 0}));
    BlockData circle;
    circle.shape = ShapeType::Circle;
    circle.circleRadius = 0.05f; // too small: the collider's radius is kept
    // Loads a second record into a block that already has a box collider. After the frame only the
    // circle collider may remain.
    b->Load(circle);
    Frame();
    auto colliders = b->gameObject().GetComponents<Collider2D>();
    ASSERT_EQ(colliders.size(), 1u);
    auto* cc = dynamic_cast<CircleCollider2D*>(colliders[0]);
    ASSERT_NE(cc, nullptr);
    // The record's 0.05 is not taken over, so the block's own radius must be brought in line with
    // the collider's or the two would disagree.
    EXPECT_FLOAT_EQ(b->circleRadius, cc->Radius());
}

// One combination of motion, spin and field, with the field's power, and the arrow it should give.
struct ArrowCase {
    bool move, rotate, field;
    float power;
    ArrowType type;
};

TEST_F(BlockRecord, OverlayArrowFollowsMotionAndField) {
    // The sign of the power picks the field arrow: only a positive power repels, and zero counts
    // as attracting.
    const ArrowCase cases[] = {
        {true, false, false, 0, ArrowType::Move},
        {false, true, false, 0, ArrowType::Rotate},
        {false, false, true, -5, ArrowType::Attract},
        {false, false, true, 0, ArrowType::Attract},
        {false, false, true, 5, ArrowType::Repel},
        {true, true, false, 0, ArrowType::MoveRotate},
        {true, false, true, -5, ArrowType::MoveAttract},
        {true, false, true, 5, ArrowType::MoveRepel},
        {false, true, true, -5, ArrowType::RotateAttract},
        {false, true, true, 5, ArrowType::RotateRepel},
        {true, true, true, -5, ArrowType::MoveRotateAttract},
        {true, true, true, 5, ArrowType::MoveRotateRepel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Data::ArrowTypeName(c.type)));
        BlockData r = BoxRecord({0, 0});
        r.isKinematic = true;
        r.useMove = c.move;
        r.direction = {0, 1};
        r.useRotation = c.rotate;
        r.rotateSpeed = 10;
        r.useEffector = c.field;
        r.effectorRadius = 2;
        r.effectorPower = c.power;
        BlockController* b = AddBlock(r);
        EXPECT_EQ(b->GetArrowType(), c.type);
        EXPECT_EQ(b->arrowType, c.type);
        ASSERT_TRUE(b->arrow);
        EXPECT_EQ(b->arrow->Parent(), &b->gameObject());
        // The spin here is a positive 10, for which the arrow is mirrored along x.
        if (c.rotate) {
            EXPECT_EQ(b->arrow->LocalScale(), (Vec2{-1, 1}));
        }
        if (c.move) {
            // DeltaAngle is used because 180 and -180 degrees are the same direction.
            EXPECT_NEAR(Mathf::DeltaAngle(b->arrow->Rotation(), 180), 0, 1e-3f) << "up (90°) + 90°";
        }
    }
    BlockController* plain = AddBlock(BoxRecord({0, 0}));
    EXPECT_FALSE(plain->arrow);
}

TEST_F(BlockRecord, ArrowTurnsWithMotionAndMirrorsForSpin) {
    BlockData r = BoxRecord({0, 0});
    r.isKinematic = true;
    r.useMove = true;
    r.direction = {1, 0};
    r.useRotation = true;
    r.rotateSpeed = -30;
    r.rotation = Quat::FromZDegrees(45);
    // The block itself is turned by 45 degrees, but its motion follows the world's x axis. The
    // arrow is at 0 + 90 = 90 degrees in the world, whatever the block's turn.
    BlockController* inWorld = AddBlock(r);
    EXPECT_NEAR(inWorld->arrow->Rotation(), 90, 1e-3f) << "world rotation without localDirection";
    EXPECT_EQ(inWorld->arrow->LocalScale(), (Vec2{1, 1})) << "negative speed: not mirrored";

    r.localDirection = true;
    // With its own direction the same 90 degrees is measured from the block, so the arrow turns
    // along with it and stands at 135 in the world.
    BlockController* local = AddBlock(r);
    EXPECT_NEAR(local->arrow->LocalRotation(), 90, 1e-3f);
}

TEST_F(BlockRecord, MissingArrowTemplateIsLogged) {
    auto* pa = Data::PrefabAssets::Instance();
    ASSERT_NE(pa, nullptr);
    // The template list belongs to the shared assets, so it is copied before the Rotate entry is
    // removed. It is put back as soon as the block is built and before the checks, so that later
    // blocks find their arrows.
    auto saved = pa->arrowToPrefabsList;
    std::erase_if(pa->arrowToPrefabsList, [](auto& a) { return a.type == ArrowType::Rotate; });
    BlockData r = BoxRecord({0, 0});
    r.useRotation = true;
    BlockController* b = AddBlock(r);
    pa->arrowToPrefabsList = saved;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "can't find arrow for type: Rotate"));
    // A missing template costs only the arrow; the block itself is still built.
    EXPECT_FALSE(b->arrow);
}

TEST_F(BlockRecord, SaveBlockWritesTheRecordBack) {
    BlockData r = BoxRecord({1.5f, 2}, {3, 1}, 2);
    r.name = "Ledge";
    r.rotation = Quat::FromZDegrees(90);
    r.mustBeListToWin = false;
    r.isKinematic = true;
    r.useMove = true;
    r.direction = {0, -1};
    r.topSpikes = {true, 0.8f, 0.2f};
    r.showTutorialtext = true;
    r.tutorialText = "Hold on";
    r.tutorialImage = Game::TutorialImages::LeftTap;
    r.doNotRevive = true;
    BlockController* b = AddBlock(r);
    // The record goes through the block and back. The values are ones that loading leaves alone:
    // colour 2 lies inside the scheme, and the block does not explode, so its motion and spikes
    // are kept.
    BlockData back = b->SaveBlock();
    EXPECT_EQ(back.name, r.name);
    EXPECT_EQ(back.position, r.position);
    // The angle is compared with a tolerance because it is converted from a quaternion and back.
    EXPECT_NEAR(back.RotationZ(), 90, 1e-3f);
    EXPECT_EQ(back.colorIdx, 2);
    EXPECT_FALSE(back.mustBeListToWin);
    EXPECT_EQ(back.boxSize, r.boxSize);
    EXPECT_EQ(back.direction, r.direction);
    EXPECT_EQ(back.topSpikes, r.topSpikes);
    EXPECT_EQ(back.tutorialText, r.tutorialText);
    EXPECT_EQ(back.tutorialImage, r.tutorialImage);
    EXPECT_TRUE(back.doNotRevive);
}

TEST_F(BlockRecord, WorldRectIsTheDrawnBounds) {
    BlockData r = BoxRecord({2, 1}, {4, 2});
    r.isKinematic = true;
    BlockController* b = AddBlock(r);
    Rect rect = b->worldRect();
    // A 4 by 2 box centred at {2, 1} has its lower left corner at 2 - 2 = 0 and 1 - 1 = 0.
    EXPECT_NEAR(rect.min.x, 0, 1e-4f);
    EXPECT_NEAR(rect.min.y, 0, 1e-4f);
    EXPECT_NEAR(rect.Width(), 4, 1e-4f);
    EXPECT_NEAR(rect.Height(), 2, 1e-4f);

    // The rectangle stays aligned with the world's axes, so a quarter turn swaps its width and
    // height.
    r.rotation = Quat::FromZDegrees(90);
    BlockController* turned = AddBlock(r);
    EXPECT_NEAR(turned->worldRect().Width(), 2, 1e-3f);
    EXPECT_NEAR(turned->worldRect().Height(), 4, 1e-3f);
}

} // namespace
} // namespace Lumora::LevelTests
