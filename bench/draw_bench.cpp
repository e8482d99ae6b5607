// The game's own frames drawn on the software renderer at 1080 x 1920 (what
// headless runs, screenshots and machines without a GPU use): the menu as the
// game opens, and the goal level (uid lm-012, once Level 12) in play. Each frame is drawn as the
// app draws it: the world (cleared to the camera's background), then the
// interface. Reports the time per frame (goal: 5 ms) with the draw calls and
// triangles, and the share of frames whose still leading layers (backgrounds,
// the menu's halo and panels) came from the software screen's kept picture;
// logic frames between the drawn ones are not timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "bench/Goals.h"
#include "engine/input/Input.h"
#include "engine/render/Offscreen.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCache.h"
#include "engine/ui/UISystem.h"
#include "tests/support/GeneratedLevels.h"

using namespace Lumora;
using namespace Lumora::Engine;

namespace {

constexpr int kWidth = 1080, kHeight = 1920;
constexpr double kGoalMs = 5.0;
// Past these (the figures reached, with room for a loaded machine) the run fails.
double BoundMs(const std::string& what) { return what == "menu" ? 8.0 : 20.0; } // about 0.7 to 2.4 and 6 to 12.8 measured

std::map<std::string, double> g_frameMs;

void DrawFrames(benchmark::State& state, LevelFixtures::Game& game, Offscreen& screen, const std::string& what) {
    World& world = *game.world;
    auto draw = [&] {
        world.System<RenderSystem>().DrawWorld(screen.Renderer(), kWidth, kHeight);
        world.System<UISystem>().Draw(screen.Renderer(), kWidth, kHeight);
        screen.Flush();
    };
    draw(); // text pictures, cut meshes and uploads are made once
    double seconds = 0, calls = 0, tris = 0;
    const long long hitsBefore = ScreenCache::Hits(screen.Renderer());
    for (auto _ : state) {
        Input::BeginFrame();
        world.Tick(1.0 / 60);
        auto t0 = std::chrono::steady_clock::now();
        draw();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const RenderStats& s = world.System<RenderSystem>().LastStats();
        calls += s.drawCalls;
        tris += s.triangles;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["frame_ms"] = seconds * 1e3 / n;
    state.counters["world_draw_calls"] = calls / n;
    state.counters["world_triangles"] = tris / n;
    // Share of frames whose still leading layers came from the kept picture.
    state.counters["kept_picture"] = static_cast<double>(ScreenCache::Hits(screen.Renderer()) - hitsBefore) / n;
    state.SetLabel(what);
    g_frameMs[what] = seconds * 1e3 / n;
}

// range(0): 1 with the kept picture (as the game draws), 0 every frame in full.
void BM_DrawMenu(benchmark::State& state) {
    ScreenCache::SetEnabled(state.range(0) != 0);
    Offscreen screen(kWidth, kHeight);
    LevelFixtures::Game game; // opens on the menu
    for (int i = 0; i < 30; ++i) game.world->Tick(1.0 / 60);
    DrawFrames(state, game, screen, state.range(0) ? "menu" : "menu, full");
    ScreenCache::SetEnabled(true);
}
BENCHMARK(BM_DrawMenu)->Arg(1)->Arg(0)->Iterations(120)->Unit(benchmark::kMillisecond);

void BM_DrawLevel(benchmark::State& state) {
    ScreenCache::SetEnabled(state.range(0) != 0);
    Offscreen screen(kWidth, kHeight);
    LevelFixtures::Game game;
    const auto plan = LevelFixtures::Plan(0);
    if (!game.Start(plan)) {
        state.SkipWithError("the level did not start");
        return;
    }
    long long frameNo = 0;
    game.Play(40, frameNo); // the first tap starts the level
    DrawFrames(state, game, screen, plan.name + (state.range(0) ? "" : ", full"));
    ScreenCache::SetEnabled(true);
}
BENCHMARK(BM_DrawLevel)->Arg(1)->Arg(0)->Iterations(120)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    Lumora::Bench::Goals goals;
    goals.TakeFlag(argc, argv);
    if (!Lumora::Bench::RunBenchmarks(argc, argv)) return 1;
    std::printf("\nsoftware drawing at %d x %d (goal: at most %.0f ms a frame)\n", kWidth, kHeight, kGoalMs);
    for (auto& [what, ms] : g_frameMs) {
        if (what.find(", full") != std::string::npos) continue;
        auto full = g_frameMs.find(what + ", full");
        std::printf("  %-10s %6.2f ms  ", what.c_str(), ms);
        goals.Check(ms, kGoalMs, BoundMs(what), " ms");
        if (full != g_frameMs.end())
            std::printf("   (every frame in full: %.2f ms, %.1fx)", full->second, full->second / ms);
        std::printf("\n");
    }
    goals.Summary();
    return goals.ExitCode();
}
