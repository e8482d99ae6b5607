#pragma once
// Draws the world.
//
// Each frame: clear to the main camera's background colour, collect every
// enabled Renderer on an active object (sprites, meshes, lines, particles,
// text), let each add its triangles to one DrawList, sort by sorting layer,
// order in layer, z (farther first) and creation, and draw runs that share a
// texture and blend mode as single SDL_RenderGeometry calls. Stats of the last
// frame (draw calls, items, triangles) are readable for tests and benchmarks.
//
//   app.SetDraw([](SDL_Renderer* r, int w, int h) { RenderSystem::Draw(r, w, h); }, true);
//
// (true: this drawing clears the frame itself, so the app does not clear it twice.)
#include <functional>
#include <set>

#include "engine/core/World.h"
#include "engine/render/DrawList.h"

struct SDL_Renderer;

namespace Lumora::Engine {

class RenderSystem : public WorldSystem {
public:
    explicit RenderSystem(World& w) : _world(w) {}
    ~RenderSystem() override;
    int Order() const override { return 100; }

    // Draws the current world through Camera::Main(); with no world, clears to black.
    static void Draw(SDL_Renderer* renderer, int width, int height);
    void DrawWorld(SDL_Renderer* renderer, int width, int height);

    const RenderStats& LastStats() const { return _stats; }
    // Draw calls of the last frame (also counted: calls made by the overlay hook).
    int DrawCalls() const { return _stats.drawCalls; }

    // Runs after the world is drawn, for screen-space layers (the interface):
    // gets the renderer, the size and a DrawList it may fill and submit itself.
    void SetOverlay(std::function<RenderStats(SDL_Renderer*, int w, int h)> overlay) { _overlay = std::move(overlay); }

private:
    World& _world;
    DrawList _list;
    RenderStats _stats;
    std::set<SDL_Renderer*> _renderers;
    std::function<RenderStats(SDL_Renderer*, int, int)> _overlay;
    bool _warnedNoCamera = false;
};

} // namespace Lumora::Engine
