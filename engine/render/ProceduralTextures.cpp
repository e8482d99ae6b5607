/*
 * Generates textures in code and caches them under a string built from their parameters. The
 * public makers pass Cached a key and a function that runs when the key is missing, so equal
 * parameters share one texture. Smooth outlines come from a signed distance turned into alpha by
 * FromDistance, stars and arrows from sample counting in PolygonCoverage, and glow, gradient and
 * noise from a formula per pixel.
 */
#include "engine/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <vector>

namespace Lumora::Engine {
namespace {
// Being a function static, the map is built on first use, whatever the order in which other
// statics are set up.
std::map<std::string, std::shared_ptr<Texture>>& Cache() {
    static std::map<std::string, std::shared_ptr<Texture>> c;
    return c;
}

template <class... A>
std::string Key(const char* kind, A... args) {
    // Key("ring", 64, 0.2f, 1.f) gives "ring:64:0.2:1". A parameter that affects the pixels has to
    // be in the key, or different textures would share an entry. Floats print with the stream's
    // default six significant digits, so values closer than that count as equal.
    std::ostringstream s;
    s << kind;
    ((s << ':' << args), ...);
    return s.str();
}

float Smoothstep(float e0, float e1, float x) {
    // e0 and e1 must differ, as their difference is the divisor.
    float t = Mathf::Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Alpha from a signed distance in pixels (negative inside).
float Edge(float d, float softness) { return Mathf::Clamp01(0.5f - d / std::max(softness, 0.01f)); }

// A white texture whose alpha is a signed-distance shape, given in pixel coordinates.
template <class SDF>
std::shared_ptr<Texture> FromDistance(int w, int h, float softness, SDF sdf, std::string name) {
    // Scales u and v to pixels so that sdf and softness share a unit. Alpha is 0.5 on the outline
    // and fades over `softness` pixels across it: with softness 2, from 1 at distance -1 to 0 at
    // distance 1.
    return Texture::Generate(
        w, h, [&](float u, float v) { return Color(1, 1, 1, Edge(sdf(u * w, v * h), softness)); }, std::move(name));
}

// Alpha of a polygon by 4 x 4 samples a pixel, even-odd rule. Each sample row
// finds its edge crossings once and fills the runs between them, so the cost
// is the crossings plus the pixels rather than every sample against every
// edge (a 128 px star took about 4 ms that way). The sample points and the
// crossing arithmetic are those of a per-sample inside test, so the alpha is
// the same as testing each sample would give.
std::shared_ptr<Texture> PolygonCoverage(int w, int h, const std::vector<Vec2>& poly, std::string name) {
    constexpr int kSub = 4;
    w = std::max(w, 1);
    h = std::max(h, 1);
    // Sample x positions along a row, left to right.
    std::vector<float> xs(static_cast<size_t>(w) * kSub);
    for (int x = 0; x < w; ++x) {
        // px equals x apart from rounding, so the four samples of pixel x lie at x + 0.125, 0.375,
        // 0.625 and 0.875.
        float px = (x + 0.5f) / w * w - 0.5f;
        for (int s = 0; s < kSub; ++s) xs[static_cast<size_t>(x) * kSub + s] = px + (s + 0.5f) / kSub;
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    std::vector<int> hits(static_cast<size_t>(w));
    std::vector<float> crossings;
    crossings.reserve(poly.size());
    for (int y = 0; y < h; ++y) {
        std::fill(hits.begin(), hits.end(), 0);
        float py = (y + 0.5f) / h * h - 0.5f;
        for (int sy = 0; sy < kSub; ++sy) {
            float sampleY = py + (sy + 0.5f) / kSub;
            crossings.clear();
            // j trails i and starts at the last point, which closes the outline. An empty polygon
            // skips the loop and yields a fully transparent texture.
            for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
                const Vec2 &a = poly[i], &b = poly[j];
                // The strict comparison on one end counts a corner lying on the sample row once
                // where the outline passes through it. Horizontal edges fail the test, so the
                // division below cannot be by zero.
                if ((a.y > sampleY) != (b.y > sampleY))
                    crossings.push_back((b.x - a.x) * (sampleY - a.y) / (b.y - a.y) + a.x);
            }
            std::sort(crossings.begin(), crossings.end());
            // A sample is inside when an odd number of crossings lie to its
            // right (sample < crossing): runs [c0, c1), [c2, c3)... for an even
            // count of crossings, which a closed outline always gives.
            for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
                // Crossings at 1.2 and 2.0 select the samples 1.375, 1.625 and 1.875, which adds 3
                // hits to pixel 1.
                size_t from = std::lower_bound(xs.begin(), xs.end(), crossings[k]) - xs.begin();
                size_t to = std::lower_bound(xs.begin(), xs.end(), crossings[k + 1]) - xs.begin();
                for (size_t s = from; s < to; ++s) ++hits[s / kSub];
            }
        }
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = p[1] = p[2] = 255;
            // 16 is kSub * kSub, the samples per pixel, and has to change with it.
            p[3] = ChannelByte(hits[static_cast<size_t>(x)] / 16.f);
        }
    }
    return std::make_shared<Texture>(w, h, std::move(rgba), std::move(name));
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    // Clamping t makes points beyond an end measure to that end, which gives strokes round caps.
    // The minimum divisor covers a segment of zero length, which then acts as a point.
    float t = Mathf::Clamp01(Vec2::Dot(p - a, ab) / std::max(ab.SqrLength(), 1e-9f));
    return Vec2::Distance(p, a + ab * t);
}

float RoundedBoxDistance(Vec2 p, Vec2 half, float r) {
    // Measures to a box shrunk by r and then subtracts r, which rounds the corners. With half =
    // (10, 10) and r = 2, the point (10, 0) gives q = (2, -8) and distance 0, and the centre gives
    // -10.
    Vec2 q{std::fabs(p.x) - (half.x - r), std::fabs(p.y) - (half.y - r)};
    Vec2 qa{std::max(q.x, 0.f), std::max(q.y, 0.f)};
    return qa.Length() + std::min(std::max(q.x, q.y), 0.f) - r;
}

uint32_t Hash(int x, int y, uint32_t seed) {
    // Unsigned arithmetic wraps by definition, so negative lattice coordinates hash as reliably as
    // positive ones.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
} // namespace

std::shared_ptr<Texture> ProceduralTextures::Cached(const std::string& key,
                                                    const std::function<std::shared_ptr<Texture>()>& make) {
    auto& c = Cache();
    if (auto it = c.find(key); it != c.end()) return it->second;
    // The texture is made before the entry exists, so an exception from `make` leaves the cache as
    // it was.
    auto t = make();
    c[key] = t;
    return t;
}

// Drops the cache's references; textures still held elsewhere live on, and the next request for
// the same key builds a new one.
void ProceduralTextures::Clear() { Cache().clear(); }
size_t ProceduralTextures::Count() { return Cache().size(); }

std::shared_ptr<Texture> ProceduralTextures::SoftGlow(int size, float falloff) {
    return Cached(Key("glow", size, falloff), [&] {
        return Texture::Generate(
            size, size,
            [&](float u, float v) {
                // r is 0 at the centre and 1 at the middle of the sides; the corners lie beyond 1
                // and clamp to alpha 0. At r = 0.5 a falloff of 2 gives alpha 0.25.
                float r = Vec2::Distance({u, v}, {0.5f, 0.5f}) * 2.f;
                float a = std::pow(1.f - Smoothstep(0.f, 1.f, r), falloff);
                return Color(1, 1, 1, a);
            },
            "SoftGlow");
    });
}

std::shared_ptr<Texture> ProceduralTextures::Circle(int size, float softness) {
    return Cached(Key("circle", size, softness), [&] {
        // The radius is pulled in by the softness so the fade ends inside the texture: size 64 and
        // softness 1 give radius 31 and a fade from 30.5 to 31.5.
        float c = size * 0.5f, r = c - softness;
        return FromDistance(size, size, softness, [&](float x, float y) { return Vec2::Distance({x, y}, {c, c}) - r; },
                            "Circle");
    });
}

std::shared_ptr<Texture> ProceduralTextures::Ring(int size, float thickness, float softness) {
    return Cached(Key("ring", size, thickness, softness), [&] {
        float c = size * 0.5f, outer = c - softness;
        // Thickness is a share of the outer radius. Size 64, thickness 0.2 and softness 1 give a
        // band of 6.2 pixels, from radius 24.8 to 31.
        float band = outer * Mathf::Clamp(thickness, 0.01f, 1.f);
        float mid = outer - band * 0.5f;
        return FromDistance(size, size, softness,
                            [&](float x, float y) { return std::fabs(Vec2::Distance({x, y}, {c, c}) - mid) - band * 0.5f; },
                            "Ring");
    });
}

std::shared_ptr<Texture> ProceduralTextures::RoundedRect(int w, int h, float radius, float softness) {
    return Cached(Key("rrect", w, h, radius, softness), [&] {
        Vec2 half{w * 0.5f - softness, h * 0.5f - softness};
        // Limits the radius to the shorter half side; a larger one would make the inner box of
        // RoundedBoxDistance negative.
        float r = std::min({radius, half.x, half.y});
        return FromDistance(w, h, softness,
                            [&](float x, float y) { return RoundedBoxDistance({x - w * 0.5f, y - h * 0.5f}, half, r); },
                            "RoundedRect");
    });
}

std::shared_ptr<Texture> ProceduralTextures::RoundedRectOutline(int w, int h, float radius, float thickness,
                                                                float softness) {
    return Cached(Key("rrectline", w, h, radius, thickness, softness), [&] {
        Vec2 half{w * 0.5f - softness, h * 0.5f - softness};
        float r = std::min({radius, half.x, half.y});
        return FromDistance(w, h, softness,
                            [&](float x, float y) {
                                float d = RoundedBoxDistance({x - w * 0.5f, y - h * 0.5f}, half, r);
                                // The line lies inside the rectangle's edge: with thickness 4 it
                                // covers distances -4 to 0 and is centred on -2.
                                return std::fabs(d + thickness * 0.5f) - thickness * 0.5f;
                            },
                            "RoundedRectOutline");
    });
}

std::shared_ptr<Texture> ProceduralTextures::Star(int size, int points, float innerRatio, float softness) {
    // Clamped before the key is built, so requests for 1, 2 or 3 points share one texture.
    points = std::max(points, 3);
    return Cached(Key("star", size, points, innerRatio, softness), [&] {
        // Softness sets just the margin here; the edge itself is smoothed by the sample counts.
        float c = size * 0.5f, outer = c - softness * 2, inner = outer * innerRatio;
        std::vector<Vec2> poly;
        for (int i = 0; i < points * 2; ++i) {
            // Starts straight up and alternates outer and inner corners. Five points make ten
            // corners, 36 degrees apart.
            float ang = kPi * 0.5f + i * kPi / points;
            float r = i % 2 == 0 ? outer : inner;
            poly.push_back({c + std::cos(ang) * r, c - std::sin(ang) * r}); // rows run downwards
        }
        return PolygonCoverage(size, size, poly, "Star");
    });
}

std::shared_ptr<Texture> ProceduralTextures::Chevron(int size, float thickness, float softness) {
    return Cached(Key("chevron", size, thickness, softness), [&] {
        float s = static_cast<float>(size);
        // Thickness is the full stroke width as a share of the size, hence the half: size 100 and
        // thickness 0.2 reach 10 pixels to either side of the centre line.
        float half = s * Mathf::Clamp(thickness, 0.02f, 0.5f) * 0.5f;
        Vec2 a{s * 0.32f, s * 0.18f}, tip{s * 0.68f, s * 0.5f}, b{s * 0.32f, s * 0.82f};
        return FromDistance(size, size, softness,
                            [&](float x, float y) {
                                // The smaller of two distances is the union of the strokes, so
                                // they join at the tip without a seam.
                                return std::min(SegmentDistance({x, y}, a, tip), SegmentDistance({x, y}, tip, b)) - half;
                            },
                            "Chevron");
    });
}

std::shared_ptr<Texture> ProceduralTextures::Arrow(int size, float softness) {
    return Cached(Key("arrow", size, softness), [&] {
        float s = static_cast<float>(size);
        float pad = softness * 2;
        // The outline points to +x, with the shaft on the left and the head starting at 0.55 of
        // the size.
        std::vector<Vec2> poly = {{pad, s * 0.40f},        {s * 0.55f, s * 0.40f}, {s * 0.55f, s * 0.18f},
                                  {s - pad, s * 0.5f},     {s * 0.55f, s * 0.82f}, {s * 0.55f, s * 0.60f},
                                  {pad, s * 0.60f}};
        return PolygonCoverage(size, size, poly, "Arrow");
    });
}

std::shared_ptr<Texture> ProceduralTextures::LinearGradient(int w, int h, Color from, Color to, bool vertical) {
    return Cached(Key("gradient", w, h, from.r, from.g, from.b, from.a, to.r, to.g, to.b, to.a, vertical), [&] {
        return Texture::Generate(
            w, h, [&](float u, float v) { return Color::Lerp(from, to, vertical ? v : u); }, "Gradient");
    });
}

std::shared_ptr<Texture> ProceduralTextures::Noise(int w, int h, float cell, int octaves, uint32_t seed, bool asAlpha) {
    return Cached(Key("noise", w, h, cell, octaves, seed, asAlpha), [&] {
        auto value = [&](float x, float y, uint32_t s) {
            int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
            float fx = x - x0, fy = y - y0;
            auto at = [&](int i, int j) { return (Hash(i, j, s) & 0xffff) / 65535.f; };
            // These weights have zero slope at both ends of a cell, which hides the creases plain
            // linear blending would show along cell borders.
            float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
            float top = Mathf::Lerp(at(x0, y0), at(x0 + 1, y0), sx);
            float bot = Mathf::Lerp(at(x0, y0 + 1), at(x0 + 1, y0 + 1), sx);
            return Mathf::Lerp(top, bot, sy);
        };
        return Texture::Generate(
            w, h,
            [&](float u, float v) {
                // Octaves halve both cell size and weight, and the hash seed shifts with them so
                // their patterns differ. Dividing by the summed weights, 1.75 for three octaves,
                // brings the result back to 0..1.
                float sum = 0, amp = 1, norm = 0, c = std::max(cell, 1.f);
                for (int o = 0; o < std::max(octaves, 1); ++o) {
                    sum += value(u * w / c, v * h / c, seed + static_cast<uint32_t>(o) * 7919u) * amp;
                    norm += amp;
                    amp *= 0.5f;
                    c *= 0.5f;
                }
                float n = sum / norm;
                return asAlpha ? Color(1, 1, 1, n) : Color(n, n, n, 1);
            },
            "Noise");
    });
}

} // namespace Lumora::Engine
