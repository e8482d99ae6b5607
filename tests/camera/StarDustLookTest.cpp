// The sky's star dust keeps its look: its top-left corner (haze, stars and the
// wrap at both edges) against an image of it saved before its generator was
// made faster.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/ProceduralTextures.h"
#include "game/camera/BackgroundArt.h"
#include "support/PixelDifference.h"

namespace Lumora {
namespace {

using namespace Engine;

TEST(StarDustLookTest, MatchesTheSavedCorner) {
    auto saved = Texture::Load(std::string(LUMORA_TEST_DIR) + "/camera/fixtures/stardust_corner.png");
    ASSERT_TRUE(saved);
    ProceduralTextures::Clear(); // made afresh
    auto dust = BackgroundArt::StarDust();
    ASSERT_EQ(dust->Width(), 1024);
    ASSERT_EQ(dust->Height(), 1024);
    auto d = Testing::ComparePixels(saved->Pixels(), saved->Width(), saved->Height(), dust->Pixels(), dust->Width());
    // One step of rounding at most (the maths library may differ in a last bit).
    EXPECT_LE(d.largest, 1);
    EXPECT_LE(d.mean, 0.01);
    // And the corner is not blank: it holds stars as well as haze.
    int bright = 0;
    for (size_t i = 3; i < saved->Pixels().size(); i += 4) bright += saved->Pixels()[i] > 128;
    EXPECT_GT(bright, 10);
}

} // namespace
} // namespace Lumora
