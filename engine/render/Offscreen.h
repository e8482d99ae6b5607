#pragma once
// A software renderer on a surface of its own, for tests and tools: draw the
// world (or anything) into it, read pixels back, save a PNG. It draws through the
// same code as the window does, so what a test sees is what a player sees.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace Lumora::Engine {

class World;

class Offscreen {
public:
    // setScreenSize: also reports this size as the screen to Input (cameras use it).
    Offscreen(int width, int height, bool setScreenSize = true);
    ~Offscreen();
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;

    bool Ok() const { return _renderer != nullptr; }
    SDL_Renderer* Renderer() const { return _renderer; }
    int Width() const { return _width; }
    int Height() const { return _height; }

    void Clear(const Color& c = Color::Black());
    // Draws the current world (RenderSystem::Draw) and returns its stats.
    RenderStats DrawWorld();
    RenderStats DrawWorld(World& world);

    // Every pixel, row by row from the top, as 0xAARRGGBB. Flushes pending drawing first.
    std::vector<uint32_t> Pixels();
    // Pixel at (x, y), origin top left. Flushes pending drawing first.
    Color PixelAt(int x, int y);
    // Pixel at a screen position with the origin bottom left (as Input and Camera use).
    Color PixelAtScreen(Vec2 screen);
    // Pixel under a world point through the main camera.
    Color PixelAtWorld(Vec2 world);
    // Pixels in a rectangle (top-left origin) that differ from `background` by more than `tolerance` per channel.
    int CountDiffering(int x0, int y0, int x1, int y1, const Color& background, float tolerance = 0.02f);
    bool SavePng(const std::filesystem::path& file);
    // Finishes drawing still queued in the renderer (what a timing must include).
    void Flush();

private:
    int _width, _height;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
};

} // namespace Lumora::Engine
