#include "engine/core/Triangulate.h"

#include <cmath>

namespace Lumora::Engine {

namespace {

struct Ring {
    std::span<const Vec2> pts;
    double orient; // +1 for counter-clockwise input, -1 for clockwise
    double eps;    // cross products below this (length squared) count as zero

    // Turn at b on the way a -> b -> c, positive when it turns the outline's way.
    double Turn(int a, int b, int c) const {
        double ux = double(pts[b].x) - pts[a].x, uy = double(pts[b].y) - pts[a].y;
        double vx = double(pts[c].x) - pts[b].x, vy = double(pts[c].y) - pts[b].y;
        return orient * (ux * vy - uy * vx);
    }
    double Side(Vec2 from, Vec2 to, Vec2 p) const {
        return orient * ((double(to.x) - from.x) * (double(p.y) - from.y) -
                         (double(to.y) - from.y) * (double(p.x) - from.x));
    }
    // p inside the triangle or on its border (with tolerance, so near misses
    // reject the ear: a diagonal must never graze another corner).
    bool Covers(int a, int b, int c, Vec2 p) const {
        return Side(pts[a], pts[b], p) >= -eps && Side(pts[b], pts[c], p) >= -eps &&
               Side(pts[c], pts[a], p) >= -eps;
    }
};

} // namespace

double SignedPolygonArea(std::span<const Vec2> outline) {
    const size_t n = outline.size();
    if (n < 3) return 0;
    double twice = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2& p = outline[i];
        const Vec2& q = outline[(i + 1) % n];
        twice += double(p.x) * q.y - double(q.x) * p.y;
    }
    return twice * 0.5;
}

EarClipping ClipEars(std::span<const Vec2> outline) {
    EarClipping result;
    std::vector<TriangleIndices>& out = result.triangles;
    const int n = int(outline.size());
    if (n < 3) return result;

    Rect box{outline[0], outline[0]};
    for (const Vec2& p : outline) box.Encapsulate(p);
    double scale = std::max(box.Width(), box.Height());
    if (!(scale > 0)) return result;

    // Relative tolerance: float corners that are meant to be collinear are only
    // collinear to about 1e-7 of the polygon's size.
    Ring ring{outline, 0, 1e-10 * scale * scale};
    double area = SignedPolygonArea(outline);
    if (std::fabs(area) <= ring.eps) return result;
    ring.orient = area > 0 ? 1 : -1;

    std::vector<int> idx(n);
    for (int i = 0; i < n; ++i) idx[i] = i;
    out.reserve(n - 2);

    auto isEar = [&](int prev, int cur, int next) {
        const int a = idx[prev], b = idx[cur], c = idx[next];
        for (int k = 0; k < int(idx.size()); ++k) {
            if (k == prev || k == cur || k == next) continue;
            const Vec2& p = outline[idx[k]];
            // A corner repeated elsewhere in the outline (a pinch point) is not
            // in the way of a diagonal ending there.
            if (p == outline[a] || p == outline[b] || p == outline[c]) continue;
            if (ring.Covers(a, b, c, p)) return false;
        }
        return true;
    };

    int cursor = 0;
    while (idx.size() >= 3) {
        const int m = int(idx.size());
        int removeAt = -1;
        bool emit = false;
        for (int tries = 0; tries < m && removeAt < 0; ++tries) {
            const int cur = (cursor + tries) % m;
            const int prev = (cur + m - 1) % m, next = (cur + 1) % m;
            const double turn = ring.Turn(idx[prev], idx[cur], idx[next]);
            if (std::fabs(turn) <= ring.eps) {
                removeAt = cur; // collinear or repeated corner: no area to fill
            } else if (turn > 0 && isEar(prev, cur, next)) {
                removeAt = cur;
                emit = true;
            }
        }
        if (removeAt < 0) {
            // No clean ear: rounding, or an outline that is not simple. Clip the
            // sharpest convex corner so the routine always ends.
            double best = 0;
            for (int cur = 0; cur < m; ++cur) {
                double turn = ring.Turn(idx[(cur + m - 1) % m], idx[cur], idx[(cur + 1) % m]);
                if (turn > best) {
                    best = turn;
                    removeAt = cur;
                }
            }
            result.forced = true;
            if (removeAt < 0) break;
            emit = true;
        }
        const int prev = (removeAt + m - 1) % m, next = (removeAt + 1) % m;
        if (emit) out.push_back({idx[prev], idx[removeAt], idx[next]});
        idx.erase(idx.begin() + removeAt);
        // Go on from the corner before the removed one: it may have become an ear.
        cursor = removeAt == 0 ? int(idx.size()) - 1 : removeAt - 1;
    }
    return result;
}

std::vector<TriangleIndices> Triangulate(std::span<const Vec2> outline) { return ClipEars(outline).triangles; }

} // namespace Lumora::Engine
