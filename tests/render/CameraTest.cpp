/*
 * Exercises the mapping between screen pixels and world units, the choice of the main camera, and
 * the scale of a reference-sized canvas. The first suite converts points both ways across several
 * screen shapes; a drawn dot then shows that the renderer places pixels where the camera's
 * arithmetic says. The main camera and the pointer are reached through static calls, so those
 * tests depend on which objects the world holds at that moment and on input state that is reset
 * around use.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "render/RenderFixture.h"

using namespace Lumora::Engine;
using namespace Lumora::Engine::Testing;

namespace {

// One screen shape with a camera placement. The name becomes the test's suffix, so it must be
// unique in the list and hold just letters, digits or underscores.
struct AspectCase {
    const char* name;
    Vec2 screen;
    float ortho;
    Vec2 camPos;
};

class CameraAspectTest : public ::testing::TestWithParam<AspectCase> {
protected:
    World world;
};

TEST_P(CameraAspectTest, ScreenAndWorldRoundTripAndCornersMatchTheView) {
    const AspectCase& c = GetParam();
    auto& go = world.CreateObject("cam");
    auto& cam = go.AddComponent<Camera>();
    // Nothing is drawn in this test, so the camera gets its pixel size by hand before any
    // conversion.
    cam.SetPixelSize(c.screen);
    cam.orthographicSize = c.ortho;
    go.SetPosition(c.camPos);

    // Two opposite corners and one off-centre point: a swapped axis could pass at a single
    // symmetric point but not at all three.
    for (Vec2 s : {Vec2{0, 0}, Vec2{c.screen.x, c.screen.y}, Vec2{c.screen.x * 0.25f, c.screen.y * 0.8f}}) {
        Vec2 back = cam.WorldToScreenPoint(cam.ScreenToWorldPoint(s));
        EXPECT_NEAR(back.x, s.x, 1e-2);
        EXPECT_NEAR(back.y, s.y, 1e-2);
    }
    // Half the visible height is the orthographic size; the width follows the aspect.
    Vec2 bottomLeft = cam.ScreenToWorldPoint({0, 0});
    Vec2 topRight = cam.ScreenToWorldPoint(c.screen);
    EXPECT_NEAR(topRight.y - bottomLeft.y, 2 * c.ortho, 1e-3);
    // For PhonePortrait this is 2 * 10 * 1080 / 1920 = 11.25 units wide against 20 high.
    EXPECT_NEAR(topRight.x - bottomLeft.x, 2 * c.ortho * c.screen.x / c.screen.y, 1e-3);
    Rect view = cam.ViewRect();
    EXPECT_NEAR(view.min.x, bottomLeft.x, 1e-3);
    EXPECT_NEAR(view.max.y, topRight.y, 1e-3);
    // The camera's position is the screen centre; y runs up.
    Vec2 mid = cam.WorldToScreenPoint(c.camPos);
    EXPECT_NEAR(mid.x, c.screen.x / 2, 1e-3);
    EXPECT_NEAR(mid.y, c.screen.y / 2, 1e-3);
    EXPECT_GT(cam.WorldToScreenPoint(c.camPos + Vec2{0, 1}).y, mid.y);
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraAspectTest,
                         ::testing::Values(AspectCase{"PhonePortrait", {1080, 1920}, 10, {0, 0}},
                                           AspectCase{"TallPhone", {1080, 2400}, 12.5f, {3, -7}},
                                           AspectCase{"Landscape", {1920, 1080}, 5, {-2, 4}},
                                           AspectCase{"Square", {512, 512}, 1, {0.5f, 0.5f}},
                                           AspectCase{"Tablet", {1536, 2048}, 26.67f, {100, 200}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CameraTest, DrawnPixelsAgreeWithWorldToScreen) {
    World world;
    Offscreen screen(120, 240); // portrait, 2:1
    auto& camObj = world.CreateObject("cam");
    camObj.tag = "MainCamera";
    auto& cam = camObj.AddComponent<Camera>();
    // 12 units over 240 pixels is 20 pixels per unit. The dot lies 1.5 right of and 3 above the
    // camera, so its centre lands at pixel (60 + 30, 120 + 60) = (90, 180).
    cam.orthographicSize = 6;
    cam.backgroundColor = Color::Black();
    camObj.SetPosition({10, 0});
    auto& dot = world.CreateObject("dot");
    dot.SetPosition({11.5f, 3});
    dot.AddComponent<SpriteRenderer>(Sprite::Create(Texture::White(), 4)).color = {1, 0, 0, 1}; // 0.25 units
    screen.DrawWorld(world);
    Vec2 s = cam.WorldToScreenPoint({11.5f, 3});
    EXPECT_TRUE(Near(screen.PixelAtScreen(s), {1, 0, 0, 1})) << s.x << "," << s.y;
    // The dot is 5 pixels wide, so 10 pixels up is well outside it.
    EXPECT_TRUE(Near(screen.PixelAtScreen(s + Vec2{0, 10}), Color::Black()));
    EXPECT_TRUE(Near(screen.PixelAtWorld({11.5f, 3}), {1, 0, 0, 1}));
}

TEST(CameraTest, MainPrefersTheTaggedCameraAndSkipsInactiveOnes) {
    World world;
    EXPECT_EQ(Camera::Main(), nullptr);
    auto& a = world.CreateObject("a").AddComponent<Camera>();
    // Without a tagged camera, an untagged one still serves.
    EXPECT_EQ(Camera::Main(), &a);
    auto& bObj = world.CreateObject("b");
    bObj.tag = "MainCamera";
    auto& b = bObj.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), &b);
    bObj.SetActive(false);
    EXPECT_EQ(Camera::Main(), &a);
    // The kept answer follows tag changes as well as enabling and disabling.
    bObj.SetActive(true);
    EXPECT_EQ(Camera::Main(), &b);
    bObj.tag = "";
    EXPECT_EQ(Camera::Main(), &a);
    a.gameObject().tag = "MainCamera";
    EXPECT_EQ(Camera::Main(), &a);
    // With a disabled, b is chosen although its tag was cleared above.
    a.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &b);
    world.Destroy(&b);
    // Null, because a is still disabled and b is gone, with no frame run in between.
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(CameraTest, PointerWorldPointUsesTheInputScreenSize) {
    World world;
    // Input is static and outlives the test, so it is reset here and again at the end.
    Input::Reset();
    Input::SetScreenSize({1080, 1920});
    auto& cam = world.CreateObject("cam").AddComponent<Camera>();
    cam.orthographicSize = 10;
    Input::InjectPointerMove({1080, 960}); // right edge, middle height
    Vec2 w = cam.PointerWorldPoint();
    // Half the width: 10 * 1080 / 1920 = 5.625.
    EXPECT_NEAR(w.x, 5.625f, 1e-4);
    EXPECT_NEAR(w.y, 0, 1e-4);
    Input::Reset();
}

struct ScaleCase {
    Vec2 screen;
    float match;
    float scale;
};

class ReferenceResolutionTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ReferenceResolutionTest, ScalesByWidthHeightOrABlend) {
    const ScaleCase& c = GetParam();
    ReferenceResolution ref;
    ref.match = c.match;
    EXPECT_NEAR(ref.ScaleFactor(c.screen), c.scale, 1e-4);
    Vec2 canvas = ref.CanvasSize(c.screen);
    // Canvas size times scale gives back the screen: at scale 1.25 a 1080 pixel width is a canvas
    // 864 wide.
    EXPECT_NEAR(canvas.x * c.scale, c.screen.x, 1e-2);
}

// A match of 0 follows the width and 1 the height. The blend is geometric: width ratio 2 and
// height ratio 1 at match 0.5 give the square root of 2, not 1.5. A screen of zero width falls
// back to scale 1.
INSTANTIATE_TEST_SUITE_P(Screens, ReferenceResolutionTest,
                         ::testing::Values(ScaleCase{{1080, 1920}, 0, 1}, ScaleCase{{540, 960}, 0.5f, 0.5f},
                                           ScaleCase{{1080, 2400}, 0, 1}, ScaleCase{{1080, 2400}, 1, 1.25f},
                                           ScaleCase{{2160, 1920}, 0.5f, 1.41421356f}, ScaleCase{{0, 100}, 0, 1}));

} // namespace
