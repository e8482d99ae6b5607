// Plays every shipped level from its tap script through the whole game and
// watches the camera: at each landing the block the ball stands on and the
// nearest unlit block lie wholly inside the part of the screen the HUD leaves
// free, and the run still ends as it did before the camera was involved.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "engine/app/App.h"
#include "engine/io/Files.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraFocus.h"
#include "game/flow/LevelRun.h"
#include "game/level/BlockController.h"
#include "game/level/GameLevel.h"
#include "game/level/LevelHost.h"
#include "game/player/PlayerController.h"
#include "game/progress/PlayerData.h"
#include "support/HeadlessGame.h"
#include "support/TempGameData.h"

using namespace Lumora;
using namespace Lumora::Engine;

namespace {

std::vector<std::string> ShippedLevels() {
    std::vector<std::string> names;
    std::filesystem::path dir = std::filesystem::path(LUMORA_TEST_DIR) / ".." / "resources" / "GameLevels";
    for (auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    // A directory iterator gives its entries in no specified order, so sorting keeps the order of
    // the cases the same on different machines.
    std::sort(names.begin(), names.end());
    return names;
}

struct Screen {
    const char* name;
    int width, height;
};

// The tolerance widens the outer rectangle on all four sides: with 1e-3, an inner right edge at
// 5.0005 passes against an outer one at 5, while 5.002 fails.
bool Inside(const Rect& inner, const Rect& outer, float tol = 1e-3f) {
    return inner.min.x >= outer.min.x - tol && inner.min.y >= outer.min.y - tol && inner.max.x <= outer.max.x + tol &&
           inner.max.y <= outer.max.y + tol;
}

std::string Show(const Rect& r) {
    std::ostringstream s;
    s << "[" << r.min.x << ", " << r.min.y << " .. " << r.max.x << ", " << r.max.y << "]";
    return s.str();
}

class ShippedFraming : public ::testing::TestWithParam<std::tuple<std::string, Screen>> {};

TEST_P(ShippedFraming, EachLandingShowsTheStandingBlockAndTheNearestUnlitOne) {
    const auto& [name, screen] = GetParam();
    Lumora::Testing::TempGameData data{"framing"};
    std::string dir = std::string(LUMORA_TEST_DIR);
    auto level = Files::ReadFile(dir + "/../resources/GameLevels/" + name + ".json");
    auto taps = Files::ReadFile(dir + "/taps/" + name + ".taps");
    ASSERT_TRUE(level && taps) << name;
    std::string err;
    auto script = TapScript::Parse(*taps, err);
    ASSERT_TRUE(script) << err;

    AppConfig cfg = Testing::HeadlessConfig(100 * 60, screen.width, screen.height);
    cfg.seconds = 90;
    App app(cfg);
    ASSERT_TRUE(Testing::OpenGameScene(app, err)) << err;
    LevelRun run(0, *level, name, *script);
    ASSERT_TRUE(run.Start(app, err)) << err;

    int landings = 0;
    Game::BlockController* riding = nullptr;
    float hudTop = 0;
    // The stop condition doubles as the observer: the checks happen while the app asks whether to
    // stop. Each path returns run.Finished(), so watching never changes when the run ends.
    app.SetShouldStop([&] {
        Game::GameLevel* lvl = Game::CurrentLevel();
        auto* ball = lvl ? lvl->PlayerAs<Game::PlayerController>() : nullptr;
        auto* focus = ball ? dynamic_cast<CameraFocus*>(ball->camFocus.Get()) : nullptr;
        // Without a level, a ball or a focus there is nothing to measure yet.
        if (!focus) return run.Finished();
        Game::BlockController* now = ball->ParentBlock();
        // A landing is a change to a different block that isn't null. The sequence A, A, none, A
        // counts twice, since leaving the block clears the memory of it.
        bool landed = now && now != riding;
        // Updated before the early return below, so a landing passed over while zoomed out isn't
        // reported late, once the view is back to normal.
        riding = now;
        if (!landed || focus->zoomOut || ball->state != Game::LevelBall::State::Normal) return run.Finished();
        ++landings;
        // Keeps the largest top inset met at a checked landing. If it stayed 0 to the end, the
        // framing checks would have proved nothing about the HUD.
        hudTop = std::max(hudTop, CameraFocus::hudInsets.top);
        Rect view = focus->FreeViewRect();
        EXPECT_TRUE(Inside(now->worldRect(), view))
            << name << " landing " << landings << ": standing block " << Show(now->worldRect()) << " view "
            << Show(view);
        // The nearest unlit block, by the distance of its centre from the ball's.
        Game::BlockController* nearest = nullptr;
        // Has no meaning until nearest is set: the first candidate is taken whatever its distance,
        // so starting at 0 shuts nothing out. With equal distances the earlier block stays.
        float best = 0;
        for (auto& h : lvl->blocks) {
            Game::BlockController* b = h.Get();
            // Skips empty handles and lit blocks. The block under the ball is a candidate too
            // while it is still unlit.
            if (!b || b->IsLit()) continue;
            float d = Vec2::Distance(b->gameObject().Position(), ball->gameObject().Position());
            if (!nearest || d < best) nearest = b, best = d;
        }
        // Stays null when no unlit block is left, and then just the standing block is checked.
        if (nearest) {
            EXPECT_TRUE(Inside(nearest->worldRect(), view))
                << name << " landing " << landings << ": nearest unlit block " << Show(nearest->worldRect())
                << " view " << Show(view);
        }
        return run.Finished();
    });
    app.Run();
    EXPECT_EQ(run.Result().result, "won") << name;
    // Without this, a run in which no landing was ever checked would pass unnoticed.
    EXPECT_GT(landings, 0) << name;
    // The HUD's band was there to keep clear of.
    EXPECT_GT(hudTop, 0.f) << name;
    Data::GameDataBase::Reset();
}

// GoogleTest accepts only letters, digits and underscores in case names, so a space in a level's
// name becomes an underscore: "Sky 1" in portrait gives "Sky_1_Portrait".
std::string CaseName(const ::testing::TestParamInfo<ShippedFraming::ParamType>& info) {
    std::string n = std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
    std::replace(n.begin(), n.end(), ' ', '_');
    return n;
}

// Pairs each level file found with both screen shapes, so a new level gets its two cases without a
// change here, but it needs a tap script of the same name.
INSTANTIATE_TEST_SUITE_P(EveryLevel, ShippedFraming,
                         ::testing::Combine(::testing::ValuesIn(ShippedLevels()),
                                            ::testing::Values(Screen{"Portrait", 540, 960},
                                                              Screen{"Landscape", 960, 540})),
                         CaseName);

} // namespace
