#include "engine/render/Offscreen.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"

namespace Lumora::Engine {

Offscreen::Offscreen(int width, int height, bool setScreenSize) : width_(width), height_(height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        Log::Error(std::string("Could not make an offscreen renderer: ") + SDL_GetError());
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (setScreenSize) Input::SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
    Clear();
}

Offscreen::~Offscreen() {
    if (renderer_) {
        RenderDevice::Release(renderer_);
        SDL_DestroyRenderer(renderer_);
    }
    if (surface_) SDL_FreeSurface(surface_);
}

void Offscreen::Clear(const Color& c) {
    if (!renderer_) return;
    SDL_Color s = DrawList::ToSdlColor(c);
    SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
    SDL_RenderClear(renderer_);
}

RenderStats Offscreen::DrawWorld() {
    World* w = World::CurrentOrNull();
    return w ? DrawWorld(*w) : RenderStats{};
}

RenderStats Offscreen::DrawWorld(World& world) {
    if (!renderer_) return {};
    auto& rs = world.System<RenderSystem>();
    rs.DrawWorld(renderer_, width_, height_);
    Flush();
    return rs.LastStats();
}

void Offscreen::Flush() {
    if (renderer_) SDL_RenderFlush(renderer_);
}

Color Offscreen::PixelAt(int x, int y) {
    if (!renderer_ || x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    Flush();
    SDL_LockSurface(surface_);
    Uint32 px = *reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch +
                                                 x * 4);
    SDL_UnlockSurface(surface_);
    Uint8 r, g, b, a;
    SDL_GetRGBA(px, surface_->format, &r, &g, &b, &a);
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
}

Color Offscreen::PixelAtScreen(Vec2 s) {
    return PixelAt(static_cast<int>(std::floor(s.x)), height_ - 1 - static_cast<int>(std::floor(s.y)));
}

Color Offscreen::PixelAtWorld(Vec2 world) {
    Camera* cam = Camera::Main();
    if (!cam) return Color::Clear();
    return PixelAtScreen(cam->WorldToScreenPoint(world));
}

int Offscreen::CountDiffering(int x0, int y0, int x1, int y1, const Color& bg, float tol) {
    int n = 0;
    Flush();
    for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) {
            Color c = PixelAt(x, y);
            if (std::fabs(c.r - bg.r) > tol || std::fabs(c.g - bg.g) > tol || std::fabs(c.b - bg.b) > tol) ++n;
        }
    return n;
}

bool Offscreen::SavePng(const std::filesystem::path& file) {
    if (!renderer_) return false;
    Flush();
    static bool init = false;
    if (!init) {
        init = true;
        IMG_Init(IMG_INIT_PNG);
    }
    if (IMG_SavePNG(surface_, file.string().c_str()) != 0) {
        Log::Error("Could not save " + file.string() + ": " + IMG_GetError());
        return false;
    }
    return true;
}

} // namespace Lumora::Engine
