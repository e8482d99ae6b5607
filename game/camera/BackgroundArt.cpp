#include "game/camera/BackgroundArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "game/camera/BGScaler.h"
#include "game/camera/BGCover.h"

namespace Lumora {

using namespace Engine;

namespace {

// Small deterministic generator so the sky is the same on every run.
struct Rng {
    uint32_t s;
    uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    float Unit() { return (Next() & 0xffffff) / float(0x1000000); }
};

float Smooth(float t) {
    t = std::clamp(t, 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

// Value noise on a lattice that wraps every `period` cells, so a tile of
// `period` cells joins itself seamlessly.
float PeriodicNoise(float x, float y, int period, uint32_t seed) {
    auto lattice = [&](int i, int j) {
        i = ((i % period) + period) % period;
        j = ((j % period) + period) % period;
        uint32_t h = static_cast<uint32_t>(i) * 374761393u + static_cast<uint32_t>(j) * 668265263u + seed * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return ((h ^ (h >> 16)) & 0xffff) / 65535.f;
    };
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = Smooth(x - x0), fy = Smooth(y - y0);
    float top = lattice(x0, y0) + (lattice(x0 + 1, y0) - lattice(x0, y0)) * fx;
    float bot = lattice(x0, y0 + 1) + (lattice(x0 + 1, y0 + 1) - lattice(x0, y0 + 1)) * fx;
    return top + (bot - top) * fy;
}

// Square, so it covers portrait and landscape alike; about 2x magnified on a
// phone's long side, which the soft stars take well.
constexpr int kDustSize = 1024;
constexpr int kStarCount = 460;

} // namespace

std::shared_ptr<Texture> BackgroundArt::Gradient() {
    return ProceduralTextures::Cached("scenery:gradient", [] {
        const Color top = Color::FromHex(0x141a44), mid = Color::FromHex(0x0b0e27), bottom = Color::FromHex(0x05060e);
        return Texture::Generate(
            4, 256,
            [&](float, float v) {
                // Two eased stops keep the middle of the screen, where play is, calm.
                return v < 0.5f ? Color::Lerp(top, mid, Smooth(v * 2)) : Color::Lerp(mid, bottom, Smooth(v * 2 - 1));
            },
            "SceneryGradient");
    });
}

std::shared_ptr<Texture> BackgroundArt::StarDust() {
    return ProceduralTextures::Cached("scenery:stardust", [] {
        const int n = kDustSize;
        std::vector<float> r(n * n), g(n * n), b(n * n), a(n * n);
        // Haze: two octaves of wrapping noise, kept faint so blocks stay the brightest thing.
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float u = x / float(n), v = y / float(n);
                float k = 0.65f * PeriodicNoise(u * 4, v * 4, 4, 11) + 0.35f * PeriodicNoise(u * 8, v * 8, 8, 12);
                float haze = Smooth((k - 0.45f) / 0.5f) * 0.10f;
                float tint = PeriodicNoise(u * 3, v * 3, 3, 13); // violet to teal
                size_t i = static_cast<size_t>(y) * n + x;
                r[i] = 0.45f + 0.15f * (1 - tint);
                g[i] = 0.35f + 0.35f * tint;
                b[i] = 1.0f;
                a[i] = haze;
            }
        // Stars: soft discs (wrapped at the edges, as the haze is).
        Rng rng{0x5eed1234u};
        const Color tints[] = {Color(1, 1, 1), Color::FromHex(0xbfe8ff), Color::FromHex(0xffd6f4), Color::FromHex(0xfff1c9)};
        for (int s = 0; s < kStarCount; ++s) {
            float cx = rng.Unit() * n, cy = rng.Unit() * n;
            float big = rng.Unit();
            float radius = big > 0.93f ? 2.6f : (big > 0.7f ? 1.6f : 1.0f);
            float bright = 0.25f + 0.6f * rng.Unit() * (big > 0.7f ? 1.f : 0.7f);
            Color c = tints[rng.Next() % 4];
            int reach = static_cast<int>(std::ceil(radius * 3));
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx) {
                    int px = static_cast<int>(cx) + dx, py = static_cast<int>(cy) + dy;
                    float d = std::hypot(px + 0.5f - cx, py + 0.5f - cy);
                    // A bright core and a wide faint halo.
                    float core = std::clamp(1.2f - d / radius, 0.f, 1.f);
                    float halo = std::exp(-d * d / (2 * radius * radius * 2.2f)) * 0.35f;
                    float al = std::min(1.f, (core + halo) * bright);
                    if (al <= 0.003f) continue;
                    size_t i = static_cast<size_t>((py % n + n) % n) * n + (px % n + n) % n;
                    // Over: the star on top of what is there.
                    float out = al + a[i] * (1 - al);
                    if (out <= 0) continue;
                    r[i] = (c.r * al + r[i] * a[i] * (1 - al)) / out;
                    g[i] = (c.g * al + g[i] * a[i] * (1 - al)) / out;
                    b[i] = (c.b * al + b[i] * a[i] * (1 - al)) / out;
                    a[i] = out;
                }
        }
        std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4);
        auto to8 = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
        for (size_t i = 0; i < static_cast<size_t>(n) * n; ++i) {
            px[i * 4 + 0] = to8(r[i]);
            px[i * 4 + 1] = to8(g[i]);
            px[i * 4 + 2] = to8(b[i]);
            px[i * 4 + 3] = to8(a[i]);
        }
        return std::make_shared<Texture>(n, n, std::move(px), "SceneryStarDust");
    });
}

std::shared_ptr<Texture> BackgroundArt::Vignette() {
    return ProceduralTextures::Cached("scenery:vignette", [] {
        return Texture::Generate(
            128, 128,
            [](float u, float v) {
                float dx = u - 0.5f, dy = v - 0.5f;
                float d = std::sqrt(dx * dx + dy * dy) / 0.7071f; // 0 centre, 1 corner
                return Color(0, 0, 0, 0.55f * Smooth((d - 0.45f) / 0.55f));
            },
            "SceneryVignette");
    });
}

GameObject& BackgroundArt::Build(GameObject& camera) {
    World& world = World::Current();
    auto layer = [](SpriteRenderer& r) { r.SetSortingLayer("Background"); };

    // Larger z draws first: gradient, then dust, then the vignette at the
    // mirror's fixed depth.
    GameObject& bg = world.CreateObject("Background");
    bg.SetParent(&camera, false);
    bg.SetLocalZ(30);
    auto& sky = bg.AddComponent<SpriteRenderer>(Sprite::Create(Gradient(), 100));
    sky.drawMode = SpriteDrawMode::Sliced;
    layer(sky);

    GameObject& dustObj = world.CreateObject("StarDust");
    dustObj.SetParent(&camera, false);
    dustObj.SetLocalZ(25);
    auto& dust = dustObj.AddComponent<SpriteRenderer>(Sprite::Create(StarDust(), 100));
    dust.blend = BlendMode::Additive;
    layer(dust);
    auto& cover = dustObj.AddComponent<BGCover>();
    cover.sr = &dust;

    GameObject& vigObj = world.CreateObject("Vignette");
    vigObj.SetParent(&camera, false);
    auto& vig = vigObj.AddComponent<SpriteRenderer>(Sprite::Create(Vignette(), 100));
    vig.drawMode = SpriteDrawMode::Sliced;
    vig.flipY = true;
    layer(vig);
    auto& mirror = vigObj.AddComponent<MirrorBG>();
    mirror.target = &sky;
    mirror.sr = &vig;

    auto& scaler = bg.AddComponent<BGScaler>();
    scaler.sr = &sky;
    scaler.mirrorBG = &mirror;
    scaler.cover = &cover;
    return bg;
}

} // namespace Lumora
