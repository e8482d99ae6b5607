// Plays fixture levels through the whole game, headless, as `lumora --level-file`
// does, and checks the result line.
#include <gtest/gtest.h>

#include <SDL.h>
#include <filesystem>

#include "engine/app/App.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "game/flow/Boot.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelRun.h"
#include "game/progress/PlayerData.h"
#include "support/HeadlessGame.h"
#include "support/TempGameData.h"

using namespace Lumora;
using namespace Lumora::Engine;

namespace {

std::string Fixture(const std::string& name) {
    return *Files::ReadFile(std::string(LUMORA_TEST_DIR) + "/fixtures/levels/" + name);
}

struct Played {
    LevelRunResult result;
    std::vector<uint8_t> pixels; // ARGB of the last frame, when asked for
    int width = 0, height = 0;
};

class EndToEndTest : public ::testing::Test {
protected:
    Lumora::Testing::TempGameData data{"e2e"};
    Played Play(const std::string& level, const std::string& taps, double seconds, bool capture = false,
                LevelRun::ReviveAnswer answer = LevelRun::ReviveAnswer::Decline) {
        AppConfig cfg = Testing::HeadlessConfig(static_cast<long long>((seconds + 10) * 60), 216, 384);
        cfg.seconds = seconds;
        App app(cfg);
        std::string error;
        EXPECT_TRUE(Testing::OpenGameScene(app, error)) << error;
        std::string err;
        auto script = TapScript::Parse(taps, err);
        EXPECT_TRUE(script) << err;
        LevelRun run(0, Fixture(level), "fixture", *script);
        run.SetReviveAnswer(answer);
        EXPECT_TRUE(run.Start(app, error)) << error;
        app.Run();
        Played p;
        p.result = run.Result();
        if (capture) {
            app.RenderFrame();
            p.width = app.PixelWidth();
            p.height = app.PixelHeight();
            p.pixels.resize(static_cast<size_t>(p.width) * p.height * 4);
            SDL_RenderReadPixels(app.Renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, p.pixels.data(), p.width * 4);
        }
        return p;
    }
};

TEST_F(EndToEndTest, LevelsEndAsTheirTapsDecide) {
    struct Case {
        const char* level;
        const char* taps;
        const char* result;
        const char* failType;
        int lit;
        int partsLit = 0;
    } cases[] = {
        // The first tap starts the level; the ball drops on the first block, one
        // jump right reaches the second.
        {"two_blocks.json", "20 R\n76 R\n", "won", "", 2},
        // No second tap: only the first block lights, and time runs out.
        {"two_blocks.json", "20 R\n", "unfinished", "", 1},
        // Jumping left off the only ledge falls out of the level.
        {"two_blocks.json", "20 R\n76 L\n", "failed", "falling", 1},
        // A block that need not be lit does not hold the win up.
        {"optional_block.json", "20 R\n", "won", "", 1},
        // Dropped on a block spiked all along its top: the spikes end the attempt.
        {"spikes_drop.json", "20 R\n", "failed", "Spikes", 0},
        // Spikes on the right half only: the ball lands beside them.
        {"spikes_partial.json", "20 R\n", "won", "", 1},
        // Riding a moving block into a spiked wall: the dummy body meets the spikes.
        {"ride_into_spikes.json", "20 R\n", "failed", "Spikes", 2},
        // The ball lands on an orbiting arm, which sweeps round onto the other block.
        {"orbit_sweep.json", "20 R\n", "won", "", 2},
        // Lit by the landing, the box bursts a second later into five lit parts.
        {"burst_box.json", "20 R\n", "won", "", 1, 5},
    };
    for (auto& c : cases) {
        auto p = Play(c.level, c.taps, 8);
        EXPECT_EQ(p.result.result, c.result) << c.level << " / " << c.taps;
        EXPECT_EQ(p.result.failType, c.failType) << c.level << " / " << c.taps;
        EXPECT_EQ(p.result.lit, c.lit) << c.level << " / " << c.taps;
        EXPECT_EQ(p.result.partsLit, c.partsLit) << c.level << " / " << c.taps;
        Data::GameDataBase::Reset();
    }
}

TEST_F(EndToEndTest, AnAcceptedReviveBringsTheBallBackOnceOutsideNoReviveZones) {
    using Answer = LevelRun::ReviveAnswer;
    // Land on the first block, jump off to the left into the void, and after
    // the revive tap the ball to come in (and, in the second case, jump off again).
    const char* fallOff = "20 R\n80 L\n400 R\n";
    const char* fallTwice = "20 R\n80 L\n400 R\n500 L\n";
    struct Case {
        const char* level;
        const char* taps;
        Answer answer;
        const char* result;
        int lit, revives;
    } cases[] = {
        // Back above the closest unlit block, which it then drops onto.
        {"revive_closest.json", fallOff, Answer::Accept, "won", 2, 1},
        {"revive_closest.json", fallOff, Answer::Decline, "failed", 1, 0},
        // The second death of the attempt ends the run.
        {"revive_twice.json", fallTwice, Answer::Accept, "failed", 2, 1},
        // A death inside a no-revive zone is never revived.
        {"no_revive_zone.json", fallOff, Answer::Accept, "failed", 1, 0},
    };
    for (auto& c : cases) {
        auto p = Play(c.level, c.taps, 30, false, c.answer);
        EXPECT_EQ(p.result.result, c.result) << c.level;
        EXPECT_EQ(p.result.lit, c.lit) << c.level;
        EXPECT_EQ(p.result.revives, c.revives) << c.level;
        EXPECT_NE(p.result.ToJson().find("\"revives\":"), std::string::npos);
        Data::GameDataBase::Reset();
    }
}

TEST_F(EndToEndTest, TheSameTapsGiveTheSameResultLine) {
    auto a = Play("two_blocks.json", "20 R\n76 R\n", 8).result.ToJson();
    Data::GameDataBase::Reset();
    auto b = Play("two_blocks.json", "20 R\n76 R\n", 8).result.ToJson();
    EXPECT_EQ(a, b);
    EXPECT_NE(a.find("\"stars\":"), std::string::npos);
}

TEST_F(EndToEndTest, TheRenderedLevelShowsTheBallAndALitBlockInTheirColours) {
    auto p = Play("two_blocks.json", "20 R\n", 2.5, true);
    ASSERT_FALSE(p.pixels.empty());
    int bright = 0, cyanish = 0, nonBackground = 0;
    for (size_t i = 0; i < p.pixels.size(); i += 4) {
        int b = p.pixels[i], g = p.pixels[i + 1], r = p.pixels[i + 2];
        if (r + g + b > 60) ++nonBackground;
        if (r > 200 && g > 200 && b > 200) ++bright;      // the ball's white core
        if (b > 150 && g > 150 && r < 120) ++cyanish;      // block 0 lit in scheme colour 0
    }
    EXPECT_GT(nonBackground, 500) << "the frame is blank";
    EXPECT_GT(bright, 10) << "no ball";
    EXPECT_GT(cyanish, 200) << "no lit block in its colour";
}

} // namespace
