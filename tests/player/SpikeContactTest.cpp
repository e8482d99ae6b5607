// The ball against spiked blocks: the strips kill the flying ball, the block's
// own unspiked sides are landed on, and immunity lands with the boots' sound.
#include "PlayerTestSupport.h"

namespace Lumora::PlayerTests {
namespace {

Game::BlockData Spiked(bool top, bool left) {
    Game::BlockData d;
    if (top) d.topSpikes = Game::SpikeSetup{true, 1, 0};
    if (left) d.leftSpikes = Game::SpikeSetup{true, 1, 0};
    return d;
}

TEST_F(PlayerTest, SpikedStretchesKillAndTheRestOfTheBlockIsLandedOn) {
    struct Case {
        const char* name;
        bool topSpikes, leftSpikes, immune;
        bool dies;
        std::vector<std::string> sounds;
    } cases[] = {
        {"on a spiked top", true, false, false, true, {"Death"}},
        {"on the plain top of a block spiked on its side", false, true, false, false, {"Land"}},
        {"immune, on a block spiked on its side", false, true, true, false, {"MetalBoots"}},
    };
    for (const auto& c : cases) {
        BlockController& block = MakeBlock({0, -3}, {6, 1}, true, nullptr, Spiked(c.topSpikes, c.leftSpikes));
        PlayerController& p = SpawnBall({0, 0});
        p.isSpikeImmune = c.immune;
        Sounds();
        for (int i = 0; i < 120 && !p.PlayerDead() && !p.gameObject().Parent(); ++i) Frame();
        EXPECT_EQ(p.PlayerDead(), c.dies) << c.name;
        if (c.dies) EXPECT_EQ(p.LastFailType(), "Spikes") << c.name;
        else EXPECT_EQ(p.ParentBlock(), &block) << c.name;
        EXPECT_EQ(Sounds(), c.sounds) << c.name;
        // The riding ball and its dummy are the block's children by now.
        if (ball) Destroy(&ball->gameObject());
        if (dummy) Destroy(&dummy->gameObject());
        Destroy(&block.gameObject());
        Frame();
        Time::SetTimeScale(1);
    }
}

} // namespace
} // namespace Lumora::PlayerTests
