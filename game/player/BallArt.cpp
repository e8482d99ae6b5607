/*
 * Paints the ball's masks, outfits and icons on the CPU and hands them out as cached textures. A
 * shape function gives the signed distance of a point, Canvas::Fill turns that into pixel coverage
 * and blends a colour in, and ToTexture reads the finished pixels out. Each public painter runs
 * that sequence inside a ProceduralTextures::Cached callback, so its key must tell apart
 * everything that changes the picture. Paint order is depth order, as later fills cover earlier
 * ones. The masks and the icons take their patterns and details from the same functions, which
 * keeps the two in step.
 */
#include "game/player/BallArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/ProceduralTextures.h"

// A small signed-distance painter: each shape is a distance function in ball
// units (the ball's centre at the origin, y up), filled with a one-pixel
// anti-aliased edge and blended over what is already there.

namespace Lumora::Game {

using namespace Engine;

namespace {

using Sdf = std::function<float(Vec2)>;

float Circle(Vec2 p, Vec2 c, float r) { return (p - c).Length() - r; }

float Capsule(Vec2 p, Vec2 a, Vec2 b, float r) {
    Vec2 pa = p - a, ba = b - a;
    // h is how far along the segment the nearest point lies, clamped so that the ends become round
    // caps. The tiny floor avoids a division by zero when a equals b; h is then 0 and the shape is
    // a circle around a.
    float h = Mathf::Clamp01(Vec2::Dot(pa, ba) / std::max(Vec2::Dot(ba, ba), 1e-6f));
    return (pa - ba * h).Length() - r;
}

// Convex polygon, corners counter-clockwise; exact outside the corners'
// regions, which is all a one-pixel edge needs.
float Convex(Vec2 p, const std::vector<Vec2>& pts) {
    float d = -1e9f;
    for (size_t i = 0; i < pts.size(); ++i) {
        Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
        Vec2 e = (b - a).Normalized();
        // Points outward only for counter-clockwise corners: an edge running right, e = (1, 0),
        // gives n = (0, -1), away from the polygon above it. Corners listed clockwise would turn
        // the signs round. The largest of the edge distances is the result, so a point is inside
        // only when it is behind every edge.
        Vec2 n{e.y, -e.x};
        d = std::max(d, Vec2::Dot(p - a, n));
    }
    return d;
}

// Turns the point back by the tilt instead of turning the ellipse, then measures how many radii
// out it lies (k is 1 on the outline). Scaling by the smaller radius keeps the change to at most
// one unit per unit moved, as Fill's tile test needs, at the price of reading too short along the
// longer axis.
float Ellipse(Vec2 p, Vec2 c, Vec2 radii, float degrees) {
    Vec2 q = Vec2::Rotate(p - c, -degrees);
    float k = Vec2{q.x / radii.x, q.y / radii.y}.Length();
    return (k - 1) * std::min(radii.x, radii.y);
}

float Union(float a, float b) { return std::min(a, b); }

// A square picture with straight-alpha pixels, row 0 at the top, starting fully transparent.
// Shapes are given in ball units, so the same shape can be painted at different resolutions.
class Canvas {
public:
    // `extent`: ball units from the centre to each edge.
    Canvas(int size, float extent) : _size(size), _extent(extent), _px(static_cast<size_t>(size) * size, Color{0, 0, 0, 0}) {}

    float PixelUnits() const { return 2 * _extent / _size; }

    // Fills where the distance is below 0; `shade` may vary the colour by position.
    // When `sdf` is a distance (it changes by at most one unit per unit moved:
    // every shape here but the swirl), tiles of pixels that lie wholly outside
    // the shape's soft edge are passed over on one look at their centre, so a
    // small shape costs its own pixels rather than the whole picture's.
    void Fill(const Sdf& sdf, Color color, const std::function<Color(Vec2, Color)>& shade = {},
              bool isDistance = true) {
        constexpr int kTile = 16;
        float px = PixelUnits();
        // A tile's pixels lie within half its diagonal of its centre; one pixel more for rounding.
        float clear = (kTile * 0.5f * 1.4143f + 1.5f) * px;
        // With 16-pixel tiles the threshold is about 12.8 pixels: 11.3 for half the diagonal and
        // 1.5 to spare. A tile whose centre is farther out than that cannot hold a covered pixel.
        for (int ty = 0; ty < _size; ty += kTile)
            for (int tx = 0; tx < _size; tx += kTile) {
                // Cuts the last row and column of tiles short when the size is no multiple of 16;
                // the centre below is taken from the cut tile.
                int x1 = std::min(tx + kTile, _size), y1 = std::min(ty + kTile, _size);
                if (isDistance && sdf(At(0.5f * (tx + x1 - 1), 0.5f * (ty + y1 - 1))) >= clear) continue;
                for (int y = ty; y < y1; ++y)
                    for (int x = tx; x < x1; ++x) {
                        Vec2 p = At(static_cast<float>(x), static_cast<float>(y));
                        // Half a pixel inside the outline gives full cover, the outline itself
                        // 0.5, and half a pixel outside gives 0.
                        float cover = Mathf::Clamp01(0.5f - sdf(p) / px);
                        if (cover <= 0) continue;
                        // The shade's own alpha counts, so a shade that should keep a translucent
                        // colour has to pass its alpha on.
                        Color c = shade ? shade(p, color) : color;
                        Blend(_px[static_cast<size_t>(y) * _size + x], c, cover * c.a);
                    }
            }
    }
    // A radial glow of `radius`, alpha falling off with the distance.
    void Glow(float radius, Color color, float falloff = 2.f) {
        for (int y = 0; y < _size; ++y)
            for (int x = 0; x < _size; ++x) {
                // t runs from 0 at the centre to 1 at the radius. With the default falloff of 2,
                // halfway out leaves (1 - 0.5)^2, a quarter of the colour's alpha.
                float t = At(static_cast<float>(x), static_cast<float>(y)).Length() / radius;
                if (t >= 1) continue;
                Blend(_px[static_cast<size_t>(y) * _size + x], color, color.a * std::pow(1 - t, falloff));
            }
    }
    std::shared_ptr<Texture> ToTexture(const std::string& name) const {
        int n = _size;
        const auto& px = _px;
        return Texture::Generate(
            n, n,
            [&](float u, float v) {
                // Picks the pixel under (u, v) without filtering. The clamp matters at u or v = 1,
                // which would otherwise index one past the last column or row.
                int x = std::clamp(static_cast<int>(u * n), 0, n - 1), y = std::clamp(static_cast<int>(v * n), 0, n - 1);
                return px[static_cast<size_t>(y) * n + x];
            },
            name);
    }

private:
    // The centre of pixel (x, y); between pixels for fractions.
    Vec2 At(float x, float y) const {
        float u = (x + 0.5f) / _size, v = (y + 0.5f) / _size;
        // Flips v, since rows run downwards and ball units upwards. On a 256-pixel canvas of
        // extent 1, pixel (0, 0) lies at about (-0.996, 0.996).
        return {(u - 0.5f) * 2 * _extent, (0.5f - v) * 2 * _extent};
    }
    // Source over, unpremultiplied.
    static void Blend(Color& dst, Color src, float a) {
        float out = a + dst.a * (1 - a);
        // Both layers are transparent here, and mix would divide by zero.
        if (out <= 0) return;
        auto mix = [&](float s, float d) { return (s * a + d * dst.a * (1 - a)) / out; };
        // The new colour is complete before it is assigned, so all three mixes read the old alpha
        // of dst. White at 0.5 over opaque black gives an opaque mid grey; over an empty pixel the
        // source colour stays unchanged with alpha 0.5.
        dst = {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), out};
    }

    int _size;
    float _extent;
    std::vector<Color> _px;
};

constexpr float kCoreRadius = BallArt::kPatternSize / 2;

// The markings inside the core's disc (r = kCoreRadius).
Sdf PatternShape(BallLook::Pattern pattern) {
    // The cases below clip their marking to the disc by taking the larger of the two distances,
    // which is the intersection of the shapes.
    const float r = kCoreRadius;
    auto disc = [r](Vec2 p) { return Circle(p, {}, r); };
    switch (pattern) {
    case BallLook::Pattern::Stripes:
        // (0.8, 0.6) has length 1, so the sum is a true distance across the stripes. Each 0.26
        // period holds a stripe 0.09 wide, 0.045 to either side of its middle. Adding 10 keeps
        // fmod's argument positive over the whole canvas, as a negative one would shift the
        // stripes.
        return [=](Vec2 p) {
            float band = std::fabs(std::fmod(p.x * 0.8f + p.y * 0.6f + 10.f, 0.26f) - 0.13f) - 0.045f;
            return std::max(band, disc(p));
        };
    case BallLook::Pattern::Spots:
        return [=](Vec2 p) {
            float d = Circle(p, {0.2f, 0.18f}, 0.09f);
            d = Union(d, Circle(p, {-0.06f, -0.24f}, 0.07f));
            d = Union(d, Circle(p, {0.3f, -0.12f}, 0.055f));
            d = Union(d, Circle(p, {-0.3f, 0.22f}, 0.05f));
            return std::max(d, disc(p));
        };
    case BallLook::Pattern::Swirl:
        return [=](Vec2 p) {
            float a = std::atan2(p.y, p.x), len = p.Length();
            // Doubling the angle makes two arms, and the length term winds them. The jump of atan2
            // at the negative x axis becomes two full turns, so no seam shows.
            float s = std::sin(a * 2 + len * 16);
            return std::max((0.35f - s) * 0.05f, disc(p));
        };
    case BallLook::Pattern::Rim:
        // Inside the disc but outside a circle of 0.8 of its radius: a ring from 0.368 to 0.46.
        return [=](Vec2 p) { return std::max(disc(p), -(p.Length() - r * 0.8f)); };
    case BallLook::Pattern::None: break;
    }
    // A constant distance of 1 is outside everywhere, so Fill paints nothing and the picture stays
    // transparent.
    return [](Vec2) { return 1.f; };
}

// The swirl's bands are no distance: they narrow towards the centre.
bool PatternIsDistance(BallLook::Pattern pattern) { return pattern != BallLook::Pattern::Swirl; }

// Shapes must stay within 1 unit of the centre on each axis, half of kDetailSize, or the mask's
// edge cuts them off. Those drawn behind the core start inside its radius of 0.46, so the core
// hides the joint.
Sdf DetailShape(BallLook::Detail detail) {
    using D = BallLook::Detail;
    switch (detail) {
    case D::Horns:
        return [](Vec2 p) {
            // Folding x onto its positive side lets one polygon draw both horns; ears and the
            // outer crystals do the same.
            Vec2 q{std::fabs(p.x), p.y};
            return Convex(q, {{0.12f, 0.36f}, {0.32f, 0.28f}, {0.36f, 0.74f}});
        };
    case D::Ears:
        return [](Vec2 p) {
            Vec2 q{std::fabs(p.x), p.y};
            // Subtracting 0.03 moves each edge outwards by that much.
            return Convex(q, {{0.1f, 0.36f}, {0.4f, 0.22f}, {0.36f, 0.66f}}) - 0.03f;
        };
    case D::Crystals:
        return [](Vec2 p) {
            float d = Convex(p, {{-0.07f, 0.38f}, {0.07f, 0.38f}, {0.f, 0.84f}});
            Vec2 q{std::fabs(p.x), p.y};
            return Union(d, Convex(q, {{0.14f, 0.32f}, {0.26f, 0.26f}, {0.36f, 0.64f}}));
        };
    case D::Crown:
        return [](Vec2 p) {
            float band = Convex(p, {{-0.26f, 0.34f}, {0.26f, 0.34f}, {0.26f, 0.48f}, {-0.26f, 0.48f}});
            // The tips start at 0.46, a little below the band's top at 0.48, so no gap shows
            // between them.
            float tips = Convex(p, {{-0.26f, 0.46f}, {-0.14f, 0.46f}, {-0.24f, 0.66f}});
            tips = Union(tips, Convex(p, {{-0.08f, 0.46f}, {0.08f, 0.46f}, {0.f, 0.7f}}));
            tips = Union(tips, Convex(p, {{0.14f, 0.46f}, {0.26f, 0.46f}, {0.24f, 0.66f}}));
            return Union(Union(band, tips), Circle(p, {0, 0.72f}, 0.045f));
        };
    case D::Antenna:
        return [](Vec2 p) {
            return Union(Capsule(p, {0.f, 0.4f}, {0.12f, 0.76f}, 0.025f), Circle(p, {0.13f, 0.8f}, 0.075f));
        };
    case D::Leaf:
        return [](Vec2 p) {
            return Union(Capsule(p, {0.f, 0.4f}, {0.02f, 0.6f}, 0.028f), Ellipse(p, {0.16f, 0.66f}, {0.17f, 0.075f}, 28));
        };
    case D::Orbit:
        // The absolute value turns the filled ellipse into a band around its outline. As Ellipse
        // scales by the short radius, the band reaches 0.03 to each side on the short axis but
        // 0.12 on the long one, from 0.68 to 0.92.
        return [](Vec2 p) { return std::fabs(Ellipse(p, {}, {0.8f, 0.2f}, -16)) - 0.03f; };
    case D::Tail:
        return [](Vec2 p) {
            float d = 1e9f;
            for (int i = 0; i < 6; ++i) {
                // Six overlapping circles shrink from radius 0.24 to 0.04 while moving right from
                // x = 0.34 to 0.8 and rising slightly, which reads as one tapering tail.
                float t = i / 5.f;
                d = Union(d, Circle(p, {0.34f + 0.46f * t, -0.08f + 0.16f * t * t}, 0.2f * (1 - t) + 0.04f));
            }
            return d;
        };
    case D::None: break;
    }
    return [](Vec2) { return 1.f; };
}

Color Hex(unsigned rgb) { return Color::FromHex(rgb); }
Color Scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// The core as the icons show it: the colour with a light from the top left.
Color CoreShade(Vec2 p, Color c) {
    // The light is 0.6 at the centre, about 0.93 at the core's upper left edge and 0.27 at its
    // lower right, blending from a darkened colour to one a quarter of the way to white.
    float light = Mathf::Clamp01(0.6f + (p.y - p.x) * 0.5f);
    return Color::Lerp(Scaled(c, 0.72f), Color::Lerp(c, Color::White(), 0.25f), light).WithAlpha(c.a);
}

void PaintOutfit(Canvas& c, int style) {
    // Style 3 counts as both. Without boots the feet get the green shoes, so style 2 is shoes on
    // springs.
    bool boots = style == 1 || style == 3, springs = style == 2 || style == 3;
    for (float side : {-1.f, 1.f}) {
        float x = side * 0.17f;
        if (springs) {
            // A zigzag coil under the foot.
            float top = boots ? -0.66f : -0.56f;
            for (int i = 0; i < 4; ++i) {
                float y0 = top - i * 0.045f, y1 = y0 - 0.045f;
                // The ends swap sides on each pass, so a segment starts where the one before it
                // ended.
                float x0 = x + (i % 2 ? 0.08f : -0.08f), x1 = x + (i % 2 ? -0.08f : 0.08f);
                c.Fill([=](Vec2 p) { return Capsule(p, {x0, y0}, {x1, y1}, 0.018f); }, Hex(0x7dff6a));
            }
        }
        if (boots) {
            auto boot = [=](Vec2 p) { return Convex(p, {{x - 0.13f, -0.66f}, {x + 0.13f, -0.66f}, {x + 0.11f, -0.42f}, {x - 0.11f, -0.42f}}) - 0.02f; };
            c.Fill(boot, Hex(0x9aa6bd), [](Vec2 p, Color col) {
                return Color::Lerp(Scaled(col, 0.7f), Color::Lerp(col, Color::White(), 0.4f), Mathf::Clamp01((p.y + 0.66f) / 0.24f)).WithAlpha(1);
            });
            c.Fill([=](Vec2 p) { return Convex(p, {{x - 0.15f, -0.7f}, {x + 0.15f, -0.7f}, {x + 0.15f, -0.64f}, {x - 0.15f, -0.64f}}); },
                   Hex(0x4a5266));
            c.Fill([=](Vec2 p) { return Capsule(p, {x - 0.06f, -0.48f}, {x + 0.06f, -0.48f}, 0.012f); }, Hex(0xeef3ff));
        } else {
            auto shoe = [=](Vec2 p) { return Ellipse(p, {x + side * 0.02f, -0.5f}, {0.14f, 0.07f}, 0); };
            c.Fill(shoe, Hex(0x3fd46a));
            c.Fill([=](Vec2 p) { return Capsule(p, {x - 0.1f, -0.55f}, {x + 0.12f, -0.55f}, 0.02f); }, Hex(0xf2fff0));
        }
    }
}

// Paints back to front: backdrop, glow, a detail behind the core, core, pattern, hot centre, eyes,
// a detail in front, and the highlight ring.
void PaintIcon(Canvas& c, const BallLook& look, BallArt::IconKind kind) {
    if (kind == BallArt::IconKind::Circle) {
        c.Fill([](Vec2 p) { return Circle(p, {}, 0.98f); }, Hex(0x141833));
        c.Fill([](Vec2 p) { return std::fabs(Circle(p, {}, 0.95f)) - 0.03f; }, look.halo);
    }
    float glow = kind == BallArt::IconKind::Highlighted ? 0.75f : 0.45f;
    c.Glow(0.95f, look.halo.WithAlpha(glow));
    Sdf detail = DetailShape(look.detail);
    bool front = BallArt::DetailInFront(look.detail);
    if (!front) c.Fill(detail, look.detailColor);
    Sdf core = [](Vec2 p) { return Circle(p, {}, kCoreRadius); };
    c.Fill(core, look.core, CoreShade);
    c.Fill(PatternShape(look.pattern), look.patternColor.WithAlpha(0.85f), {}, PatternIsDistance(look.pattern));
    if (look.hotCore > 0) c.Glow(0.3f, Color::White().WithAlpha(look.hotCore * 0.5f));
    // Centres and radii match the figure's eyes in BallFigure.cpp (kEyeAtL, kEyeAtR and half of
    // kEyeSize); change them together.
    for (float x : {-0.25f, 0.01f})
        c.Fill([=](Vec2 p) { return Ellipse(p, {x, 0.07f}, {0.065f, 0.095f}, 0); }, look.eyes);
    if (front) c.Fill(detail, look.detailColor);
    if (kind == BallArt::IconKind::Highlighted)
        c.Fill([](Vec2 p) { return std::fabs(Circle(p, {}, kCoreRadius + 0.04f)) - 0.018f; },
               Color::White().WithAlpha(0.9f));
}

// These suffixes are part of the cache key and are parsed again by IconByName, so both places must
// agree.
const char* IconSuffix(BallArt::IconKind kind) {
    switch (kind) {
    case BallArt::IconKind::Highlighted: return "/lit";
    case BallArt::IconKind::Circle: return "/circle";
    case BallArt::IconKind::Plain: break;
    }
    return "";
}

} // namespace

std::shared_ptr<Texture> BallArt::PatternMask(BallLook::Pattern pattern) {
    return ProceduralTextures::Cached("ball.pattern." + std::to_string(static_cast<int>(pattern)), [pattern] {
        Canvas c(128, kPatternSize / 2);
        c.Fill(PatternShape(pattern), Color::White(), {}, PatternIsDistance(pattern));
        return c.ToTexture("BallPattern");
    });
}

std::shared_ptr<Texture> BallArt::DetailMask(BallLook::Detail detail) {
    return ProceduralTextures::Cached("ball.detail." + std::to_string(static_cast<int>(detail)), [detail] {
        Canvas c(192, kDetailSize / 2);
        c.Fill(DetailShape(detail), Color::White());
        return c.ToTexture("BallDetail");
    });
}

// Decides both the paint order in icons and the sorting order of the figure's detail sprite.
bool BallArt::DetailInFront(BallLook::Detail detail) {
    using D = BallLook::Detail;
    return detail == D::Crown || detail == D::Antenna || detail == D::Leaf || detail == D::Orbit;
}

std::shared_ptr<Texture> BallArt::Outfit(int style) {
    return ProceduralTextures::Cached("ball.outfit." + std::to_string(style), [style] {
        Canvas c(160, kOutfitSize / 2);
        PaintOutfit(c, style);
        return c.ToTexture("BallOutfit");
    });
}

std::shared_ptr<Texture> BallArt::Icon(const BallLook& look, IconKind kind) {
    // The look's name stands for the whole look in the key, so two looks of one name would share a
    // picture.
    return ProceduralTextures::Cached("SkinIcons/" + look.name + IconSuffix(kind), [&look, kind] {
        Canvas c(256, 1.f);
        PaintIcon(c, look, kind);
        return c.ToTexture("SkinIcon " + look.name);
    });
}

std::shared_ptr<Texture> BallArt::IconByName(std::string_view name) {
    constexpr std::string_view prefix = "SkinIcons/";
    if (name.substr(0, prefix.size()) != prefix) return nullptr;
    name.remove_prefix(prefix.size());
    IconKind kind = IconKind::Plain;
    // Splits at the first slash, so a look's name must not contain one. "SkinIcons/Mint/lit" gives
    // "Mint" and Highlighted, while "SkinIcons/Mint/lit/x" matches no suffix and gives null.
    auto slash = name.find('/');
    if (slash != std::string_view::npos) {
        std::string_view suffix = name.substr(slash);
        if (suffix == "/lit") kind = IconKind::Highlighted;
        else if (suffix == "/circle") kind = IconKind::Circle;
        else return nullptr;
        name = name.substr(0, slash);
    }
    const auto& looks = BallLooks();
    auto it = std::find_if(looks.begin(), looks.end(), [&](const BallLook& l) { return l.name == name; });
    // An unknown look gives null here, unlike FindBallLook, which falls back to the default.
    return it == looks.end() ? nullptr : Icon(*it, kind);
}

} // namespace Lumora::Game
