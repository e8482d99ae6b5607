// Drawing a level-sized scene headless at phone resolution: 60 blocks (fill,
// outline band, four corner dots each), 200 particles and 20 captions, on the
// software renderer, 300 frames. Reports the time per frame and the draw calls
// and triangles per frame.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/Goals.h"

#include <chrono>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Offscreen.h"
#include "engine/render/RenderSystem.h"
#include "tests/render/BlockScene.h"

using namespace Lumora::Engine;
using namespace Lumora::Engine::Testing;

namespace {

void BuildScene(World& world) {
    auto& camObj = world.CreateObject("Main Camera");
    camObj.tag = "MainCamera";
    auto& cam = camObj.AddComponent<Camera>();
    cam.orthographicSize = 10;

    static BlockAssets assets;
    MakeBlockGrid(world, assets, 60);

    // 200 live particles: steady emission that replaces what dies.
    for (int i = 0; i < 4; ++i) {
        auto& fx = world.CreateObject("Burst");
        fx.SetPosition({-3.f + i * 2.f, -2.f + i});
        auto& ps = fx.AddComponent<ParticleSystem>();
        ps.main.maxParticles = 50;
        ps.main.startLifetime = 1;
        ps.main.startSize = MinMax(0.2f, 0.6f);
        ps.main.startSpeed = MinMax(1, 4);
        ps.emission.rateOverTime = 50;
        ps.shape.shapeType = EmitShape::Box;
        ps.shape.scale = {1.3f, 1.1f};
        ps.SetSortingLayer("Effects");
        ps.randomSeed = 11 + i;
        ps.Emit(50);
    }

    for (int i = 0; i < 20; ++i) {
        auto& go = world.CreateObject("Caption");
        go.SetPosition({-4.5f + (i % 4) * 3.f, -8.5f + (i / 4) * 0.9f});
        auto& t = go.AddComponent<TextRenderer>();
        t.text = i % 2 ? "Level " + std::to_string(i + 1) : "关卡 " + std::to_string(i + 1);
        t.fontSize = 0.5f;
        t.SetSortingLayer("UI");
    }
}

// The goal is the game's software frame (5 ms, as draw_bench); the bounds are
// the figures reached (about 3 ms, 24 calls) with room for a loaded machine.
constexpr double kGoalMs = 5.0, kBoundMs = 15.0;
constexpr double kDrawCallGoal = 30, kDrawCallBound = 40;
double g_frameMs = 0, g_drawCalls = 0;

void BM_DrawLevelScene(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Error);
    World world;
    Offscreen screen(1080, 1920);
    BuildScene(world);
    world.Tick(1.0 / 60);
    screen.DrawWorld(world); // warm caches: text pictures, cut meshes, uploads
    double calls = 0, tris = 0, items = 0, seconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        world.Tick(1.0 / 60);
        RenderStats s = screen.DrawWorld(world);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        calls += s.drawCalls;
        tris += s.triangles;
        items += s.items;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["draw_calls_per_frame"] = calls / n;
    state.counters["triangles_per_frame"] = tris / n;
    state.counters["items_per_frame"] = items / n;
    state.counters["frame_ms"] = seconds * 1000.0 / n;
    g_frameMs = seconds * 1000.0 / n;
    g_drawCalls = calls / n;
}
BENCHMARK(BM_DrawLevelScene)->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    Lumora::Bench::Goals goals;
    goals.TakeFlag(argc, argv);
    if (!Lumora::Bench::RunBenchmarks(argc, argv)) return 1;
    if (g_frameMs > 0) {
        std::printf("\n60 outlined blocks, 200 particles, 20 texts at 1080 x 1920, software: %.1f ms a frame, %.0f draw "
                    "calls\n  frame time  ",
                    g_frameMs, g_drawCalls);
        goals.Check(g_frameMs, kGoalMs, kBoundMs, " ms");
        std::printf("\n  draw calls  ");
        goals.Check(g_drawCalls, kDrawCallGoal, kDrawCallBound);
        std::printf("\n");
    }
    goals.Summary();
    return goals.ExitCode();
}
