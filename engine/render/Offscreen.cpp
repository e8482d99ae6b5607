/*
 * Renders a world into a software surface in memory and reads the result back as pixels, colours
 * or a PNG. The constructor makes the surface first and the renderer on top of it; if either
 * fails, the renderer stays null and the drawing calls return early. Drawing may still be queued
 * when a call returns, so the read paths go through Flush before they touch surface memory.
 */
#include "engine/render/Offscreen.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstring>

#include "engine/render/PngFile.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCache.h"
#include "engine/render/Texture.h"

namespace Lumora::Engine {

Offscreen::Offscreen(int width, int height, bool setScreenSize) : _width(width), _height(height) {
    // ARGB8888 gives 4 bytes per pixel, which lets Pixels copy whole rows straight into 0xAARRGGBB
    // values.
    _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (_surface) _renderer = SDL_CreateSoftwareRenderer(_surface);
    if (!_renderer) {
        Log::Error(std::string("Could not make an offscreen renderer: ") + SDL_GetError());
        return;
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    if (setScreenSize) Input::SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
    Clear();
}

Offscreen::~Offscreen() {
    if (_renderer) {
        // The order matters: Release is handed a renderer that still exists, and the surface goes
        // last because the renderer draws into it.
        RenderDevice::Release(_renderer);
        SDL_DestroyRenderer(_renderer);
    }
    if (_surface) SDL_FreeSurface(_surface);
}

void Offscreen::Clear(const Color& c) {
    if (!_renderer) return;
    ScreenCache::Resolve(_renderer);
    SDL_Color s = DrawList::ToSdlColor(c);
    SDL_SetRenderDrawColor(_renderer, s.r, s.g, s.b, s.a);
    SDL_RenderClear(_renderer);
}

RenderStats Offscreen::DrawWorld() {
    World* w = World::CurrentOrNull();
    return w ? DrawWorld(*w) : RenderStats{};
}

RenderStats Offscreen::DrawWorld(World& world) {
    if (!_renderer) return {};
    auto& rs = world.System<RenderSystem>();
    rs.DrawWorld(_renderer, _width, _height);
    Flush();
    return rs.LastStats();
}

void Offscreen::Flush() {
    if (!_renderer) return;
    // Resolve runs before the SDL flush, so anything it queues on the renderer is carried out as
    // well.
    ScreenCache::Resolve(_renderer);
    SDL_RenderFlush(_renderer);
}

std::vector<uint32_t> Offscreen::Pixels() {
    std::vector<uint32_t> out;
    if (!_renderer) return out;
    Flush();
    out.resize(static_cast<size_t>(_width) * _height);
    SDL_LockSurface(_surface);
    // Copies row by row because the surface's pitch may be larger than width * 4. Pixel (x, y)
    // ends up at index y * width + x.
    for (int y = 0; y < _height; ++y)
        std::memcpy(&out[static_cast<size_t>(y) * _width], static_cast<const uint8_t*>(_surface->pixels) + y * _surface->pitch,
                    static_cast<size_t>(_width) * 4);
    SDL_UnlockSurface(_surface);
    return out;
}

Color Offscreen::PixelAt(int x, int y) {
    // Coordinates outside the surface give Color::Clear() instead of reading out of bounds. Each
    // accepted call flushes and locks, so Pixels suits bulk reads better.
    if (!_renderer || x < 0 || y < 0 || x >= _width || y >= _height) return Color::Clear();
    Flush();
    SDL_LockSurface(_surface);
    Uint32 px = *reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(_surface->pixels) + y * _surface->pitch +
                                                 x * 4);
    SDL_UnlockSurface(_surface);
    Uint8 r, g, b, a;
    SDL_GetRGBA(px, _surface->format, &r, &g, &b, &a);
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
}

Color Offscreen::PixelAtScreen(Vec2 s) {
    // Flips y: with a height of 100, s.y = 0.5 reads row 99 and s.y = 99.5 reads row 0. Floor
    // sends -0.5 to -1, which PixelAt rejects; a plain cast would give 0 and read an edge pixel.
    return PixelAt(static_cast<int>(std::floor(s.x)), _height - 1 - static_cast<int>(std::floor(s.y)));
}

Color Offscreen::PixelAtWorld(Vec2 world) {
    Camera* cam = Camera::Main();
    if (!cam) return Color::Clear();
    return PixelAtScreen(cam->WorldToScreenPoint(world));
}

// x1 and y1 are exclusive and the rectangle is clipped to the surface. Alpha is not compared.
// Against black with a tolerance of 0.02, a channel at 5 (0.0196) passes as equal and one at 6
// (0.0235) counts.
int Offscreen::CountDiffering(int x0, int y0, int x1, int y1, const Color& bg, float tol) {
    int n = 0;
    Flush();
    for (int y = std::max(y0, 0); y < std::min(y1, _height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, _width); ++x) {
            Color c = PixelAt(x, y);
            if (std::fabs(c.r - bg.r) > tol || std::fabs(c.g - bg.g) > tol || std::fabs(c.b - bg.b) > tol) ++n;
        }
    return n;
}

bool Offscreen::SavePng(const std::filesystem::path& file) {
    if (!_renderer) return false;
    Flush();
    std::string why;
    if (!WritePng(_surface, file, why)) {
        Log::Error("Could not save " + file.string() + ": " + why);
        return false;
    }
    return true;
}

} // namespace Lumora::Engine
