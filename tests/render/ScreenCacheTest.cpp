// The software screen keeps the picture of a frame's leading draw calls that
// repeat: whatever changes, in the world or in a later submission, a frame
// drawn with that history must equal the same frame drawn on a fresh screen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/render/ProceduralTextures.h"
#include "engine/render/ScreenCache.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "render/RenderFixture.h"

using namespace Lumora::Engine;
using namespace Lumora::Engine::Testing;

namespace {

class ScreenCacheTest : public RenderTest {
public: // the table of changes below reaches in
    ScreenCacheTest() : RenderTest(120, 200) {
        auto& skyObj = world.CreateObject("Sky");
        sky = &skyObj.AddComponent<SpriteRenderer>(Sprite::Create(ProceduralTextures::SoftGlow(32), 2));
        sky->SetSortingLayer("Background");
        skyObj.SetLocalScale({1.5f, 1.5f}); // larger than the view
        auto& glowObj = world.CreateObject("Glow");
        glow = &glowObj.AddComponent<SpriteRenderer>(Sprite::Create(ProceduralTextures::SoftGlow(32), 4));
        glow->blend = BlendMode::Additive;
        glow->color = Color(0.2f, 0.5f, 1, 0.6f);
        auto& moverObj = world.CreateObject("Mover");
        mover = &moverObj;
        moverObj.AddComponent<SpriteRenderer>(Sprite::Create(Texture::White(), 1)).SetSortingLayer("Player");
        // A second submission after the world, as the interface draws.
        world.System<RenderSystem>().SetOverlay([this](SDL_Renderer* r, int w, int h) {
            RenderStats none;
            if (!overlayOn) return none;
            overlay.Clear();
            overlay.SetViewport(w, h);
            overlay.Begin({}, nullptr, BlendMode::Normal);
            SDL_Color panel{40, 60, 90, 160};
            overlay.Quad(overlay.Vertex({5, 5}, panel), overlay.Vertex({115, 5}, panel), overlay.Vertex({115, 150}, panel),
                         overlay.Vertex({5, 150}, panel));
            overlay.Begin({}, ProceduralTextures::SoftGlow(32).get(), BlendMode::Normal);
            overlay.Quad(overlay.Vertex({20, 160}, badge, {0, 0}), overlay.Vertex({60, 160}, badge, {1, 0}),
                         overlay.Vertex({60, 195}, badge, {1, 1}), overlay.Vertex({20, 195}, badge, {0, 1}));
            return overlay.Submit(r);
        });
    }

    // The frame on `screen` (with its history) against the same frame on a new screen.
    void ExpectSameAsFresh(int frame) {
        Draw();
        auto kept = screen.Pixels();
        Offscreen fresh(screen.Width(), screen.Height());
        fresh.DrawWorld(world);
        auto expected = fresh.Pixels();
        ASSERT_EQ(kept.size(), expected.size());
        size_t differ = 0;
        for (size_t i = 0; i < kept.size(); ++i) differ += kept[i] != expected[i];
        EXPECT_EQ(differ, 0u) << "frame " << frame;
    }

    Camera* cam = camera;
    SpriteRenderer* sky = nullptr;
    SpriteRenderer* glow = nullptr;
    GameObject* mover = nullptr;
    DrawList overlay;
    bool overlayOn = true;
    SDL_Color badge{255, 200, 80, 255};
};

TEST_F(ScreenCacheTest, AFrameWithHistoryEqualsAFreshOneWhateverChanges) {
    struct Change {
        int frame;
        const char* what;
        std::function<void(ScreenCacheTest&)> apply;
    };
    // Eight frames apart, so each change meets a kept picture of the whole frame.
    const std::vector<Change> changes = {
        {8, "the top layer moves", [](ScreenCacheTest& t) { t.mover->SetPosition({2, 1}); }},
        {16, "the first layer changes colour", [](ScreenCacheTest& t) { t.sky->color = Color(1, 0.4f, 0.4f, 1); }},
        {24, "a batch of the second submission changes", [](ScreenCacheTest& t) { t.badge = {80, 255, 120, 255}; }},
        {32, "the second submission goes", [](ScreenCacheTest& t) { t.overlayOn = false; }},
        {40, "it comes back", [](ScreenCacheTest& t) { t.overlayOn = true; }},
        {48, "a middle layer goes", [](ScreenCacheTest& t) { t.glow->SetEnabled(false); }},
        {56, "the view moves", [](ScreenCacheTest& t) { t.cam->gameObject().SetPosition({0.5f, 0}); }},
        {64, "the background colour changes", [](ScreenCacheTest& t) { t.cam->backgroundColor = Color(0, 0, 0.3f, 1); }},
    };
    size_t next = 0;
    for (int frame = 0; frame < 84; ++frame) {
        while (next < changes.size() && changes[next].frame == frame) {
            SCOPED_TRACE(changes[next].what);
            changes[next++].apply(*this);
        }
        // From frame 72 on, the top layer moves every frame (a following camera).
        if (frame >= 72) mover->SetPosition({-2.f + frame * 0.05f, -1});
        Frame();
        ExpectSameAsFresh(frame);
    }
    EXPECT_GE(ScreenCache::Hits(screen.Renderer()), 8 * 5) << "still frames come from the kept picture";
}

TEST_F(ScreenCacheTest, DrawingAroundTheListStopsTheCacheThere) {
    // Straight SDL drawing after the world each frame: the kept picture must
    // never stand in for it, nor hide it.
    for (int frame = 0; frame < 8; ++frame) {
        Frame();
        RenderSystem::Draw(screen.Renderer(), screen.Width(), screen.Height());
        ScreenCache::DrawOutside(screen.Renderer());
        SDL_SetRenderDrawColor(screen.Renderer(), 255, 0, 255, 255);
        SDL_Rect spot{10 + frame, 10, 4, 4};
        SDL_RenderFillRect(screen.Renderer(), &spot);
        EXPECT_TRUE(Near(screen.PixelAt(11 + frame, 11), Color(1, 0, 1, 1))) << "frame " << frame;
        EXPECT_FALSE(Near(screen.PixelAt(10 + frame - 1, 11), Color(1, 0, 1, 1))) << "last frame's spot is gone";
    }
}

} // namespace
