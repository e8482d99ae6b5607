/*
 * Turns strings into pictures and measures them by counting pixels of ink, since exact glyph
 * shapes depend on the installed font. The tests go from the bottom up: finding a font file by
 * name, rendering a string with a fallback for Chinese, keeping the pictures in a cache, and
 * drawing them through a text component in a world. They need the interface font and the Chinese
 * font on the machine. Some work on state that the whole process shares, namely the resource root
 * and the common text cache, so they put it back or measure only the difference.
 */
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Resources.h"
#include "engine/render/Text.h"
#include "render/RenderFixture.h"

using namespace Lumora::Engine;
using namespace Lumora::Engine::Testing;

namespace {

// Opaque pixels of a text picture inside a column range.
int InkInColumns(const TextImage& img, int x0, int x1) {
    // The range is clamped to the picture and x1 is exclusive, so neighbouring ranges count no
    // pixel twice. Faint edge pixels, at half alpha or less, are not ink.
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, img.width); ++x)
            if (img.texture->GetPixel(x, y).a > 0.5f) ++n;
    return n;
}

TEST(TextTest, InterfaceFontResolvesToAnInstalledFile) {
    auto f = Fonts::Find(Fonts::kInterface);
    ASSERT_TRUE(f.has_value()) << "install fonts-quicksand";
    EXPECT_TRUE(std::filesystem::exists(*f));
    auto cjk = Fonts::Find(Fonts::kCjk);
    ASSERT_TRUE(cjk.has_value()) << "install fonts-wqy-microhei";
    // An unknown name falls back to the interface font.
    EXPECT_EQ(Fonts::Resolve("Fonts/NoSuchFont"), f);
    // Find reports a missing font as empty, while Resolve hides it behind the interface font;
    // callers that must know have to use Find.
    EXPECT_FALSE(Fonts::Find("Fonts/NoSuchFont").has_value());
}

TEST(TextTest, ChineseRendersThroughTheFallbackFont) {
    TextStyle style;
    style.pixelSize = 40;
    TTF_Font* main = Fonts::Open(style.font, style.pixelSize);
    ASSERT_NE(main, nullptr);
    // The interface font has no such glyphs, so the pixels below come from the fallback.
    EXPECT_FALSE(TTF_GlyphIsProvided32(main, 0x9707)); // 震
    TextImage img = RenderText("震动", style);
    ASSERT_TRUE(img.texture);
    // At 40 pixels two full-width glyphs take about 80, so 60 leaves some room but is too much for
    // one.
    EXPECT_GE(img.width, 60); // two full-width glyphs
    // Each half is counted on its own, so one missing character cannot be made up for by the
    // other.
    EXPECT_GT(InkInColumns(img, 0, img.width / 2), 40);
    EXPECT_GT(InkInColumns(img, img.width / 2, img.width), 40);
}

TEST(TextTest, MixedScriptsShareOneLine) {
    TextStyle style;
    style.pixelSize = 32;
    TextImage latin = RenderText("Lvl 5", style);
    TextImage mixed = RenderText("关卡 5", style);
    ASSERT_TRUE(latin.texture && mixed.texture);
    EXPECT_GT(InkInColumns(mixed, 0, mixed.width), 50);
    // One line tall, not two.
    EXPECT_LT(mixed.height, latin.height * 1.6);
}

// The row of W sets the picture's width and the narrow i fits into one third of it, so the third
// that holds its ink tells the alignment.
TEST(TextTest, AlignmentPlacesShorterLines) {
    TextStyle style;
    style.pixelSize = 30;
    for (TextAlign a : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
        style.align = a;
        TextImage img = RenderText("WWWWWWWW\ni", style);
        ASSERT_TRUE(img.texture);
        // Ink of the short second line: which third of the width is it in?
        int third = img.width / 3;
        auto inkLine2 = [&](int x0, int x1) {
            int n = 0;
            // Starts two thirds down, well below the first line, whose wide ink would otherwise
            // fill all three thirds.
            for (int y = img.height * 2 / 3; y < img.height; ++y)
                for (int x = x0; x < x1; ++x)
                    if (img.texture->GetPixel(x, y).a > 0.5f) ++n;
            return n;
        };
        // The right part runs to the full width, so it takes the pixels left over by the division:
        // a width of 200 gives 0-66, 66-132 and 132-200.
        int left = inkLine2(0, third), mid = inkLine2(third, 2 * third), right = inkLine2(2 * third, img.width);
        std::vector<int> got{left, mid, right};
        int where = a == TextAlign::Left ? 0 : a == TextAlign::Center ? 1 : 2;
        for (int k = 0; k < 3; ++k) {
            if (k == where) {
                EXPECT_GT(got[k], 0) << "align " << where;
            } else {
                EXPECT_EQ(got[k], 0) << "align " << where << " third " << k;
            }
        }
    }
}

TEST(TextTest, OutlineBakesBothColoursAroundTheGlyphs) {
    TextStyle style;
    style.pixelSize = 48;
    style.color = {1, 1, 0, 1};
    style.outline = 3;
    style.outlineColor = {0, 0, 1, 1};
    TextImage img = RenderText("O", style);
    ASSERT_TRUE(img.texture);
    // A single tint at draw time cannot give two colours, so an outlined picture carries its own
    // and says so.
    EXPECT_TRUE(img.colorBaked);
    int fill = 0, edge = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            Color c = img.texture->GetPixel(x, y);
            // Half-covered pixels mix colours with their surroundings; only nearly solid ones are
            // sorted into yellow fill and blue outline.
            if (c.a < 0.9f) continue;
            if (c.r > 0.9f && c.g > 0.9f && c.b < 0.1f) ++fill;
            if (c.b > 0.9f && c.r < 0.1f) ++edge;
        }
    EXPECT_GT(fill, 50);
    EXPECT_GT(edge, 50);
}

TEST(TextTest, CacheReusesPicturesAndEvictsUnusedOnes) {
    TextCache cache;
    // An entry may go unused for two frames. "Score 10" is not asked for during the three frames
    // below and is dropped, while "Score 20" is fetched in each and stays.
    cache.maxIdleFrames = 2;
    TextStyle style;
    const TextImage& a = cache.Get("Score 10", style);
    style.color = {1, 0, 0, 1}; // colour is applied when drawing: same picture
    const TextImage& b = cache.Get("Score 10", style);
    EXPECT_EQ(a.texture, b.texture);
    EXPECT_EQ(cache.RenderCount(), 1);
    cache.Get("Score 20", style);
    EXPECT_EQ(cache.Size(), 2u);
    for (int f = 0; f < 3; ++f) {
        cache.Get("Score 20", style); // kept in use
        cache.EndFrame();
    }
    EXPECT_EQ(cache.Size(), 1u);
    cache.Get("Score 10", style);
    // One picture for each of the two texts, and a third because "Score 10" was dropped and had to
    // be rendered again. The references a and b are not read after the eviction.
    EXPECT_EQ(cache.RenderCount(), 3);
    EXPECT_EQ(cache.Get("", style).texture, nullptr);
}

TEST(TextTest, FontInTheResourceFolderWinsOverTheSystemOne) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / "lumora_font_res";
    fs::create_directories(root / "Fonts");
    // Any real font file would do; what counts is its name in the Fonts folder. It is looked up
    // while the old root is still set, and overwriting copes with a copy left by an earlier run.
    fs::copy_file(*Fonts::Find(Fonts::kCjk), root / "Fonts" / "QGSans.ttc", fs::copy_options::overwrite_existing);
    fs::path old = Resources::Root();
    Resources::SetRoot(root);
    auto f = Fonts::Find(Fonts::kInterface);
    // Restored before the assertions: a failing ASSERT leaves the test at once, and later tests
    // would then look in the temporary folder.
    Resources::SetRoot(old);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(fs::path(*f).filename(), "QGSans.ttc");
    fs::remove_all(root);
}

class TextRendererTest : public RenderTest {};

TEST_F(TextRendererTest, DrawsGlyphsAtItsPositionInItsColour) {
    auto& go = world.CreateObject("caption");
    go.SetPosition({0, 2});
    auto& t = go.AddComponent<TextRenderer>();
    t.text = "HELLO 震动";
    t.fontSize = 1.2f;
    t.color = {0, 1, 0, 1};
    Draw();
    Rect b = t.Bounds();
    EXPECT_NEAR(b.Center().y, 2, 0.05);
    EXPECT_GT(b.Width(), 4);
    // Ink inside the bounds, none far outside.
    Vec2 s0 = camera->WorldToScreenPoint(b.min), s1 = camera->WorldToScreenPoint(b.max);
    // WorldToScreenPoint counts y from the bottom and pixel rows count from the top, hence the 200
    // - y and the swap of min and max. World y = 2 is 140 from the bottom, so row 60.
    int inside = screen.CountDiffering(static_cast<int>(s0.x), 200 - static_cast<int>(s1.y), static_cast<int>(s1.x),
                                       200 - static_cast<int>(s0.y), Color::Black());
    EXPECT_GT(inside, 100);
    // The whole screen has as many coloured pixels as the bounds do, so none lie outside them.
    EXPECT_EQ(screen.CountDiffering(0, 0, 200, 200, Color::Black()), inside);
    int green = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            Color c = screen.PixelAt(x, y);
            if (c.g > 0.9f && c.r < 0.1f) ++green;
        }
    EXPECT_GT(green, 50);
}

} // namespace

namespace {

TEST_F(TextRendererTest, ZoomingCameraReusesAFewPicturesNotOnePerFrame) {
    auto& t = world.CreateObject("caption").AddComponent<TextRenderer>();
    t.text = "Zoom 关卡";
    // The cache is shared by the process and may have counted other tests' pictures, so only the
    // increase matters.
    long long before = TextCache::Instance().RenderCount();
    for (int i = 0; i < 30; ++i) {
        // The view grows from 5 to 6.45 units, so a unit shrinks from 20 to about 15.5 pixels.
        // Rendering at each exact size would make up to 30 pictures; at most 4 are allowed.
        camera->orthographicSize = 5.f * (1.f + i * 0.01f); // 30 % out over 30 frames
        Draw();
    }
    long long made = TextCache::Instance().RenderCount() - before;
    EXPECT_GE(made, 1);
    EXPECT_LE(made, 4);
}

} // namespace
