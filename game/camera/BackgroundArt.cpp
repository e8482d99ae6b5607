#include "game/camera/BackgroundArt.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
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
// `period` cells joins itself seamlessly. Sampled on a grid of `n` x `n`
// pixels at `period` cells across: the lattice, the cell and the eased
// fraction of every column and row are worked out once, which leaves two
// blends a pixel (a per-pixel hash of four corners made the sky cost more
// than 100 ms of start-up). At(x, y) is the noise at (x / n * period, y / n * period).
class PeriodicNoiseGrid {
public:
    // The lattice keeps one wrapped row and column more, so corners need no wrapping.
    PeriodicNoiseGrid(int n, int period, uint32_t seed) : _stride(period + 1), _lattice(_stride * _stride) {
        for (int j = 0; j <= period; ++j)
            for (int i = 0; i <= period; ++i) {
                uint32_t wi = static_cast<uint32_t>(i % period), wj = static_cast<uint32_t>(j % period);
                uint32_t h = wi * 374761393u + wj * 668265263u + seed * 2246822519u;
                h = (h ^ (h >> 13)) * 1274126177u;
                _lattice[j * _stride + i] = ((h ^ (h >> 16)) & 0xffff) / 65535.f;
            }
        _cell.resize(n);
        _ease.resize(n);
        for (int k = 0; k < n; ++k) {
            float t = k / float(n) * period;
            int c = static_cast<int>(std::floor(t));
            _cell[k] = c;
            _ease[k] = Smooth(t - c);
        }
    }

    float At(int x, int y) const {
        int x0 = _cell[x], y0 = _cell[y];
        float fx = _ease[x], fy = _ease[y];
        float top = L(x0, y0) + (L(x0 + 1, y0) - L(x0, y0)) * fx;
        float bot = L(x0, y0 + 1) + (L(x0 + 1, y0 + 1) - L(x0, y0 + 1)) * fx;
        return top + (bot - top) * fy;
    }

private:
    float L(int i, int j) const { return _lattice[j * _stride + i]; }
    int _stride;
    std::vector<float> _lattice;
    std::vector<int> _cell;
    std::vector<float> _ease;
};

// Square, so it covers portrait and landscape alike; about 2x magnified on a
// phone's long side, which the soft stars take well.
constexpr int kDustSize = 1024;
constexpr int kStarCount = 460;

} // namespace

namespace {
std::shared_ptr<Texture> GradientTexture(const std::string& key, Color top, Color mid, Color bottom) {
    return ProceduralTextures::Cached(key, [=] {
        return Texture::Generate(
            4, 256,
            [&](float, float v) {
                // Two eased stops keep the middle of the screen, where play is, calm.
                return v < 0.5f ? Color::Lerp(top, mid, Smooth(v * 2)) : Color::Lerp(mid, bottom, Smooth(v * 2 - 1));
            },
            "SceneryGradient");
    });
}

std::string HexKey(Color c) {
    char buf[16];
    auto byte = [](float f) { return static_cast<unsigned>(std::lround(Mathf::Clamp01(f) * 255)); };
    std::snprintf(buf, sizeof buf, "%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return buf;
}
} // namespace

std::shared_ptr<Texture> BackgroundArt::Gradient() {
    return GradientTexture("scenery:gradient", Color::FromHex(0x141a44), Color::FromHex(0x0b0e27), Color::FromHex(0x05060e));
}

std::shared_ptr<Texture> BackgroundArt::Gradient(Color top, Color bottom) {
    return GradientTexture("scenery:gradient:" + HexKey(top) + ":" + HexKey(bottom), top, Color::Lerp(top, bottom, 0.5f),
                           bottom);
}

void BackgroundArt::ShowSky(const std::optional<Data::ChapterSky>& sky) {
    auto* scaler = World::Current().FindObjectOfType<BGScaler>();
    SpriteRenderer* r = scaler ? scaler->sr.Get() : nullptr;
    if (!r) return;
    auto texture = sky ? Gradient(sky->top, sky->bottom) : Gradient();
    if (r->sprite && r->sprite->texture == texture) return;
    r->sprite = Sprite::Create(texture, 100);
}

std::shared_ptr<Texture> BackgroundArt::StarDust() {
    return ProceduralTextures::Cached("scenery:stardust", [] {
        const int n = kDustSize;
        // Stars: soft discs (wrapped at the edges, as the haze is), drawn in this order.
        struct Dot {
            float cx, cy, radius, bright;
            Color c;
            int reach;
        };
        std::vector<Dot> dots;
        dots.reserve(kStarCount);
        Rng rng{0x5eed1234u};
        const Color tints[] = {Color(1, 1, 1), Color::FromHex(0xbfe8ff), Color::FromHex(0xffd6f4), Color::FromHex(0xfff1c9)};
        for (int s = 0; s < kStarCount; ++s) {
            float cx = rng.Unit() * n, cy = rng.Unit() * n;
            float big = rng.Unit();
            float radius = big > 0.93f ? 2.6f : (big > 0.7f ? 1.6f : 1.0f);
            float bright = 0.25f + 0.6f * rng.Unit() * (big > 0.7f ? 1.f : 0.7f);
            Color c = tints[rng.Next() % 4];
            dots.push_back({cx, cy, radius, bright, c, static_cast<int>(std::ceil(radius * 3))});
        }
        const PeriodicNoiseGrid coarse(n, 4, 11), fine(n, 8, 12), tintNoise(n, 3, 13);
        std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4);
        auto to8 = [](float v) { return ChannelByte(v); };

        // The picture is made in bands of rows, each in a small float buffer
        // that stays in cache: haze first, then every star reaching into the
        // band, in star order, so each pixel sees the same blends in the same
        // order as a whole-picture pass would. Bands are independent and are
        // shared out between threads.
        constexpr int kBand = 16;
        auto makeBand = [&](int y0) {
            const int y1 = std::min(y0 + kBand, n);
            std::vector<float> r(static_cast<size_t>(kBand) * n), g(r.size()), b(r.size()), a(r.size());
            // Haze: two octaves of wrapping noise, kept faint so blocks stay the brightest thing.
            for (int y = y0; y < y1; ++y)
                for (int x = 0; x < n; ++x) {
                    float k = 0.65f * coarse.At(x, y) + 0.35f * fine.At(x, y);
                    float haze = Smooth((k - 0.45f) / 0.5f) * 0.10f;
                    float tint = tintNoise.At(x, y); // violet to teal
                    size_t i = static_cast<size_t>(y - y0) * n + x;
                    r[i] = 0.45f + 0.15f * (1 - tint);
                    g[i] = 0.35f + 0.35f * tint;
                    b[i] = 1.0f;
                    a[i] = haze;
                }
            for (const Dot& s : dots)
                for (int dy = -s.reach; dy <= s.reach; ++dy) {
                    int py = static_cast<int>(s.cy) + dy;
                    int row = (py % n + n) % n;
                    if (row < y0 || row >= y1) continue;
                    for (int dx = -s.reach; dx <= s.reach; ++dx) {
                        int px = static_cast<int>(s.cx) + dx;
                        float d = std::hypot(px + 0.5f - s.cx, py + 0.5f - s.cy);
                        // A bright core and a wide faint halo.
                        float core = std::clamp(1.2f - d / s.radius, 0.f, 1.f);
                        float halo = std::exp(-d * d / (2 * s.radius * s.radius * 2.2f)) * 0.35f;
                        float al = std::min(1.f, (core + halo) * s.bright);
                        if (al <= 0.003f) continue;
                        size_t i = static_cast<size_t>(row - y0) * n + (px % n + n) % n;
                        // Over: the star on top of what is there.
                        float out = al + a[i] * (1 - al);
                        if (out <= 0) continue;
                        r[i] = (s.c.r * al + r[i] * a[i] * (1 - al)) / out;
                        g[i] = (s.c.g * al + g[i] * a[i] * (1 - al)) / out;
                        b[i] = (s.c.b * al + b[i] * a[i] * (1 - al)) / out;
                        a[i] = out;
                    }
                }
            uint8_t* out = &px[static_cast<size_t>(y0) * n * 4];
            for (size_t i = 0; i < static_cast<size_t>(y1 - y0) * n; ++i) {
                out[i * 4 + 0] = to8(r[i]);
                out[i * 4 + 1] = to8(g[i]);
                out[i * 4 + 2] = to8(b[i]);
                out[i * 4 + 3] = to8(a[i]);
            }
        };
        const int bands = (n + kBand - 1) / kBand;
        std::atomic<int> next{0};
        auto work = [&] {
            for (int band; (band = next.fetch_add(1)) < bands;) makeBand(band * kBand);
        };
#ifdef __EMSCRIPTEN__
        work(); // the web build has no threads
#else
        std::vector<std::thread> helpers;
        const unsigned cores = std::thread::hardware_concurrency();
        for (unsigned t = 1; t < std::min(cores, 4u); ++t) helpers.emplace_back(work);
        work();
        for (auto& t : helpers) t.join();
#endif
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
