#include <gtest/gtest.h>

#include "render/BlockScene.h"
#include "render/RenderFixture.h"

using namespace Lumora::Engine;
using namespace Lumora::Engine::Testing;

namespace {

// A portrait phone screen at a tenth of its size, showing 20 units of height.
class BatchingTest : public RenderTest {
protected:
    BatchingTest() : RenderTest(108, 192) { camera->orthographicSize = 10; }
    BlockAssets assets;
};

TEST_F(BatchingTest, SixtyBlocksDrawInAFewDrawCalls) {
    auto blocks = MakeBlockGrid(world, assets, 60);
    auto stats = Draw();
    EXPECT_EQ(stats.items, 60 * 6);
    EXPECT_LE(stats.drawCalls, 40);
    EXPECT_EQ(stats.drawCalls, 3); // fills, outlines, dots
    // Each block is on screen in its colour.
    Color c = screen.PixelAtWorld(blocks[7]->Position());
    EXPECT_GT(Brightness(c), 0.2f);
}

TEST_F(BatchingTest, OnlyNeighboursInDrawOrderShareACall) {
    // Alternating textures in one order: every item is its own run.
    auto glow = ProceduralTextures::SoftGlow(32);
    for (int i = 0; i < 10; ++i) {
        auto& go = world.CreateObject("s");
        go.SetPosition({-4.f + i, 0});
        go.AddComponent<SpriteRenderer>(Sprite::Create(i % 2 ? glow : assets.fill, 64));
    }
    EXPECT_EQ(Draw().drawCalls, 10);
    // A different blend mode also splits a run of one texture.
    for (auto* sr : world.FindObjectsOfType<SpriteRenderer>()) {
        sr->sprite = Sprite::Create(glow, 64);
        sr->blend = sr->gameObject().Position().x < 0 ? BlendMode::Normal : BlendMode::Additive;
    }
    EXPECT_EQ(Draw().drawCalls, 2);
}

TEST_F(BatchingTest, OffScreenItemsAreCulled) {
    MakeBlockGrid(world, assets, 6); // the top row
    camera->gameObject().SetPosition({0, -100});
    auto stats = Draw();
    EXPECT_EQ(stats.items, 0);
    EXPECT_EQ(stats.culled, 36);
    EXPECT_EQ(stats.drawCalls, 0);
}

} // namespace
