// What blocks look like on screen: drawn through the real renderer into an
// offscreen picture. LUMORA_LOOK_PNG=<file> also saves the picture.
#include "support/LevelWorld.h"

#include <cstdlib>

#include "engine/render/Camera.h"
#include "engine/render/Offscreen.h"
#include "game/level/CollectibleController.h"
#include "game/level/Wall.h"

namespace Lumora::LevelTests {
namespace {

// Takes the strongest channel as the brightness, so a pure colour counts as much as white: {0, 0,
// 1} gives 1.
float Brightness(Color c) { return std::max({c.r, c.g, c.b}); }

// Adds a main camera to the level world, so that the scene can be drawn and its pixels looked up
// by world position.
class BlockLook : public LevelWorld {
protected:
    void SetUp() override {
        LevelWorld::SetUp();
        GameObject& camGo = world.CreateObject("Main Camera");
        camGo.tag = "MainCamera";
        cam = &camGo.AddComponent<Camera>();
        // The size has to keep the whole scene in view, from the top row's upper edge at y = 6
        // down to the wall's lower edge at -7.1.
        cam->orthographicSize = 7.5f;
        cam->SetPosition({0, 0});
    }
    Camera* cam = nullptr;
};

TEST_F(BlockLook, LitBlocksGlowInTheirColourUnlitOnesStayDim) {
    Offscreen screen(720, 1280);
    ASSERT_TRUE(screen.Ok());
    // The camera gets the same pixel size as the picture, so that a world position leads to the
    // pixel where it was drawn.
    cam->SetPixelSize({720, 1280});

    std::vector<BlockController*> toLight;
    // Builds five rows at y = 5.5, 3.5, 1.5, -0.5 and -2.5, one per colour. The left block stays
    // unlit and its twin on the right is lit later, so each pair differs only in its light.
    for (int i = 0; i < 5; ++i) {
        BlockData r = BoxRecord({-2.f, 5.5f - 2.f * i}, {2.4f, 1}, i);
        r.isKinematic = true;
        AddBlock(r);
        BlockData l = BoxRecord({1.6f, 5.5f - 2.f * i}, {2.4f, 1}, i);
        l.isKinematic = true;
        toLight.push_back(AddBlock(l));
    }
    // The objects from here to the wall are not measured below. They take other shapes, spikes,
    // motion and a force field through the renderer and into the saved picture.
    BlockData circle;
    circle.shape = ShapeType::Circle;
    circle.circleRadius = 0.8f;
    circle.position = {-2.6f, -5};
    circle.isKinematic = true;
    circle.topSpikes = {true, 1.f, 0.5f}; // spiked from half way round to the top
    circle.colorIdx = 1;
    AddBlock(circle);
    BlockData poly;
    poly.shape = ShapeType::Polygon;
    poly.polygonPoints = {{-1, 0.7f}, {1, 0.7f}, {0.4f, -0.7f}, {-0.8f, -0.5f}};
    poly.position = {0.6f, -5};
    poly.isKinematic = true;
    poly.colorIdx = 2;
    poly.useRotation = true;
    poly.rotateSpeed = 20;
    poly.useEffector = true;
    poly.effectorRadius = 1.9f;
    poly.effectorPower = -20;
    toLight.push_back(AddBlock(poly));
    BlockData spiky = BoxRecord({3.4f, -4.6f}, {0.8f, 1.6f});
    spiky.isKinematic = true;
    spiky.rightSpikes = {true, 1, 0};
    spiky.topSpikes = {true, 1, 0};
    spiky.useMove = true;
    spiky.direction = {0, 1};
    spiky.colorIdx = 3;
    AddBlock(spiky);
    if (auto* star = Templates::Instantiate<Game::CollectibleController>(
            Data::PrefabAssets::GetCollectible(CollectibleEffect::Star), {-0.2f, -2.5f}, 0, &RecordLevel()->gameObject()))
        (void)star;
    if (auto* wall = Templates::Instantiate<Game::Wall>(Data::PrefabAssets::Instance()->wall, {}, 0, &RecordLevel()->gameObject())) {
        Game::WallData d;
        d.position = {0, -6.8f};
        d.size = {7, 0.6f};
        wall->Load(d);
    }
    Frame();
    for (auto* b : toLight) b->Collide(false);
    RunGameTime(2.5f); // the light-up bursts have died down
    // The picture is cleared to the camera's background before drawing, since the checks below
    // measure the unlit blocks against that same colour.
    screen.Clear(cam->backgroundColor);
    screen.DrawWorld(world);
    if (const char* out = std::getenv("LUMORA_LOOK_PNG")) screen.SavePng(out);

    auto* sa = Data::SpriteAssets::Instance();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        float y = 5.5f - 2.f * i;
        Color unlit = screen.PixelAtWorld({-2.f, y});
        Color lit = screen.PixelAtWorld({1.6f, y});
        Color scheme = sa->GetColorFromScheme(0, i);
        EXPECT_GT(Brightness(lit), 0.75f) << "lit is bright";
        EXPECT_LT(Brightness(unlit), 0.45f) << "unlit is dim";
        EXPECT_GT(Brightness(unlit), Brightness(cam->backgroundColor) + 0.05f) << "but still reads on the background";
        // Both keep the hue of the block's colour: its strongest channel stays strongest.
        auto top = [](Color c) { return c.r >= c.g && c.r >= c.b ? 0 : (c.g >= c.b ? 1 : 2); };
        // top gives the index of the strongest channel: 0 for red, 1 for green, 2 for blue, with a
        // tie going to the earlier one.
        EXPECT_EQ(top(lit), top(scheme));
        EXPECT_EQ(top(unlit), top(scheme));
        // The halo brightens the background next to a lit block only.
        Color besideLit = screen.PixelAtWorld({1.6f + 1.5f, y});
        // The blocks are 2.4 wide, so a point 1.5 from the centre lies 0.3 outside the edge and
        // shows background, with or without a halo.
        Color besideUnlit = screen.PixelAtWorld({-2.f - 1.5f, y});
        EXPECT_GT(Brightness(besideLit), Brightness(besideUnlit) + 0.03f);
    }
}

} // namespace
} // namespace Lumora::LevelTests
