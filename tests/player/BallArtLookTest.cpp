// The ball's painted pictures keep their look now that painting passes over
// the parts of the picture a shape cannot reach: each is compared with an
// image saved before (sharp horn tips, many small outfit parts, a whole icon).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/ProceduralTextures.h"
#include "game/player/BallArt.h"
#include "support/PixelDifference.h"

namespace Lumora {
namespace {

using namespace Engine;
using Game::BallArt;

TEST(BallArtLookTest, PicturesMatchTheirSavedImages) {
    struct Case {
        const char* fixture;
        std::function<std::shared_ptr<Texture>()> make;
    };
    const Case cases[] = {
        {"outfit_3.png", [] { return BallArt::Outfit(3); }},
        {"detail_horns.png", [] { return BallArt::DetailMask(Game::BallLook::Detail::Horns); }},
        {"icon_first_lit.png", [] { return BallArt::Icon(Game::BallLooks().front(), BallArt::IconKind::Highlighted); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        auto saved = Texture::Load(std::string(LUMORA_TEST_DIR) + "/player/fixtures/" + c.fixture);
        ASSERT_TRUE(saved);
        ProceduralTextures::Clear();
        auto made = c.make();
        ASSERT_EQ(made->Width(), saved->Width());
        ASSERT_EQ(made->Height(), saved->Height());
        auto d = Testing::ComparePixels(saved->Pixels(), saved->Width(), saved->Height(), made->Pixels(), made->Width());
        EXPECT_LE(d.largest, 1);
        EXPECT_LE(d.mean, 0.01);
    }
}

} // namespace
} // namespace Lumora
