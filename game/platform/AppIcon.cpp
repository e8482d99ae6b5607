#include "game/platform/AppIcon.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace Lumora {

namespace {
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// Signed distance to a rounded rectangle centred at (cx, cy): negative inside.
float RoundedBox(float x, float y, float cx, float cy, float halfW, float halfH, float radius) {
    float qx = std::abs(x - cx) - halfW + radius;
    float qy = std::abs(y - cy) - halfH + radius;
    float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
    return outside + std::min(std::max(qx, qy), 0.f) - radius;
}

float Coverage(float distance, float pixel) { return std::clamp(0.5f - distance / pixel, 0.f, 1.f); }

void Over(Rgba& dst, float r, float g, float b, float a) {
    dst.r = dst.r * (1 - a) + r * a;
    dst.g = dst.g * (1 - a) + g * a;
    dst.b = dst.b * (1 - a) + b * a;
}

// One sample of the picture at (x, y) in 0..1 icon units, y down.
Rgba Sample(float x, float y, float pixel, AppIconShape shape) {
    Rgba c;
    // Background: night blue darkening downwards, on a rounded tile or the
    // whole square (the system then cuts its own shape).
    if (shape == AppIconShape::Tile) {
        float tile = RoundedBox(x, y, 0.5f, 0.5f, 0.46f, 0.46f, 0.2f);
        c.a = Coverage(tile, pixel);
        if (c.a <= 0) return c;
    } else {
        c.a = 1;
    }
    c.r = 0.10f - 0.07f * y;
    c.g = 0.12f - 0.08f * y;
    c.b = 0.30f - 0.22f * y;
    if (shape == AppIconShape::Maskable) {
        // The picture shrinks into the central circle every mask keeps
        // (radius 0.4): its corners reach 0.49 from the centre, 0.38 shrunk.
        constexpr float kShrink = 0.78f;
        x = 0.5f + (x - 0.5f) / kShrink;
        y = 0.5f + (y - 0.5f) / kShrink;
        pixel /= kShrink;
    }

    // Two lit blocks: cyan on the left, magenta on the right, each with a halo.
    struct Block {
        float cx, cy, hw, hh, r, g, b;
    };
    const Block blocks[] = {{0.30f, 0.76f, 0.17f, 0.055f, 0.145f, 0.91f, 1.f},
                            {0.71f, 0.62f, 0.14f, 0.055f, 1.f, 0.24f, 0.91f}};
    for (const auto& k : blocks) {
        float d = RoundedBox(x, y, k.cx, k.cy, k.hw, k.hh, 0.03f);
        float halo = std::exp(-std::max(d, 0.f) / 0.045f) * 0.45f;
        Over(c, k.r, k.g, k.b, halo * (d > 0 ? 1.f : 0.f));
        Over(c, k.r, k.g, k.b, Coverage(d, pixel));
        // A brighter top edge reads as light at small sizes.
        float top = RoundedBox(x, y, k.cx, k.cy - k.hh * 0.55f, k.hw * 0.85f, k.hh * 0.25f, 0.01f);
        Over(c, 1.f, 1.f, 1.f, 0.35f * Coverage(top, pixel));
    }

    // The ball: a warm glow, a white core with a faint yellow rim.
    const float bx = 0.47f, by = 0.38f, radius = 0.13f;
    float d = std::hypot(x - bx, y - by) - radius;
    float glow = std::exp(-std::max(d, 0.f) / 0.07f) * 0.7f;
    Over(c, 1.f, 0.93f, 0.55f, d > 0 ? glow : 0.f);
    float core = Coverage(d, pixel);
    float t = std::clamp(std::hypot(x - bx + 0.04f, y - by + 0.04f) / radius, 0.f, 1.f);
    Over(c, 1.f, 1.f - 0.12f * t, 1.f - 0.45f * t, core);
    return c;
}
} // namespace

SDL_Surface* DrawAppIcon(int size, AppIconShape shape) {
    if (size < 1 || size > 4096) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    constexpr int kGrid = 4;
    const float pixel = 1.f / static_cast<float>(size);
    for (int py = 0; py < size; ++py) {
        auto* row = reinterpret_cast<Uint8*>(s->pixels) + py * s->pitch;
        for (int px = 0; px < size; ++px) {
            // Premultiplied sums, so edge samples outside the tile do not darken it.
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kGrid; ++sy)
                for (int sx = 0; sx < kGrid; ++sx) {
                    Rgba c = Sample((px + (sx + 0.5f) / kGrid) * pixel, (py + (sy + 0.5f) / kGrid) * pixel,
                                    pixel, shape);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            auto out = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
            Uint8* p = row + px * 4;
            p[0] = out(a > 0 ? r / a : 0);
            p[1] = out(a > 0 ? g / a : 0);
            p[2] = out(a > 0 ? b / a : 0);
            p[3] = out(a / (kGrid * kGrid));
        }
    }
    return s;
}

} // namespace Lumora
