// The background fit: stretched to the camera's view at every screen shape, the
// mirrored copy at world scale 1, the star dust covering without distortion,
// the edge colliders just outside the view, and what the player sees: the view
// filled, with no seam lines, from 9:21 portrait to 21:9 landscape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Offscreen.h"
#include "engine/render/Sprite.h"
#include "game/camera/BGCover.h"
#include "game/camera/BGScaler.h"
#include "game/camera/BackgroundArt.h"

namespace Lumora {
namespace {

using namespace Engine;

class BackgroundFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        camObj = &world.CreateObject("Main Camera");
        camObj->tag = "MainCamera";
        cam = &camObj->AddComponent<Camera>();
        cam->orthographicSize = 10;
    }
    void TearDown() override { Input::Reset(); }
    // A background with a plain sprite and, when asked, the four edge colliders.
    BGScaler& MakeScaler(bool colliders) {
        GameObject& bg = world.CreateObject("Background");
        bg.SetParent(camObj, false);
        bg.AddComponent<SpriteRenderer>(Sprite::Create(Texture::White(), 1)).drawMode = SpriteDrawMode::Sliced;
        auto& s = bg.AddComponent<BGScaler>();
        if (colliders) {
            s.lCollider = &bg.AddComponent<BoxCollider2D>();
            s.rCollider = &bg.AddComponent<BoxCollider2D>();
            s.tCollider = &bg.AddComponent<BoxCollider2D>();
            s.bCollider = &bg.AddComponent<BoxCollider2D>();
        }
        return s;
    }
    World world;
    GameObject* camObj = nullptr;
    Camera* cam = nullptr;
};

TEST_F(BackgroundFixture, DrawSizeFollowsTheViewAtEveryScreenShape) {
    struct Case {
        Vec2 screen;
        float ortho;
        Vec2 want;
    };
    const Case cases[] = {
        {{1080, 1920}, 10, {11.25f, 20}},
        {{1920, 1080}, 10, {35.5556f, 20}},
        {{1080, 2340}, 12, {11.0769f, 24}},
        {{900, 2100}, 5, {4.2857f, 10}},   // 9:21
        {{2520, 1080}, 5, {23.3333f, 10}}, // 21:9
    };
    BGScaler& s = MakeScaler(false);
    for (const Case& c : cases) {
        cam->SetPixelSize(c.screen);
        cam->orthographicSize = c.ortho;
        s.Fit();
        EXPECT_NEAR(s.sr->size.x, c.want.x, 1e-3f) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(s.sr->size.y, c.want.y, 1e-3f) << c.screen.x << "x" << c.screen.y;
    }
}

TEST_F(BackgroundFixture, EdgeCollidersLieJustOutsideTheView) {
    cam->SetPixelSize({1080, 1920});
    BGScaler& s = MakeScaler(true);
    s.Fit();
    EXPECT_EQ(s.tCollider->Size(), (Vec2{11.25f, 1}));
    EXPECT_NEAR(s.tCollider->Offset().y, 10.5f, 1e-4f);
    EXPECT_NEAR(s.bCollider->Offset().y, -10.5f, 1e-4f);
    EXPECT_EQ(s.lCollider->Size(), (Vec2{1, 20}));
    // The "left" one sits on the +x side, the "right" one on -x.
    EXPECT_NEAR(s.lCollider->Offset().x, 5.625f + 0.5f, 1e-4f);
    EXPECT_NEAR(s.rCollider->Offset().x, -(5.625f + 0.5f), 1e-4f);
    EXPECT_EQ(s.lCollider->Offset().y, 0);

    // A new shape of screen moves them along.
    cam->SetPixelSize({1920, 1080});
    s.Fit();
    EXPECT_NEAR(s.lCollider->Offset().x, 35.5556f / 2 + 0.5f, 1e-3f);
    EXPECT_NEAR(s.tCollider->Size().x, 35.5556f, 1e-3f);
}

TEST_F(BackgroundFixture, UnusableCameraOrScreenFallsBackAndLeavesCollidersAlone) {
    cam->SetPixelSize({1080, 1920});
    BGScaler& s = MakeScaler(true);
    s.Fit();
    Vec2 topOffset = s.tCollider->Offset();

    struct Case {
        const char* what;
        Vec2 screen;
        float ortho;
    };
    const Case cases[] = {
        {"zero-height screen", {1080, 0}, 10},
        {"zero-width screen", {0, 1920}, 10},
        {"zero orthographic size", {1080, 1920}, 0},
        {"negative orthographic size", {1080, 1920}, -3},
        {"NaN orthographic size", {1080, 1920}, std::nanf("")},
    };
    for (const Case& c : cases) {
        // An all-zero size falls through to the Input screen size: make that unusable too.
        Input::SetScreenSize(c.screen);
        cam->SetPixelSize(c.screen);
        cam->orthographicSize = c.ortho;
        s.sr->size = {1, 1};
        s.Fit();
        EXPECT_EQ(s.sr->size, BGScaler::kFallbackSize) << c.what;
        EXPECT_EQ(s.tCollider->Offset(), topOffset) << c.what;
    }

    // No camera at all.
    Destroy(camObj);
    world.CollectDestroyed();
    GameObject& lone = world.CreateObject("Lone");
    lone.AddComponent<SpriteRenderer>(Sprite::Create(Texture::White(), 1));
    auto& alone = lone.AddComponent<BGScaler>();
    alone.Fit();
    EXPECT_EQ(alone.sr->size, BGScaler::kFallbackSize);
}

TEST_F(BackgroundFixture, MirrorFollowsItsTargetAtWorldScaleOne) {
    cam->SetPixelSize({1080, 1920});
    BGScaler& s = MakeScaler(false);
    GameObject& holder = world.CreateObject("Scaled holder");
    holder.SetLocalScale(Vec2{2, 4});
    GameObject& m = world.CreateObject("Mirror");
    m.SetParent(&holder, false);
    m.AddComponent<SpriteRenderer>(Sprite::Create(Texture::White(), 1)).drawMode = SpriteDrawMode::Sliced;
    auto& mirror = m.AddComponent<MirrorBG>();
    mirror.target = s.sr;
    s.mirrorBG = &mirror;

    camObj->SetPosition({3, -7});
    s.Fit();
    EXPECT_EQ(m.Position(), (Vec2{3, -7}));
    EXPECT_NEAR(m.Z(), -5, 1e-5f);
    EXPECT_NEAR(m.LossyScale().x, 1, 1e-5f);
    EXPECT_NEAR(m.LossyScale().y, 1, 1e-5f);
    EXPECT_EQ(mirror.sr->size, s.sr->size);

    // A camera that keeps still leaves the copy's transform alone.
    uint64_t version = m.TransformVersion();
    s.Fit();
    EXPECT_EQ(m.TransformVersion(), version);
}

TEST(BackgroundCover, CoversEveryShapeWithoutDistortion) {
    const Vec2 sprite{10.24f, 10.24f};
    const Vec2 views[] = {{8.57f, 20}, {11.25f, 20}, {35.6f, 20}, {46.7f, 20}, {0.5f, 0.5f}};
    for (Vec2 v : views) {
        float k = BGCover::CoverScale(sprite, v);
        EXPECT_GE(sprite.x * k, v.x - 1e-4f);
        EXPECT_GE(sprite.y * k, v.y - 1e-4f);
        // Just covering: one side fits exactly.
        EXPECT_TRUE(std::abs(sprite.x * k - v.x) < 1e-3f || std::abs(sprite.y * k - v.y) < 1e-3f);
    }
    EXPECT_EQ(BGCover::CoverScale(sprite, {0, 20}), 0);
    EXPECT_EQ(BGCover::CoverScale({0, 0}, {10, 20}), 0);
}

// The built scenery, drawn: every pixel belongs to the background (none of the
// camera's clear colour shows), and no row or column of the calm gradient jumps
// against its neighbours the way a seam between pieces would.
TEST_F(BackgroundFixture, BuiltSceneryFillsTheViewWithoutSeams) {
    const Color sentinel{1, 0, 1, 1};
    cam->backgroundColor = sentinel;
    cam->orthographicSize = 12;
    BackgroundArt::Build(*camObj);
    struct Case {
        int w, h;
    };
    for (Case c : {Case{216, 384}, Case{384, 216}, Case{216, 468}, Case{180, 420}, Case{420, 180}}) {
        Offscreen off(c.w, c.h);
        ASSERT_TRUE(off.Ok());
        cam->SetPixelSize({float(c.w), float(c.h)});
        camObj->SetPosition({4.5f, -2.25f}); // the sky moves with the camera
        world.Tick(1.f / 60);
        off.DrawWorld(world);
        EXPECT_EQ(off.CountDiffering(0, 0, c.w, c.h, sentinel, 0.3f), c.w * c.h) << c.w << "x" << c.h;

        // Median brightness per row and per column: robust to the stars.
        auto brightness = [&](int x, int y) {
            Color p = off.PixelAt(x, y);
            return p.r + p.g + p.b;
        };
        auto median = [](std::vector<float> v) {
            std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
            return v[v.size() / 2];
        };
        std::vector<float> rows, cols;
        for (int y = 0; y < c.h; ++y) {
            std::vector<float> line;
            for (int x = 0; x < c.w; ++x) line.push_back(brightness(x, y));
            rows.push_back(median(line));
        }
        for (int x = 0; x < c.w; ++x) {
            std::vector<float> line;
            for (int y = 0; y < c.h; ++y) line.push_back(brightness(x, y));
            cols.push_back(median(line));
        }
        auto worstJump = [](const std::vector<float>& v) {
            float worst = 0;
            for (size_t i = 1; i + 1 < v.size(); ++i) worst = std::max(worst, std::abs(v[i] - (v[i - 1] + v[i + 1]) / 2));
            return worst;
        };
        EXPECT_LT(worstJump(rows), 0.03f) << c.w << "x" << c.h;
        EXPECT_LT(worstJump(cols), 0.03f) << c.w << "x" << c.h;
    }
}

} // namespace
} // namespace Lumora
