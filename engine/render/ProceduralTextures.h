#pragma once
// Textures made by code at start-up: every picture the game draws is generated,
// so there are no binary art files. Shapes are white with an alpha coverage that
// is soft at the edges (anti-aliased, or deliberately blurred for glows), so the
// renderer's colour tints them to whatever the game picks. Each generator caches
// its result under a key made from its parameters; Cached() does the same for
// any other generator the game writes.
#include <functional>
#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace Lumora::Engine {

class ProceduralTextures {
public:
    // The texture stored under `key`, made by `make` on first use.
    static std::shared_ptr<Texture> Cached(const std::string& key, const std::function<std::shared_ptr<Texture>()>& make);
    static void Clear();
    static size_t Count();

    // Radial glow: alpha 1 at the centre falling to 0 at the edge; a larger
    // falloff gives a tighter core.
    static std::shared_ptr<Texture> SoftGlow(int size = 128, float falloff = 2.f);
    // Filled disc with an anti-aliased edge `softness` pixels wide.
    static std::shared_ptr<Texture> Circle(int size = 64, float softness = 1.5f);
    // Ring: band of `thickness` (fraction of the radius) at the rim.
    static std::shared_ptr<Texture> Ring(int size = 128, float thickness = 0.15f, float softness = 1.5f);
    // Rounded rectangle; use corner radius + softness as nine-slice borders.
    static std::shared_ptr<Texture> RoundedRect(int width = 64, int height = 64, float radius = 16, float softness = 1.5f);
    // Outline band of a rounded rectangle, `thickness` pixels wide.
    static std::shared_ptr<Texture> RoundedRectOutline(int width = 64, int height = 64, float radius = 16,
                                                       float thickness = 4, float softness = 1.5f);
    // Star with `points` tips; inner radius as a fraction of the outer.
    static std::shared_ptr<Texture> Star(int size = 128, int points = 5, float innerRatio = 0.45f, float softness = 1.5f);
    // Chevron pointing right (">"), stroke `thickness` as a fraction of the size.
    static std::shared_ptr<Texture> Chevron(int size = 64, float thickness = 0.18f, float softness = 1.5f);
    // Arrow pointing right: a shaft and a head.
    static std::shared_ptr<Texture> Arrow(int size = 64, float softness = 1.5f);
    // Linear gradient from `from` to `to`, top to bottom (vertical) or left to right.
    static std::shared_ptr<Texture> LinearGradient(int width, int height, Color from, Color to, bool vertical = true);
    // Smooth value noise, several octaves, values 0..1. asAlpha: white with the
    // noise as alpha; otherwise opaque grey.
    static std::shared_ptr<Texture> Noise(int width = 128, int height = 128, float cellSize = 16, int octaves = 3,
                                          uint32_t seed = 1, bool asAlpha = false);
};

} // namespace Lumora::Engine
