/*
 * Builds small worlds of sprites, draws them on the software screen and samples single pixels by
 * world position, so a wrong place, size, mirroring or stacking order shows up as a wrong colour.
 * Most tests use the world and camera of RenderTest, where 20 pixels make a unit and bare
 * background is black. They set up the objects first, then call Draw, then sample, since the
 * screen holds only what the last Draw put there. Quad counts and bounds are asked of the renderer
 * directly and follow its current settings without another Draw. Sorting runs as a table of pairs,
 * and the layer registry is tested on its own without a world.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/ProceduralTextures.h"
#include "engine/render/Sprite.h"
#include "render/RenderFixture.h"

using namespace Lumora::Engine;
using namespace Lumora::Engine::Testing;

namespace {

// Used both as tints and as expected pixels. Near compares red, green and blue within 0.03 and
// ignores alpha.
const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

// Left half red, right half green; 8 x 4 pixels (the software rasterizer misreads 1-pixel-high textures).
std::shared_ptr<Texture> RedGreen() {
    auto t = Texture::Generate(8, 4, [](float u, float) { return u < 0.5f ? Color(1, 0, 0, 1) : Color(0, 1, 0, 1); });
    // Nearest sampling keeps the seam between the halves hard; blended colours around it could
    // fall outside Near's tolerance.
    t->filter = TextureFilter::Nearest;
    return t;
}

class SpriteRenderTest : public RenderTest {
protected:
    // The white texture takes on the tint unchanged, and the sprite is one unit square at scale 1,
    // so `scale` is the box's size in units and `pos` its centre. The returned renderer belongs to
    // the world's object; tests change it further before drawing.
    SpriteRenderer& Box(Vec2 pos, Vec2 scale, Color color, const char* name = "box") {
        auto& go = world.CreateObject(name);
        go.SetPosition(pos);
        go.SetLocalScale(scale);
        auto& sr = go.AddComponent<SpriteRenderer>(Sprite::Create(Texture::White(), 1));
        sr.color = color;
        return sr;
    }
};

TEST_F(SpriteRenderTest, TintedBoxIsDrawnWhereItIsInItsColour) {
    // The box spans x 0 to 2 and y 1.5 to 2.5. The samples near its edges lie 0.1 units (2 pixels)
    // inside and at least 0.2 units (4 pixels) outside, clear of rounding at the edge itself.
    Box({1, 2}, {2, 1}, kRed);
    Draw();
    // Inside, near each edge, and just outside each edge.
    EXPECT_TRUE(Near(screen.PixelAtWorld({1, 2}), kRed));
    EXPECT_TRUE(Near(screen.PixelAtWorld({0.1f, 1.6f}), kRed));
    EXPECT_TRUE(Near(screen.PixelAtWorld({1.9f, 2.4f}), kRed));
    for (Vec2 p : {Vec2{-0.2f, 2}, Vec2{2.2f, 2}, Vec2{1, 1.3f}, Vec2{1, 2.7f}})
        EXPECT_TRUE(Near(screen.PixelAtWorld(p), Color::Black())) << p.x << "," << p.y;
}

TEST_F(SpriteRenderTest, TiledSpriteRepeatsAtItsOwnSizeAndCutsTheLastTile) {
    auto& go = world.CreateObject("wall");
    auto& sr = go.AddComponent<SpriteRenderer>(Sprite::Create(RedGreen(), 8)); // one tile: 1 x 0.5 units
    sr.drawMode = SpriteDrawMode::Tiled;
    // Four tiles side by side and one high, spanning x -2 to 2.
    sr.size = {4, 0.5f};
    Draw();
    for (int half = 0; half < 8; ++half) {
        // The middle of each half tile: half 0 is sampled at -1.75 and half 7 at 1.75, so even
        // halves are red and odd ones green.
        float x = -2.f + 0.25f + half * 0.5f;
        Color want = half % 2 == 0 ? kRed : kGreen;
        EXPECT_TRUE(Near(screen.PixelAtWorld({x, 0}), want)) << "half tile " << half << " got " << Str(screen.PixelAtWorld({x, 0}));
    }
    EXPECT_EQ(sr.QuadCount(), 4u);
    sr.size = {2.5f, 0.5f};
    EXPECT_EQ(sr.QuadCount(), 3u); // two whole tiles and a half one
    // Simple mode ignores `size` and draws the sprite once.
    sr.drawMode = SpriteDrawMode::Simple;
    EXPECT_EQ(sr.QuadCount(), 1u);
}

TEST_F(SpriteRenderTest, TilesAreCappedByAreaNotOnlyPerAxis) {
    // A wall a million units each way once asked for 4096 x 4096 quads (gigabytes).
    auto& go = world.CreateObject("wall");
    auto& sr = go.AddComponent<SpriteRenderer>(Sprite::Create(RedGreen(), 8));
    sr.drawMode = SpriteDrawMode::Tiled;
    // One size is huge both ways, the others along one axis only, so a cap that merely limits each
    // axis fails on the first. The upper limit comes to 24576 quads, against nearly 17 million for
    // 4096 x 4096.
    for (Vec2 size : {Vec2{1e6f, 1e6f}, Vec2{1e6f, 2}, Vec2{2, 1e6f}}) {
        sr.size = size;
        EXPECT_LE(sr.QuadCount(), 16384u + 2 * 4096u) << size.x << " x " << size.y;
        EXPECT_GE(sr.QuadCount(), 4096u) << "a long strip still shows its tiles";
    }
    // The same renderer shrinks back to 4 x 1 tiles, so the cap must not linger from the sizes
    // before.
    sr.size = {4, 0.5f};
    EXPECT_EQ(sr.QuadCount(), 4u) << "small walls are unchanged";
}

TEST_F(SpriteRenderTest, SlicedSpriteKeepsItsBordersWhenStretched) {
    // 8 x 8 pixels: a 2-pixel red frame around green, 8 pixels per unit.
    auto tex = Texture::Generate(8, 8, [](float u, float v) {
        bool frame = u < 0.25f || u > 0.75f || v < 0.25f || v > 0.75f;
        return frame ? Color(1, 0, 0, 1) : Color(0, 1, 0, 1);
    });
    tex->filter = TextureFilter::Nearest;
    auto& go = world.CreateObject("panel");
    // A border of 2 pixels at 8 pixels per unit is 0.25 units wide, whatever `size` says.
    auto& sr = go.AddComponent<SpriteRenderer>(Sprite::Create(tex, 8, {0.5f, 0.5f}, SpriteBorder{2, 2, 2, 2}));
    sr.drawMode = SpriteDrawMode::Sliced;
    sr.size = {4, 2};
    Draw();
    // The frame stays 0.25 units wide; stretching the whole sprite would make it a unit wide.
    EXPECT_TRUE(Near(screen.PixelAtWorld({-1.9f, 0}), kRed));
    // The panel spans x -2 to 2, so this point is 0.5 units in: past a 0.25 frame, but still red
    // if the whole sprite were stretched and its frame reached x = -1.
    EXPECT_TRUE(Near(screen.PixelAtWorld({-1.5f, 0}), kGreen));
    EXPECT_TRUE(Near(screen.PixelAtWorld({0, 0.9f}), kRed));
    EXPECT_TRUE(Near(screen.PixelAtWorld({0, 0.5f}), kGreen));
    EXPECT_TRUE(Near(screen.PixelAtWorld({2.1f, 0}), Color::Black()));
}

TEST_F(SpriteRenderTest, FlipXMirrorsThePicture) {
    auto& go = world.CreateObject("flip");
    auto& sr = go.AddComponent<SpriteRenderer>(Sprite::Create(RedGreen(), 4)); // 2 x 1 units
    sr.flipX = true;
    Draw();
    EXPECT_TRUE(Near(screen.PixelAtWorld({-0.5f, 0}), kGreen));
    EXPECT_TRUE(Near(screen.PixelAtWorld({0.5f, 0}), kRed));
}

// A negative scale mirrors like flipX does, and both together cancel out.
TEST_F(SpriteRenderTest, NegativeScalesMirrorThePicture) {
    // `leftRed` holds when the sign of scale.x and flipX cancel out. The last case also mirrors
    // vertically, which cannot show because all rows of the picture are alike.
    struct Case {
        Vec2 scale;
        bool flipX, leftRed;
    } cases[] = {{{1, 1}, false, true}, {{-1, 1}, false, false}, {{-1, 1}, true, true}, {{-2, -1}, false, false}};
    auto& go = world.CreateObject("mirrored");
    auto& sr = go.AddComponent<SpriteRenderer>(Sprite::Create(RedGreen(), 4)); // 2 x 1 units
    for (auto& c : cases) {
        go.SetLocalScale(c.scale);
        sr.flipX = c.flipX;
        Draw();
        // The sprite is 2 units wide before scaling, so this is the middle of each half: 0.5 at
        // scale 1, and 1 at scale -2, where it spans -2 to 2.
        float x = 0.5f * std::abs(c.scale.x);
        EXPECT_TRUE(Near(screen.PixelAtWorld({-x, 0}), c.leftRed ? kRed : kGreen)) << c.scale.x << " " << c.flipX;
        EXPECT_TRUE(Near(screen.PixelAtWorld({x, 0}), c.leftRed ? kGreen : kRed)) << c.scale.x << " " << c.flipX;
    }
}

// Two sprites in the same place and the keys that order them: layer first, then order in layer,
// then z with the smaller value on top, and last the order of creation.
struct SortCase {
    const char* name;
    const char* layerA;
    int orderA;
    float zA;
    const char* layerB;
    int orderB;
    float zB;
    bool aOnTop; // A is created first
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one the fixture already has.
class SortingTest : public SpriteRenderTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortingTest, DecidesWhichOverlappingSpriteIsOnTop) {
    const SortCase& c = GetParam();
    // Both boxes are opaque and cover the same square, so the centre pixel shows the top one
    // alone. A is created first in each case, which makes B the winner when all keys are equal.
    auto& a = Box({0, 0}, {2, 2}, kRed, "A");
    a.SetSortingLayer(c.layerA);
    a.sortingOrder = c.orderA;
    a.gameObject().SetLocalZ(c.zA);
    auto& b = Box({0, 0}, {2, 2}, kBlue, "B");
    b.SetSortingLayer(c.layerB);
    b.sortingOrder = c.orderB;
    b.gameObject().SetLocalZ(c.zB);
    Draw();
    EXPECT_TRUE(Near(screen.PixelAtWorld({0, 0}), c.aOnTop ? kRed : kBlue)) << Str(screen.PixelAtWorld({0, 0}));
}

// Several rows set a stronger key against weaker ones: in UIAboveEffects both order 100 and z -5
// favour B, yet A's layer wins. The names become part of the test names, so they must be unique
// and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Keys, SortingTest,
    ::testing::Values(SortCase{"LayerBeatsCreation", "Player", 0, 0, "Blocks", 0, 0, true},
                      SortCase{"LayerBeatsOrder", "Background", 50, 0, "Default", -50, 0, false},
                      SortCase{"OrderInLayer", "Blocks", 5, 0, "Blocks", 0, 0, true},
                      SortCase{"CloserZOnTop", "Default", 0, -1, "Default", 0, 0, true},
                      SortCase{"LaterCreatedOnTop", "Default", 0, 0, "Default", 0, 0, false},
                      SortCase{"UIAboveEffects", "UI", 0, 0, "Effects", 100, -5, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpriteRenderTest, DisabledRenderersAndInactiveObjectsDrawNothing) {
    auto& off = Box({-2, 0}, {1, 1}, kRed);
    off.SetEnabled(false);
    auto& hidden = Box({2, 0}, {1, 1}, kRed);
    hidden.gameObject().SetActive(false);
    auto& parent = world.CreateObject("parent");
    auto& child = Box({0, 2}, {1, 1}, kRed);
    // The child stays active itself; it must vanish because its parent is inactive.
    child.gameObject().SetParent(&parent);
    parent.SetActive(false);
    auto stats = Draw();
    // No item may reach the draw at all, which is stricter than leaving the 200 x 200 pixels
    // black.
    EXPECT_EQ(stats.items, 0);
    EXPECT_EQ(screen.CountDiffering(0, 0, 200, 200, Color::Black()), 0);
}

TEST_F(SpriteRenderTest, BoundsFollowDrawModeAndTransform) {
    auto& sr = Box({3, 1}, {1, 1}, kRed);
    sr.drawMode = SpriteDrawMode::Sliced;
    // Sliced mode takes its extent from `size`, so the box around (3, 1) covers x 1 to 5 and y 0
    // to 2.
    sr.size = {4, 2};
    Rect r = sr.Bounds();
    EXPECT_FLOAT_EQ(r.min.x, 1);
    EXPECT_FLOAT_EQ(r.max.y, 2);
    // A quarter turn swaps width and height around the same centre. The comparisons allow 1e-4
    // because the rotated corners may carry rounding errors.
    sr.gameObject().SetLocalRotation(90);
    r = sr.Bounds();
    EXPECT_NEAR(r.Width(), 2, 1e-4);
    EXPECT_NEAR(r.Height(), 4, 1e-4);
    EXPECT_NEAR(r.Center().x, 3, 1e-4);
}

TEST(SortingLayersTest, UnknownLayerFallsBackToDefaultAndAddedLayersSortWhereAsked) {
    EXPECT_LT(SortingLayers::Rank(SortingLayers::Id("Background")), SortingLayers::Rank(SortingLayers::Id("Blocks")));
    EXPECT_EQ(SortingLayers::Id("NoSuchLayer"), SortingLayers::DefaultId());
    // The new layer must land between Effects and UI. Order is compared through Rank, not through
    // the ids themselves.
    int fx = SortingLayers::AddBefore("Glow", "UI");
    EXPECT_LT(SortingLayers::Rank(SortingLayers::Id("Effects")), SortingLayers::Rank(fx));
    EXPECT_LT(SortingLayers::Rank(fx), SortingLayers::Rank(SortingLayers::Id("UI")));
    EXPECT_EQ(SortingLayers::AddBefore("Glow", "Background"), fx); // already there: unchanged
}

} // namespace
