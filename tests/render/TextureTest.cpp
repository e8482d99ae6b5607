/*
 * Follows a picture from its pixels in memory to a file and to the screen. Generated textures are
 * saved, loaded and compared; others are drawn, edited and drawn again to see that the change
 * arrives on each screen. The generated shapes are probed at a few telling pixels, and object
 * identity shows whether the same parameters give the same cached texture. The last test covers
 * textures of a single colour, which must notice when an edit ends that state.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/Sprite.h"
#include "render/RenderFixture.h"

using namespace Lumora::Engine;
using namespace Lumora::Engine::Testing;

namespace {

TEST(TextureTest, PngRoundTripKeepsThePixels) {
    // Red follows u and green follows v, so a flipped or swapped axis would show, and the two
    // alpha values catch a lost alpha channel.
    auto t = Texture::Generate(16, 8, [](float u, float v) { return Color(u, v, 0.5f, u < 0.5f ? 1.f : 0.25f); });
    auto file = std::filesystem::temp_directory_path() / "lumora_texture_test.png";
    ASSERT_TRUE(t->SavePng(file));
    auto back = Texture::Load(file);
    // Removed before the checks, so that a failing one leaves no file behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Width(), 16);
    ASSERT_EQ(back->Height(), 8);
    // PNG is lossless, so the bytes must be equal, not just close.
    EXPECT_EQ(back->Pixels(), t->Pixels());
}

TEST(TextureTest, MissingPicturesAreErrorsNotCrashes) {
    // Must exist before the loads below, to catch what they log.
    LogCapture log;
    EXPECT_EQ(Texture::Load("/nonexistent/picture.png"), nullptr);
    EXPECT_EQ(Texture::LoadResource("Sprites/NoSuchPicture"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No picture at Sprites/NoSuchPicture"));
}

class TextureDrawTest : public RenderTest {};

TEST_F(TextureDrawTest, EditedPixelsReachTheScreenAndCopiesGoWithTheRenderer) {
    // A green left column keeps it from being one colour (that would be drawn
    // as plain colour, without a copy).
    auto tex = Texture::Generate(8, 8, [](float u, float) { return u < 0.125f ? Color(0, 1, 0, 1) : Color(1, 0, 0, 1); });
    tex->filter = TextureFilter::Nearest;
    world.CreateObject("pic").AddComponent<SpriteRenderer>(Sprite::Create(tex, 4)); // 2 x 2 units
    Draw();
    EXPECT_TRUE(Near(screen.PixelAtWorld({0, 0}), {1, 0, 0, 1}));
    // Column 0 stays green, so the texture keeps two colours and is still drawn from a copy. The
    // second draw has to bring that copy up to date.
    for (int y = 0; y < 8; ++y)
        for (int x = 1; x < 8; ++x) tex->SetPixel(x, y, {0, 0, 1, 1});
    Draw();
    EXPECT_TRUE(Near(screen.PixelAtWorld({0, 0}), {0, 0, 1, 1}));
    EXPECT_GE(RenderDevice::CopyCount(screen.Renderer()), 1u);
    // A second screen gets its own copy; dropping it drops only its copies.
    {
        // An SDL texture belongs to the renderer that made it, so each screen needs its own. When
        // this one goes at the end of the block, the first screen's copy must stay usable, as the
        // draw after it shows.
        Offscreen other(50, 50);
        other.DrawWorld(world);
        EXPECT_GE(RenderDevice::CopyCount(other.Renderer()), 1u);
    }
    Draw();
    EXPECT_TRUE(Near(screen.PixelAtWorld({0, 0}), {0, 0, 1, 1}));
}

TEST(ProceduralTexturesTest, ShapesAreSoftEdgedWhiteCoverageAndCachedByParameters) {
    auto glow = ProceduralTextures::SoftGlow(64, 2);
    // Compares pointers: equal parameters return the same texture object, and a different falloff
    // a different one.
    EXPECT_EQ(glow, ProceduralTextures::SoftGlow(64, 2));
    EXPECT_NE(glow, ProceduralTextures::SoftGlow(64, 3));
    EXPECT_GT(glow->GetPixel(32, 32).a, 0.95f);
    EXPECT_LT(glow->GetPixel(0, 32).a, 0.02f);
    EXPECT_GT(glow->GetPixel(16, 32).a, glow->GetPixel(8, 32).a); // falls off outwards
    // Colour stays white even where the glow is half transparent; only alpha carries the shape, so
    // a tint gives its own colour without dark fringes.
    EXPECT_FLOAT_EQ(glow->GetPixel(20, 30).r, 1);

    auto rr = ProceduralTextures::RoundedRect(64, 32, 12, 1.5f);
    EXPECT_LT(rr->GetPixel(0, 0).a, 0.05f);   // rounded corner
    EXPECT_GT(rr->GetPixel(32, 16).a, 0.99f); // solid inside
    EXPECT_GT(rr->GetPixel(32, 1).a, 0.3f);   // straight edge reaches the border...
    EXPECT_LT(rr->GetPixel(32, 1).a, 1.0f);   // ...anti-aliased

    auto ring = ProceduralTextures::Ring(64, 0.2f);
    EXPECT_LT(ring->GetPixel(32, 32).a, 0.01f); // hollow
    EXPECT_GT(ring->GetPixel(32, 4).a, 0.9f);

    auto star = ProceduralTextures::Star(64, 5);
    EXPECT_GT(star->GetPixel(32, 32).a, 0.99f);
    EXPECT_GT(star->GetPixel(32, 6).a, 0.5f);  // the top tip
    EXPECT_LT(star->GetPixel(6, 6).a, 0.01f);  // between tips
    auto arrow = ProceduralTextures::Arrow(64);
    // Inked near the right end of the middle row and empty at the upper left, which tells a
    // right-pointing arrow from a mirrored one.
    EXPECT_GT(arrow->GetPixel(58, 32).a, 0.3f); // points right
    EXPECT_LT(arrow->GetPixel(5, 10).a, 0.01f);
    auto chevron = ProceduralTextures::Chevron(64);
    EXPECT_GT(chevron->GetPixel(43, 32).a, 0.9f);
    // Empty behind the bend on the middle row, where a filled triangle would have ink.
    EXPECT_LT(chevron->GetPixel(20, 32).a, 0.01f);

    auto grad = ProceduralTextures::LinearGradient(4, 64, {1, 0, 0, 1}, {0, 0, 1, 1});
    EXPECT_GT(grad->GetPixel(0, 0).r, 0.95f);
    // The first colour is at row 0 and the second at the last row, so the gradient runs down the
    // picture.
    EXPECT_GT(grad->GetPixel(0, 63).b, 0.95f);
    // Only the last argument differs, and that alone must change the pixels.
    auto n1 = ProceduralTextures::Noise(32, 32, 8, 2, 5);
    auto n2 = ProceduralTextures::Noise(32, 32, 8, 2, 6);
    EXPECT_NE(n1->Pixels(), n2->Pixels());
    EXPECT_EQ(n1, ProceduralTextures::Noise(32, 32, 8, 2, 5));
}

// A one-colour texture is drawn as plain colour: it must know it is one (and
// stop being one when a pixel changes), and look as it did drawn textured.
TEST_F(RenderTest, FlatTexturesAreKnownAndDrawAsTheirColour) {
    auto flat = Texture::Generate(4, 4, [](float, float) { return Color(0.6f, 0.8f, 1.f, 1.f); }, "Flat");
    uint32_t rgba = 0;
    ASSERT_TRUE(flat->IsFlat(rgba));
    // Read byte by byte in memory order, red first and alpha last, so the check does not depend on
    // the machine's byte order. 0.6 x 255 = 153.
    const uint8_t* px = reinterpret_cast<const uint8_t*>(&rgba);
    EXPECT_EQ(px[0], 153);
    EXPECT_EQ(px[3], 255);
    auto& go = world.CreateObject("fill");
    auto& sr = go.AddComponent<SpriteRenderer>(Sprite::Create(flat, 1));
    go.SetLocalScale({4, 4}); // 16 x 16 pixels at the centre
    // The tint multiplies each channel: 0.6 x 1, 0.8 x 0.5 and 1 x 0.5 give the expected 0.6, 0.4,
    // 0.5. Two steps of 255 allow for rounding.
    sr.color = Color(1, 0.5f, 0.5f, 1);
    Draw();
    EXPECT_TRUE(Near(screen.PixelAt(100, 100), Color(0.6f, 0.4f, 0.5f, 1), 2.f / 255)) << Str(screen.PixelAt(100, 100));

    // A corner pixel, away from the sampled centre: the texture is no longer flat, yet the centre
    // must look the same when drawn the other way.
    flat->SetPixel(3, 3, Color(0, 0, 0, 1));
    EXPECT_FALSE(flat->IsFlat(rgba)) << "a changed pixel is seen";
    Draw();
    EXPECT_TRUE(Near(screen.PixelAt(100, 100), Color(0.6f, 0.4f, 0.5f, 1), 2.f / 255)) << "drawn textured now";
    EXPECT_FALSE(Texture::Generate(2, 2, [](float u, float) { return Color(u, 0, 0, 1); })->IsFlat(rgba));
}

} // namespace
