/*
 * Draws small one-colour icons from formulas instead of image files. A shape function takes a
 * point and returns its signed distance to the outline, built by joining and cutting simple forms.
 * Draw samples that function over a square picture and turns the distance into the alpha of a
 * white pixel, so the colour can come from elsewhere, as BoosterColor's does. The public icon
 * functions pick a shape and pass Draw a name, different for each picture, to cache it under.
 */
#include "game/ui/BoosterIcons.h"

#include <algorithm>
#include <cmath>

#include "engine/render/ProceduralTextures.h"
#include "engine/render/Texture.h"

namespace Lumora::UI {

using namespace Engine;

namespace {

// The picture is 2 units wide, so a pixel is 2/128 and d * 64 is a distance in pixels.
constexpr int kSize = 128;

// Coverage of a signed distance (negative inside) in texture units, with a
// one-pixel soft edge.
float Cover(float d) { return std::clamp(0.5f - d * kSize * 0.5f, 0.f, 1.f); }

// hw and hh are half sizes with the rounding included: with hw 0.82 and r 0.1 the side still lies
// at 0.82.
float Box(float x, float y, float cx, float cy, float hw, float hh, float r = 0) {
    float dx = std::abs(x - cx) - hw + r, dy = std::abs(y - cy) - hh + r;
    float outside = std::hypot(std::max(dx, 0.f), std::max(dy, 0.f));
    return outside + std::min(std::max(dx, dy), 0.f) - r;
}
float Disc(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
// A segment of thickness 2 * r.
float Segment(float x, float y, float ax, float ay, float bx, float by, float r) {
    float px = x - ax, py = y - ay, vx = bx - ax, vy = by - ay;
    // Clamping to the ends gives round caps. The two ends must differ, or this divides by zero.
    float t = std::clamp((px * vx + py * vy) / (vx * vx + vy * vy), 0.f, 1.f);
    return std::hypot(px - vx * t, py - vy * t) - r;
}
// A triangle by its corners (counter-clockwise or not).
float Triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    auto edge = [&](float px, float py, float qx, float qy) {
        float ex = qx - px, ey = qy - py, len = std::hypot(ex, ey);
        return ((x - px) * ey - (y - py) * ex) / len;
    };
    float s = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax) > 0 ? 1.f : -1.f; // outward normals either way
    return std::max({s * edge(ax, ay, bx, by), s * edge(bx, by, cx, cy), s * edge(cx, cy, ax, ay)});
}
float Union(float a, float b) { return std::min(a, b); }
// Negating b swaps its inside and outside, so what remains is inside a but not b.
float Cut(float a, float b) { return std::max(a, -b); }

// x right, y up, both -1..1 over the picture.
template <class F>
std::shared_ptr<Texture> Draw(const char* name, F shape) {
    return ProceduralTextures::Cached(name, [name, shape] {
        return Texture::Generate(kSize, kSize, [shape](float u, float v) {
            // v runs downwards, so v = 0 becomes y = 1, the top.
            float x = u * 2 - 1, y = 1 - v * 2;
            return Color(1, 1, 1, Cover(shape(x, y)));
        }, name);
    });
}

float Hat(float x, float y) {
    float cone = Triangle(x, y, -0.54f, -0.38f, 0.54f, -0.38f, 0.16f, 0.9f);
    float brim = Box(x, y, 0, -0.5f, 0.82f, 0.11f, 0.1f);
    // Narrower than the cone, which at y = -0.27 runs from about -0.48 to 0.51, so a rim stays at
    // both ends of the slot.
    float band = Box(x, y, -0.02f, -0.27f, 0.42f, 0.06f);
    float sparkle = Union(Box(x, y, -0.1f, 0.22f, 0.03f, 0.16f), Box(x, y, -0.1f, 0.22f, 0.16f, 0.03f));
    return Cut(Cut(Union(cone, brim), band), sparkle);
}

float Shoe(float x, float y) {
    float sole = Box(x, y, 0.02f, -0.08f, 0.74f, 0.1f, 0.08f);
    float upper = Union(Box(x, y, -0.3f, 0.22f, 0.34f, 0.34f, 0.14f), Box(x, y, 0.22f, 0.06f, 0.5f, 0.16f, 0.14f));
    float lace = Union(Segment(x, y, -0.26f, 0.3f, -0.02f, 0.2f, 0.035f), Segment(x, y, -0.22f, 0.14f, 0.04f, 0.06f, 0.035f));
    float shoe = Cut(Union(sole, upper), lace);
    // The coil below the sole: three zigzag strokes.
    float spring = Segment(x, y, -0.3f, -0.24f, 0.3f, -0.42f, 0.05f);
    // Each stroke starts where the last ended, so their round caps form the bends.
    spring = Union(spring, Segment(x, y, 0.3f, -0.42f, -0.3f, -0.6f, 0.05f));
    spring = Union(spring, Segment(x, y, -0.3f, -0.6f, 0.3f, -0.78f, 0.05f));
    return Union(shoe, spring);
}

float Boot(float x, float y) {
    float shaft = Box(x, y, -0.18f, 0.24f, 0.3f, 0.56f, 0.08f);
    float foot = Box(x, y, 0.12f, -0.5f, 0.6f, 0.24f, 0.14f);
    float boot = Union(shaft, foot);
    // Wider than the shaft (-0.52 to 0.16 against -0.48 to 0.12), so the gap cuts right across it.
    float seam = Box(x, y, -0.18f, 0.1f, 0.34f, 0.035f);
    float rivets = std::min({Disc(x, y, -0.34f, 0.46f, 0.07f), Disc(x, y, -0.02f, 0.46f, 0.07f),
                             Disc(x, y, 0.3f, -0.44f, 0.07f)});
    return Cut(Cut(boot, seam), rivets);
}

} // namespace

std::shared_ptr<Texture> BoosterIcon(BoosterType type) {
    switch (type) {
    case BoosterType::SpringShoes: return Draw("booster-shoes", Shoe);
    case BoosterType::MetalBoots: return Draw("booster-boots", Boot);
    // The hat also serves values outside the enumeration, which a cast from an integer can
    // produce.
    case BoosterType::MagicHat: break;
    }
    return Draw("booster-hat", Hat);
}

std::shared_ptr<Texture> CheckmarkIcon() {
    return Draw("ui-check", [](float x, float y) {
        return Union(Segment(x, y, -0.6f, 0.02f, -0.18f, -0.44f, 0.13f), Segment(x, y, -0.18f, -0.44f, 0.62f, 0.5f, 0.13f));
    });
}

std::shared_ptr<Texture> PlusIcon() {
    return Draw("ui-plus", [](float x, float y) { return Union(Box(x, y, 0, 0, 0.14f, 0.62f, 0.1f), Box(x, y, 0, 0, 0.62f, 0.14f, 0.1f)); });
}

std::shared_ptr<Texture> LockIcon() {
    return Draw("ui-lock", [](float x, float y) {
        // The absolute value turns the disc into a ring, here between radii 0.3 and 0.5.
        float shackle = std::abs(Disc(x, y, 0, 0.18f, 0.4f)) - 0.1f;
        // The cut at y = 0.1 is hidden by the body, whose top is at 0.14.
        shackle = std::max(shackle, 0.1f - y); // only the arch above the body
        float body = Box(x, y, 0, -0.3f, 0.6f, 0.44f, 0.12f);
        return Cut(Union(shackle, body), Disc(x, y, 0, -0.26f, 0.1f));
    });
}

std::shared_ptr<Texture> StepIcon(bool right) {
    auto chevron = [](float x, float y) {
        return Union(Segment(x, y, -0.22f, 0.56f, 0.3f, 0, 0.13f), Segment(x, y, 0.3f, 0, -0.22f, -0.56f, 0.13f));
    };
    if (right) return Draw("ui-step-right", chevron);
    // Sampling at -x mirrors the shape.
    return Draw("ui-step-left", [chevron](float x, float y) { return chevron(-x, y); });
}

Color BoosterColor(BoosterType type) {
    switch (type) {
    case BoosterType::SpringShoes: return Color(0.66f, 1.0f, 0.36f, 1);
    case BoosterType::MetalBoots: return Color(0.78f, 0.84f, 0.98f, 1);
    case BoosterType::MagicHat: break;
    }
    return Color(0.78f, 0.55f, 1.0f, 1);
}

} // namespace Lumora::UI
