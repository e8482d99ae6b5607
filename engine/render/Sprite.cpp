#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>

namespace Lumora::Engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, float ppu, Vec2 pivot, SpriteBorder border) {
    Rect r = texture ? Rect{{0, 0}, {static_cast<float>(texture->Width()), static_cast<float>(texture->Height())}}
                     : Rect{};
    return Create(std::move(texture), r, ppu, pivot, border);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect pixelRect, float ppu, Vec2 pivot,
                                       SpriteBorder border) {
    auto s = std::make_shared<Sprite>();
    s->name = texture ? texture->Name() : std::string();
    s->texture = std::move(texture);
    s->rect = pixelRect;
    s->pivot = pivot;
    s->pixelsPerUnit = ppu > 0 ? ppu : 100;
    s->border = border;
    return s;
}

namespace {
// One run along an axis: from p0 to p1 (world, local space), showing the sprite
// from fraction t0 to t1 (0 = left/bottom edge of the sprite rect).
struct Seg {
    float p0, p1, t0, t1;
};

// Tiles drawn for one sprite, counted over its area: a wall a million tiles
// long and wide would otherwise ask for gigabytes of quads. Past the cap the
// last tile of each row and column stretches over the rest.
constexpr int kMaxTiles = 4096;      // along one axis
constexpr int kMaxAreaTiles = 16384; // columns times rows

// Segments for one axis into `out` (cleared first; its storage is reused, so a
// renderer resized every frame, like a background fitted to a zooming camera,
// does not allocate). length: drawn length; full: sprite length (world);
// b0, b1: borders at the low and high end (world).
void Axis(std::vector<Seg>& out, SpriteDrawMode mode, float length, float full, float b0, float b1,
          int maxTiles = kMaxTiles) {
    out.clear();
    if (full <= 0) return;
    float f0 = b0 / full, f1 = b1 / full;
    if (mode == SpriteDrawMode::Simple) {
        out.push_back({0, full, 0, 1});
        return;
    }
    if (length <= 0) return;
    if (b0 + b1 > length) {
        float k = length / (b0 + b1);
        b0 *= k;
        b1 *= k;
    }
    if (b0 > 0) out.push_back({0, b0, 0, f0});
    float mid0 = b0, mid1 = length - b1;
    if (mid1 > mid0) {
        if (mode == SpriteDrawMode::Sliced) {
            out.push_back({mid0, mid1, f0, 1 - f1});
        } else {
            float tile = full - (b0 > 0 || b1 > 0 ? (f0 + f1) * full : 0);
            float tf0 = f0, tf1 = 1 - f1;
            if (tile <= 1e-6f) {
                out.push_back({mid0, mid1, tf0, tf1});
            } else {
                float p = mid0;
                int n = 0;
                while (p < mid1 - 1e-5f && n < maxTiles) {
                    float e = std::min(p + tile, mid1);
                    out.push_back({p, e, tf0, tf0 + (tf1 - tf0) * ((e - p) / tile)});
                    p = e;
                    ++n;
                }
                if (p < mid1) out.push_back({p, mid1, tf0, tf1}); // more tiles than the cap: stretch the rest
            }
        }
    }
    if (b1 > 0) out.push_back({length - b1, length, 1 - f1, 1});
}
} // namespace

Rect SpriteRenderer::LocalBounds() const {
    Vec2 s;
    Vec2 pivot{0.5f, 0.5f};
    if (sprite) pivot = sprite->pivot;
    if (drawMode == SpriteDrawMode::Simple) {
        if (!sprite) return {};
        s = sprite->Size();
    } else {
        s = size;
    }
    Vec2 mn{-pivot.x * s.x, -pivot.y * s.y};
    Rect r{mn, mn + s};
    if (flipX) r = {{-r.max.x, r.min.y}, {-r.min.x, r.max.y}};
    if (flipY) r = {{r.min.x, -r.max.y}, {r.max.x, -r.min.y}};
    return r;
}

Rect SpriteRenderer::Bounds() const { return TransformedBounds(gameObject().LocalToWorld(), LocalBounds()); }

void SpriteRenderer::Rebuild() {
    _quads.clear();
    const Sprite& sp = *sprite;
    const Texture& tex = *sp.texture;
    float ppu = sp.pixelsPerUnit > 0 ? sp.pixelsPerUnit : 100;
    Vec2 full = sp.Size();
    Vec2 drawn = drawMode == SpriteDrawMode::Simple ? full : size;
    // Main thread only, like all drawing: the scratch lists are shared.
    static std::vector<Seg> xs, ys;
    Axis(xs, drawMode, drawn.x, full.x, sp.border.left / ppu, sp.border.right / ppu);
    Axis(ys, drawMode, drawn.y, full.y, sp.border.bottom / ppu, sp.border.top / ppu,
         std::max(1, kMaxAreaTiles / std::max<int>(1, static_cast<int>(xs.size()))));
    Vec2 origin{-sp.pivot.x * drawn.x, -sp.pivot.y * drawn.y};
    float tw = static_cast<float>(tex.Width()), th = static_cast<float>(tex.Height());
    float uL = sp.rect.min.x / tw, uR = sp.rect.max.x / tw;
    float vB = sp.rect.max.y / th, vT = sp.rect.min.y / th; // texture rows run downwards
    _quads.reserve(xs.size() * ys.size());
    for (const Seg& sy : ys)
        for (const Seg& sx : xs) {
            Quad q;
            q.p0 = origin + Vec2{sx.p0, sy.p0};
            q.p1 = origin + Vec2{sx.p1, sy.p1};
            q.uv0 = {uL + (uR - uL) * sx.t0, vB + (vT - vB) * sy.t0};
            q.uv1 = {uL + (uR - uL) * sx.t1, vB + (vT - vB) * sy.t1};
            if (flipX) {
                q.p0.x = -q.p0.x;
                q.p1.x = -q.p1.x;
            }
            if (flipY) {
                q.p0.y = -q.p0.y;
                q.p1.y = -q.p1.y;
            }
            _quads.push_back(q);
        }
}

size_t SpriteRenderer::QuadCount() {
    if (!sprite || !sprite->texture) return 0;
    EnsureBuilt();
    return _quads.size();
}

void SpriteRenderer::EnsureBuilt() {
    Signature sig{sprite.get(), sprite->rect, sprite->pivot, size, sprite->pixelsPerUnit, sprite->border, drawMode,
                  flipX, flipY, sprite->texture->Width(), sprite->texture->Height()};
    if (drawMode == SpriteDrawMode::Simple) sig.size = {};
    if (!_hasBuilt || !(sig == _built)) {
        Rebuild();
        _built = sig;
        _hasBuilt = true;
    }
}

void SpriteRenderer::Collect(DrawList& list, const RenderView& view) {
    if (!sprite || !sprite->texture) return;
    EnsureBuilt();
    if (_quads.empty() || color.a <= 0) return;
    Affine2 m = ToScreen(view);
    SDL_Color c = DrawList::ToSdlColor(color);
    list.Begin(Key(), sprite->texture.get(), blend);
    for (const Quad& q : _quads) {
        int a = list.Vertex(m.Apply(q.p0), c, q.uv0);
        int b = list.Vertex(m.Apply({q.p1.x, q.p0.y}), c, {q.uv1.x, q.uv0.y});
        int d = list.Vertex(m.Apply(q.p1), c, q.uv1);
        int e = list.Vertex(m.Apply({q.p0.x, q.p1.y}), c, {q.uv0.x, q.uv1.y});
        list.Quad(a, b, d, e);
    }
    list.End();
}

} // namespace Lumora::Engine
