// The largest shipped level played headless without drawing: the cost of one
// frame (physics and game logic) and of loading and building the level.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "game/flow/Boot.h"
#include "game/flow/GameManager.h"
#include "game/level/GameLevelAssets.h"
#include "game/progress/PlayerData.h"

using namespace Lumora;
using namespace Lumora::Engine;

namespace {

// The catalogue index of the level with the most blocks.
int LargestLevel() {
    auto* assets = Data::GameLevelAssets::Instance();
    int best = 0;
    size_t most = 0;
    for (int i = 0; i < assets->LevelCount(); ++i) {
        auto& t = assets->allLevels[i];
        if (!t) continue;
        auto j = nlohmann::json::parse(t->text, nullptr, false);
        size_t n = j.is_object() && j.contains("blockData") ? j["blockData"].size() : 0;
        if (n > most) {
            most = n;
            best = i;
        }
    }
    return best;
}

struct Game {
    std::unique_ptr<World> world;
    Game() {
        Log::SetStderrLevel(LogLevel::Error);
        Files::SetDataDir(std::filesystem::temp_directory_path() / "lumora-bench");
        Data::GameDataBase::Reset();
        AudioSystem::UseSilentBackend();
        world = std::make_unique<World>();
        RegisterGame();
        world->LoadSceneNow(kGameScene);
    }
};

void BM_LevelLoad(benchmark::State& state) {
    Game g;
    auto* gm = Data::GameManager::Instance();
    int level = LargestLevel();
    for (auto _ : state) {
        gm->StartLevel(level, false);
        state.PauseTiming();
        g.world->CollectDestroyed();
        state.ResumeTiming();
    }
    state.SetLabel("level " + std::to_string(level + 1));
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMillisecond);

void BM_LevelFrame(benchmark::State& state) {
    Game g;
    auto* gm = Data::GameManager::Instance();
    int level = LargestLevel();
    long long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        gm->StartLevel(level, false);
        g.world->Tick(1.0 / 60);
        state.ResumeTiming();
        // 600 frames with a tap now and then, as in play.
        for (int f = 0; f < 600; ++f) {
            Input::BeginFrame();
            if (f % 40 == 10) Input::InjectTap({Input::ScreenSize().x * (f % 80 < 40 ? 0.75f : 0.25f), 500});
            g.world->Tick(1.0 / 60);
        }
        frames += 600;
    }
    state.counters["us_per_frame"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
    state.SetLabel("level " + std::to_string(level + 1) + ", 600 frames");
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
