// A picture to look at, not a check: blocks, glows, particles, lines and text in
// one scene, drawn by the software renderer the tests use, with the frame's draw
// statistics. For eyeballing a change to the renderer:
//     lumora_render_preview [/tmp/render_check.png]
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Offscreen.h"
#include "engine/render/RenderSystem.h"
#include "tests/render/BlockScene.h"

using namespace Lumora::Engine;
using namespace Lumora::Engine::Testing;

// Builds the whole scene by hand in one World, steps it for a third of a second so the particles
// have spread, then draws a single frame and saves it. The first argument replaces the default
// output path; further ones are ignored.
int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : "/tmp/render_check.png";

    World world;
    Offscreen screen(540, 960);
    auto& camObj = world.CreateObject("Main Camera");
    camObj.tag = "MainCamera";
    auto& cam = camObj.AddComponent<Camera>();
    // Gives a view 20 units tall. At 540x960 that makes it 20 * 540 / 960 = 11.25 units wide, the
    // numbers the background size below repeats, so change them together.
    cam.orthographicSize = 10;
    cam.backgroundColor = Color::FromHex(0x0b0d17);

    // Background: a faint vertical gradient and noise.
    auto& bg = world.CreateObject("Background");
    // 256 px at 12.8 px a unit is exactly 20 units tall, but 8 px is only 0.625 wide, so the
    // sliced size has to stretch it across the view.
    auto& bgSr = bg.AddComponent<SpriteRenderer>(Sprite::Create(
        ProceduralTextures::LinearGradient(8, 256, Color::FromHex(0x1a1f3a), Color::FromHex(0x07080f)), 12.8f));
    bgSr.drawMode = SpriteDrawMode::Sliced;
    bgSr.size = {11.25f, 20};
    bgSr.SetSortingLayer("Background");

    BlockAssets assets;
    static const unsigned palette[] = {0xff4f6d, 0xffb84f, 0x4fe0ff, 0x7cff4f, 0xc64fff};
    for (int i = 0; i < 9; ++i) {
        // Three columns by three rows, filled left to right from the top; i / 3 must stay an
        // integer division. Block 5 is column 2, row 1: x = -3.5 + 7 = 3.5, y = 5.5 - 3.2 = 2.3.
        Vec2 pos{-3.5f + (i % 3) * 3.5f, 5.5f - (i / 3) * 3.2f};
        // Nine blocks share five colours, so blocks 5 to 8 repeat the first four.
        Color col = Color::FromHex(palette[i % 5]);
        auto& block = MakeBlock(world, assets, pos, {2.4f, 1.4f}, col);
        block.SetLocalRotation(i % 2 ? 8.f : -5.f);
        // A glow behind each lit block.
        auto& glowObj = world.CreateObject("Glow", &block);
        auto& glow = glowObj.AddComponent<SpriteRenderer>(Sprite::Create(ProceduralTextures::SoftGlow(256, 2.2f), 64));
        glow.color = col.WithAlpha(0.55f);
        glow.blend = BlendMode::Additive;
        glow.SetSortingLayer("Background");
        // Lifts the glow over the gradient, which shares this layer and keeps its default order.
        glow.sortingOrder = 5;
    }

    // The ball: a soft glow, a disc and a ring.
    auto& ball = world.CreateObject("Ball");
    ball.SetPosition({0, -4.5f});
    auto& halo = world.CreateObject("Halo", &ball).AddComponent<SpriteRenderer>(
        Sprite::Create(ProceduralTextures::SoftGlow(256, 1.6f), 64));
    halo.color = Color(1, 0.95f, 0.8f, 0.9f);
    halo.blend = BlendMode::Additive;
    halo.SetSortingLayer("Player");
    // 128 px at 160 px a unit is 0.8 units across; the ring below, at 110, comes to about 1.16 and
    // so encircles the disc.
    auto& disc = ball.AddComponent<SpriteRenderer>(Sprite::Create(ProceduralTextures::Circle(128, 2), 160));
    disc.SetSortingLayer("Player");
    disc.sortingOrder = 1;
    auto& ring = world.CreateObject("Ring", &ball).AddComponent<SpriteRenderer>(
        Sprite::Create(ProceduralTextures::Ring(128, 0.12f, 2), 110));
    ring.color = Color::FromHex(0x4fe0ff);
    ring.SetSortingLayer("Player");
    ring.sortingOrder = 2;

    // A burst on a block and a trail behind the ball.
    auto& fx = world.CreateObject("Burst");
    // The centre of block 5; the emitter box below has that block's 2.4 by 1.4 size, though not
    // its 8 degree tilt.
    fx.SetPosition({3.5f, 2.3f});
    auto& burst = fx.AddComponent<ParticleSystem>();
    burst.main.playOnAwake = false;
    burst.main.startSpeed = MinMax(1.5f, 5);
    burst.main.startSize = MinMax(0.15f, 0.5f);
    burst.main.startLifetime = MinMax(0.6f, 1.2f);
    burst.main.startColor = MinMaxColor(Color::FromHex(0xffb84f), Color::FromHex(0xff4f6d));
    burst.main.drag = 1.5f;
    burst.shape.shapeType = EmitShape::Box;
    burst.shape.scale = {2.4f, 1.4f};
    burst.shape.edgeOnly = true;
    burst.colorOverLifetime.enabled = true;
    burst.colorOverLifetime.color = Gradient(Color::White(), Color::White().WithAlpha(0));
    burst.SetSortingLayer("Effects");
    // Emitted before the ticks, so the burst is 20 / 60 = 0.33 s old when drawn. The shortest
    // lifetime is 0.6 s, so no particle has expired yet.
    burst.Emit(120);

    auto& trailObj = world.CreateObject("Trail", &ball);
    auto& trail = trailObj.AddComponent<ParticleSystem>();
    // Particles stay where they were emitted while the ball moves on; in the ball's own space they
    // would travel with it and leave no trail.
    trail.main.simulationSpace = SimulationSpace::World;
    trail.main.startSpeed = MinMax(0.2f, 0.8f);
    trail.main.startSize = MinMax(0.3f, 0.7f);
    trail.main.startLifetime = 0.8f;
    trail.main.startColor = Color::FromHex(0x4fe0ff);
    trail.emission.rateOverTime = 60;
    trail.shape.radius = 0.3f;
    trail.sizeOverLifetime.enabled = true;
    trail.SetSortingLayer("Effects");

    // Pivot line.
    auto& line = world.CreateObject("Pivot").AddComponent<LineRenderer>();
    line.points = {{-3.5f, -1}, {-1.2f, -2.6f}};
    line.SetWidth(0.08f);
    line.startColor = Color(1, 1, 1, 0.8f);
    line.endColor = Color(1, 1, 1, 0.1f);

    // Captions.
    auto& title = world.CreateObject("Title");
    title.SetPosition({0, 8.6f});
    auto& t1 = title.AddComponent<TextRenderer>();
    // Mixes Latin and Chinese glyphs on one line; the hint below adds a line break and an outline.
    t1.text = "Lumora  关卡 12";
    t1.fontSize = 1.1f;
    t1.SetSortingLayer("UI");
    auto& hint = world.CreateObject("Hint");
    hint.SetPosition({0, -7.5f});
    auto& t2 = hint.AddComponent<TextRenderer>();
    t2.text = "Tap left or right\n点击屏幕左右两侧跳跃 · 震动";
    t2.fontSize = 0.55f;
    t2.color = Color(0.85f, 0.9f, 1, 1);
    t2.outlineWidth = 0.06f;
    t2.outlineColor = Color::FromHex(0x1a1f3a);
    t2.SetSortingLayer("UI");

    for (int i = 0; i < 20; ++i) {
        // Moved before each tick, so the trail emits along the path. x runs from -1.5 to -1.5 + 19
        // * 0.08 = 0.02, replacing the position set at creation.
        ball.SetPosition({-1.5f + i * 0.08f, -4.5f + std::sin(i * 0.3f) * 0.4f});
        world.Tick(1.0 / 60);
    }
    auto stats = screen.DrawWorld(world);
    // A failed save ends with exit code 1 and prints no statistics.
    if (!screen.SavePng(out)) {
        std::fprintf(stderr, "Cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s: draw calls %d, items %d, triangles %d\n", out.c_str(), stats.drawCalls, stats.items, stats.triangles);
    return 0;
}
