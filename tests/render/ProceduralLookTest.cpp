// The generated pictures keep their look when their generators are made
// faster: each is compared with an image of it saved before the change.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/ProceduralTextures.h"
#include "support/PixelDifference.h"

using namespace Lumora::Engine;
using Lumora::Testing::ComparePixels;

namespace {

struct LookCase {
    const char* name;
    const char* fixture; // in tests/render/fixtures
    std::function<std::shared_ptr<Texture>()> make;
};

TEST(ProceduralLookTest, PolygonPicturesMatchTheirSavedImages) {
    const LookCase cases[] = {
        {"five-point star (stars to collect, the interface)", "star_128_5.png", [] { return ProceduralTextures::Star(128, 5, 0.45f); }},
        {"four-point star (the ball's trail)", "star_64_4.png", [] { return ProceduralTextures::Star(64, 4, 0.35f); }},
        {"six-point star (the portal's swirl)", "star_128_6.png", [] { return ProceduralTextures::Star(128, 6, 0.35f); }},
        {"arrow", "arrow_64.png", [] { return ProceduralTextures::Arrow(64); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto saved = Texture::Load(std::string(LUMORA_TEST_DIR) + "/render/fixtures/" + c.fixture);
        ASSERT_TRUE(saved);
        ProceduralTextures::Clear(); // made afresh, not taken from an earlier test's cache
        auto made = c.make();
        ASSERT_EQ(made->Width(), saved->Width());
        ASSERT_EQ(made->Height(), saved->Height());
        auto d = ComparePixels(saved->Pixels(), saved->Width(), saved->Height(), made->Pixels(), made->Width());
        // Anti-aliased edges may move by a sample; nothing more.
        EXPECT_LE(d.largest, 16);
        EXPECT_LE(d.mean, 0.25);
    }
}

TEST(ProceduralLookTest, PolygonCoverageIsSoftOnlyAtTheEdges) {
    // A square arrow's shaft: solid inside, empty outside, partial along the
    // horizontal edges that fall between pixel rows.
    ProceduralTextures::Clear();
    auto arrow = ProceduralTextures::Arrow(64);
    EXPECT_EQ(arrow->GetPixel(20, 32).a, 1.f);
    EXPECT_EQ(arrow->GetPixel(20, 10).a, 0.f);
    float edge = arrow->GetPixel(20, static_cast<int>(64 * 0.40f)).a;
    EXPECT_GT(edge, 0.f);
    EXPECT_LT(edge, 1.f);
}

} // namespace
