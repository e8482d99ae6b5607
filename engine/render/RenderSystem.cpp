/*
 * Turns the current world into one frame on an SDL renderer. The static entry finds the world's
 * system, which opens the frame through ScreenCache, gathers triangles into one reused list,
 * submits them and lets an overlay draw on top. The frame must be opened first, because
 * ScreenCache matches submitted batches against it.
 */
#include "engine/render/RenderSystem.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCache.h"
#include "engine/render/Text.h"
#include "engine/render/Texture.h"

namespace Lumora::Engine {

RenderSystem::~RenderSystem() {
    // The world goes before the app's renderer does: drop our GPU copies while it lives.
    for (SDL_Renderer* r : _renderers) RenderDevice::Release(r);
}

void RenderSystem::Draw(SDL_Renderer* renderer, int width, int height) {
    if (!renderer) return;
    World* w = World::CurrentOrNull();
    if (!w) {
        // Nothing to draw, but the frame is still cleared (the app leaves that to us).
        ScreenCache::BeginFrame(renderer, SDL_Color{0, 0, 0, 255});
        return;
    }
    w->System<RenderSystem>().DrawWorld(renderer, width, height);
}

void RenderSystem::DrawWorld(SDL_Renderer* renderer, int width, int height) {
    // Remembered for the destructor; being a set, it holds a renderer once however many frames it
    // draws.
    _renderers.insert(renderer);
    Camera* cam = Camera::Main();
    // The flag is never reset, so a missing camera logs once per system, not every frame.
    if (!cam && !_warnedNoCamera) {
        _warnedNoCamera = true;
        Log::Warning("No camera in the scene; drawing with the default view");
    }
    if (cam) cam->SetDrawnSize({static_cast<float>(width), static_cast<float>(height)});
    Color bg = cam ? cam->backgroundColor : Color::Black();
    // The background's alpha has no effect: ScreenCache clears with 255.
    SDL_Color c = DrawList::ToSdlColor(bg);
    ScreenCache::BeginFrame(renderer, c);

    RenderView view = RenderView::Make(width, height, cam ? cam->Position() : Vec2{}, cam ? cam->orthographicSize : 5.f);
    _list.Clear();
    _list.SetViewport(width, height);
    for (Renderer* r : _world.EnabledComponents<Renderer>()) r->Collect(_list, view);
    // Assignment restarts the counts each frame; 12 world draw calls plus 3 from the overlay make
    // DrawCalls() 15.
    _stats = _list.Submit(renderer);
    if (_overlay) {
        RenderStats o = _overlay(renderer, width, height);
        _stats.drawCalls += o.drawCalls;
        _stats.items += o.items;
        _stats.triangles += o.triangles;
        _stats.vertices += o.vertices;
    }
    TextCache::Instance().EndFrame();
}

} // namespace Lumora::Engine
