#pragma once
// Plays one level text through the whole game, headless, as `lumora
// --level-file` does, in a fresh data folder.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "game/flow/LevelRun.h"
#include "support/HeadlessGame.h"
#include "support/TempGameData.h"

namespace Lumora::RobustnessTests {

struct Outcome {
    LevelRunResult result;
    double wallSeconds = 0;
};

// A small headless screen on the fixed frame clock, `frames` long.
inline Engine::AppConfig SmallHeadless(long long frames) { return Testing::HeadlessConfig(frames, 108, 192); }
using Testing::OpenGameScene;

// `afterRun`, when given, sees the app with the level still in its world.
inline Outcome Play(const std::string& level, const std::string& taps, double seconds,
                    const std::function<void(Engine::App&)>& afterRun = {}) {
    Testing::TempGameData data("hostile");
    Engine::AppConfig cfg = SmallHeadless(static_cast<long long>((seconds + 1) * 60));
    cfg.seconds = seconds;
    Engine::App app(cfg);
    std::string error;
    EXPECT_TRUE(OpenGameScene(app, error)) << error;
    std::string err;
    auto script = TapScript::Parse(taps, err);
    EXPECT_TRUE(script) << err;
    LevelRun run(0, level, "hostile", script.value_or(TapScript{}));
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(run.Start(app, error)) << error;
    app.Run();
    Outcome o;
    o.result = run.Result();
    o.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (afterRun) afterRun(app);
    return o;
}

// Sanitizer builds run several times slower: long runs shrink there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// A count from the environment (for long runs), else `fallback`.
inline int RunsFromEnv(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::max(1, std::atoi(v)) : fallback;
}

} // namespace Lumora::RobustnessTests
