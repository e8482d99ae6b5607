/*
 * Turns interface images and captions into textured quads and triangles in a draw list. Each
 * Collect returns early when there is nothing to show; otherwise it opens a batch with Begin, adds
 * its shapes and closes it with End. Rectangles pass through UIDrawContext::Quad, which mirrors,
 * then cuts to the clip, then flips y; the radial fan adds its vertices itself. Positions keep a
 * bottom-left origin until that flip, while v runs downwards, hence the reversed v ranges.
 * Captions are fitted first, then drawn as one cached picture.
 */
#include "engine/ui/Graphics.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"
#include "engine/ui/TextWrap.h"
#include "engine/ui/UISystem.h"

namespace Lumora::Engine {

void UIDrawContext::Quad(const Rect& in, float u0, float v0, float u1, float v1, SDL_Color c) {
    Rect r = in;
    if (mirrorX) {
        // Twice the centre, so x reflects to cx2 - x: about 100..300, a quad at 120..150 lands at
        // 250..280. Min comes from the old max to keep the width positive, and swapping u turns
        // the picture too.
        float cx2 = mirrorAbout.min.x + mirrorAbout.max.x;
        r.min.x = cx2 - in.max.x;
        r.max.x = cx2 - in.min.x;
        std::swap(u0, u1);
    }
    if (mirrorY) {
        float cy2 = mirrorAbout.min.y + mirrorAbout.max.y;
        r.min.y = cy2 - in.max.y;
        r.max.y = cy2 - in.min.y;
        std::swap(v0, v1);
    }
    Rect q{{std::max(r.min.x, clip.min.x), std::max(r.min.y, clip.min.y)},
           {std::min(r.max.x, clip.max.x), std::min(r.max.y, clip.max.y)}};
    if (q.max.x <= q.min.x || q.max.y <= q.min.y) return;
    // Texture coordinates follow the cut: v runs top to bottom, y bottom to top.
    auto lerpU = [&](float x) { return r.Width() > 0 ? u0 + (u1 - u0) * (x - r.min.x) / r.Width() : u0; };
    // At the bottom edge this gives v1. With y 0..100, v 0..1 and the lowest 25 cut away, the
    // bottom v becomes 1 - 0.25 = 0.75, so the picture is cropped and not squeezed.
    auto lerpV = [&](float y) { return r.Height() > 0 ? v1 + (v0 - v1) * (y - r.min.y) / r.Height() : v0; };
    float qu0 = lerpU(q.min.x), qu1 = lerpU(q.max.x), qvb = lerpV(q.min.y), qvt = lerpV(q.max.y);
    int a = list.Vertex(Flip(q.min), c, {qu0, qvb});
    int b = list.Vertex(Flip({q.max.x, q.min.y}), c, {qu1, qvb});
    int d = list.Vertex(Flip(q.max), c, {qu1, qvt});
    int e = list.Vertex(Flip({q.min.x, q.max.y}), c, {qu0, qvt});
    list.Quad(a, b, d, e);
}

namespace {
const std::shared_ptr<Texture>& Disc() {
    // A shared soft disc, sliced into corners for rounded rectangles.
    // Large enough that a big button's corner is not drawn from a few texels.
    static std::shared_ptr<Texture> disc = Texture::Generate(
        256, 256,
        [](float u, float v) {
            float dx = (u - 0.5f) * 256, dy = (v - 0.5f) * 256;
            float d = std::sqrt(dx * dx + dy * dy);
            // White, so the vertex colour alone tints it. Alpha falls from 1 to 0 over the last
            // pixel: it is 0.5 at distance 127.5.
            return Color(1, 1, 1, Mathf::Clamp01(128 - d));
        },
        "ui-disc");
    return disc;
}
} // namespace


void UIImage::Collect(UIDrawContext& ctx, const Rect& screenRect) {
    if (DrawnColor().a <= 0) return;
    if (type == Type::Filled && fillAmount <= 0) return;
    Rect rect = screenRect;
    SDL_Color c = DrawList::ToSdlColor(DrawnColor());
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    // The rectangle and its texture range shrink by the same fraction, so a fill uncovers the
    // picture without squeezing it. At 200 wide and 0.25, filling from the left keeps 0..50 with u
    // 0..0.25, and from the right 150..200 with u 0.75..1.
    if (type == Type::Filled && fillMethod != FillMethod::Radial360) {
        float f = Mathf::Clamp01(fillAmount);
        if (fillMethod == FillMethod::Horizontal) {
            if (fillFromEnd) {
                rect.min.x = rect.max.x - rect.Width() * f;
                u0 = 1 - f;
            } else {
                rect.max.x = rect.min.x + rect.Width() * f;
                u1 = f;
            }
        } else if (fillFromEnd) {
            rect.min.y = rect.max.y - rect.Height() * f;
            v1 = f;
        } else {
            rect.max.y = rect.min.y + rect.Height() * f;
            v0 = 1 - f;
        }
    }
    // At most half the shorter side, measured after any fill has trimmed it, so opposite corners
    // cannot overlap: 100x40 with a radius of 30 gets 20.
    float radius = std::min({cornerRadius * ctx.scale, rect.Width() * 0.5f, rect.Height() * 0.5f});
    bool rounded = !texture && radius > 0.5f;
    const Texture* tex = rounded ? Disc().get() : texture.get();
    ctx.list.Begin({1000000 + ctx.order, 0, 0, InstanceId()}, tex, blend);
    if (type == Type::Filled && fillMethod == FillMethod::Radial360)
        CollectRadial(ctx, rect, c);
    else if (rounded)
        CollectRounded(ctx, rect, c, radius);
    else if (type == Type::Sliced && texture)
        CollectSliced(ctx, rect, c);
    else
        ctx.Quad(rect, u0, v0, u1, v1, c);
    ctx.list.End();
}

void UIImage::CollectRounded(UIDrawContext& ctx, const Rect& rect, SDL_Color c, float radius) {
    // Nine slices: corners from the disc quarters, edges and centre from its middle.
    float xs[4] = {rect.min.x, rect.min.x + radius, rect.max.x - radius, rect.max.x};
    float ys[4] = {rect.min.y, rect.min.y + radius, rect.max.y - radius, rect.max.y};
    float us[4] = {0, 0.5f, 0.5f, 1};
    // Inner edges overlap by half a pixel on opaque fills: the software rasteriser
    // otherwise leaves a hairline between neighbouring slices.
    float o = DrawnColor().a >= 0.99f ? 0.5f : 0.f;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // With the radius at half a side the middle slices are empty; testing before the
            // overlap is added keeps them from coming back as slivers.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            Rect q{{xs[i] - (i > 0 ? o : 0.f), ys[j] - (j > 0 ? o : 0.f)},
                   {xs[i + 1] + (i < 2 ? o : 0.f), ys[j + 1] + (j < 2 ? o : 0.f)}};
            ctx.Quad(q, us[i], 1 - us[j + 1], us[i + 1], 1 - us[j], c);
        }
}

void UIImage::CollectSliced(UIDrawContext& ctx, const Rect& rect, SDL_Color c) {
    float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
    float k = borderScale * ctx.scale;
    // Borders shrink together when the rectangle is smaller than both of them.
    float sx = std::min(1.f, rect.Width() / std::max(1e-3f, (border.left + border.right) * k));
    // Both borders scale by one factor: 80 in all on a side of 60 gives 0.75, leaving no middle.
    // The small floor avoids dividing by zero when there are no borders.
    float sy = std::min(1.f, rect.Height() / std::max(1e-3f, (border.bottom + border.top) * k));
    float xs[4] = {rect.min.x, rect.min.x + border.left * k * sx, rect.max.x - border.right * k * sx, rect.max.x};
    float ys[4] = {rect.min.y, rect.min.y + border.bottom * k * sy, rect.max.y - border.top * k * sy, rect.max.y};
    float us[4] = {0, border.left / tw, 1 - border.right / tw, 1};
    float vs[4] = {1, 1 - border.bottom / th, border.top / th, 0}; // bottom to top
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            ctx.Quad({{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}}, us[i], vs[j + 1], us[i + 1], vs[j], c);
        }
}

void UIImage::CollectRadial(UIDrawContext& ctx, const Rect& rect, SDL_Color c) {
    // A fan from the centre over the rectangle's outline, from the top, covering
    // fillAmount of the full turn. Corners inside the sector become fan points.
    if (!ctx.clip.Overlaps(rect)) return;
    float f = Mathf::Clamp01(fillAmount);
    Vec2 ctr = rect.Center();
    float hw = rect.Width() * 0.5f, hh = rect.Height() * 0.5f;
    // Sends a ray from the centre and stops at the nearer side. With half sizes 50 and 20, a
    // quarter turn gives tx 50 and ty 1e9, a side never met, so t is 50. Counter-clockwise fills
    // only negate x, so the angles below serve both directions.
    auto edgePoint = [&](float a) {
        // a: radians clockwise from the top.
        Vec2 d{std::sin(a), std::cos(a)};
        float tx = std::abs(d.x) > 1e-6f ? hw / std::abs(d.x) : 1e9f;
        float ty = std::abs(d.y) > 1e-6f ? hh / std::abs(d.y) : 1e9f;
        float t = std::min(tx, ty);
        return Vec2{ctr.x + d.x * t * (fillClockwise ? 1.f : -1.f), ctr.y + d.y * t};
    };
    auto uvOf = [&](Vec2 p) {
        return Vec2{rect.Width() > 0 ? (p.x - rect.min.x) / rect.Width() : 0.5f,
                    rect.Height() > 0 ? 1 - (p.y - rect.min.y) / rect.Height() : 0.5f};
    };
    const float turn = 6.28318530718f;
    float end = f * turn;
    // 45 degrees for a square, further round for a wide rectangle. The other three follow by
    // symmetry in rising order, which the early exit in the loop relies on.
    float corner = std::atan2(hw, hh); // first corner, clockwise from the top
    float corners[4] = {corner, turn * 0.5f - corner, turn * 0.5f + corner, turn - corner};
    int centre = ctx.list.Vertex(ctx.Flip(ctr), c, uvOf(ctr));
    Vec2 prev = edgePoint(0);
    int prevIdx = ctx.list.Vertex(ctx.Flip(prev), c, uvOf(prev));
    // A half turn on a square passes the corners at 45 and 135 degrees and stops before 225,
    // giving three triangles with the closing one.
    for (float a : corners) {
        if (a >= end) break;
        Vec2 p = edgePoint(a);
        int idx = ctx.list.Vertex(ctx.Flip(p), c, uvOf(p));
        ctx.list.Triangle(centre, prevIdx, idx);
        prevIdx = idx;
    }
    Vec2 last = edgePoint(end);
    int lastIdx = ctx.list.Vertex(ctx.Flip(last), c, uvOf(last));
    ctx.list.Triangle(centre, prevIdx, lastIdx);
}

void UIText::SetKey(const std::string& id) {
    key = id;
    Resolve();
}

void UIText::Resolve() {
    if (!key.empty() && resolver) text = resolver(key);
}

void UIText::OnEnable() {
    Resolve();
    gameObject().world().System<UISystem>().Register(*this);
}
void UIText::OnDisable() {
    if (auto* s = gameObject().world().FindSystem<UISystem>()) s->Unregister(*this);
}

void UIText::Collect(UIDrawContext& ctx, const Rect& r) {
    if (text.empty() || DrawnColor().a <= 0) return;
    TextStyle style;
    style.font = font;
    style.pixelSize = std::max(6, static_cast<int>(std::lround(fontSize * ctx.scale)));
    style.align = align;
    style.lineSpacing = lineSpacing;
    // Opaque here because fades go through the vertex colour below, so the style stays the same
    // while alpha changes.
    style.color = color.WithAlpha(1);
    style.outline = outline > 0 ? std::max(1, static_cast<int>(std::lround(outline * ctx.scale))) : 0;
    style.outlineColor = Color(0, 0, 0, 0.6f);
    auto& cache = TextCache::Instance();
    if ((bestFit || wrap) && r.Width() > 0) {
        // Shrink in steps so a long translation fits; the answer (and the
        // wrapped lines) is kept until the text, the size or the rectangle changes.
        int w = static_cast<int>(r.Width()), h = static_cast<int>(r.Height());
        if (_fitText != text || _fitBase != style.pixelSize || _fitW != w || _fitH != h || _fitFont != font) {
            _fitText = text;
            _fitFont = font;
            _fitBase = style.pixelSize;
            _fitW = w;
            _fitH = h;
            // Each call rewrites _wrapped when wrapping, so after the loop it holds the line
            // breaks for the final size.
            auto lay = [&] {
                if (wrap) _wrapped = WrapText(text, style, r.Width());
                return cache.Measure(wrap ? _wrapped : text, style);
            };
            Vec2 m = lay();
            int minSize = std::max(6, style.pixelSize / 2);
            // One line may overhang a little (the font's line gap); wrapped lines
            // stay inside.
            float room = r.Height() * (wrap ? 1.f : 1.25f);
            while (bestFit && (m.x > r.Width() || m.y > room) && style.pixelSize > minSize) {
                float k = std::min(r.Width() / std::max(1.f, m.x), room / std::max(1.f, m.y));
                // Wrapped lines grow shorter as the font shrinks: go down gently.
                if (wrap) k = std::max(k, 0.92f);
                style.pixelSize =
                    std::max(minSize, std::min(style.pixelSize - 1, static_cast<int>(style.pixelSize * k)));
                m = lay();
            }
            _fitSize = style.pixelSize;
        }
        style.pixelSize = _fitSize;
    }
    // Without a width the fitting above was skipped and _wrapped may be empty or out of date, so
    // the plain text is used.
    const TextImage& rendered = cache.Get(wrap && r.Width() > 0 ? _wrapped : text, style);
    if (!rendered.texture) return;
    Vec2 size{static_cast<float>(rendered.width), static_cast<float>(rendered.height)};
    float x = align == TextAlign::Left    ? r.min.x
              : align == TextAlign::Right ? r.max.x - size.x
                                          : r.Center().x - size.x / 2;
    float y = r.Center().y - size.y / 2;
    _drawn = {{x, y}, {x + size.x, y + size.y}};
    // Baked colours are already in the picture, so only the fade is applied to it.
    SDL_Color c = DrawList::ToSdlColor(rendered.colorBaked ? Color::White().WithAlpha(DrawnColor().a) : DrawnColor());
    ctx.list.Begin({1000000 + ctx.order, 1, 0, InstanceId()}, rendered.texture.get(), BlendMode::Normal);
    // Text is never drawn turned over: a mirrored caption cannot be read.
    UIDrawContext upright = ctx;
    // The copied context refers to the same list, so its quad lands in the batch opened on ctx.
    upright.mirrorX = upright.mirrorY = false;
    upright.Quad({{x, y}, {x + size.x, y + size.y}}, 0, 0, 1, 1, c);
    ctx.list.End();
}

} // namespace Lumora::Engine
