/*
 * Cuts an outline into convex, counter-clockwise pieces of limited size. Decompose first cleans
 * the points, then returns an already convex outline whole if it fits the limit. Otherwise it
 * clips triangles and merges neighbours, handling them as lists of indices into the cleaned points
 * so that shared edges can be matched exactly. Straight corners that merging creates stay in those
 * lists until the final pass turns indices back into points.
 */
#include "engine/physics/ConvexDecomposition.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Triangulate.h"

namespace Lumora::Engine {

namespace {

// Relative tolerance for "straight" turns, scaled by the two edge lengths.
constexpr float kTurnEps = 1e-5f;

float Turn(Vec2 a, Vec2 b, Vec2 c) { return Vec2::Cross(b - a, c - b); }

// Dividing the cross product by both lengths would give the sine of the turn, so the test does not
// depend on the outline's scale. A zero-length edge and an exact reversal both give 0 and count as
// straight.
bool Straight(Vec2 a, Vec2 b, Vec2 c) {
    float l = (b - a).Length() * (c - b).Length();
    return std::fabs(Turn(a, b, c)) <= kTurnEps * l;
}

bool LeftTurn(Vec2 a, Vec2 b, Vec2 c) {
    float l = (b - a).Length() * (c - b).Length();
    return Turn(a, b, c) > kTurnEps * l;
}

// Drops repeated points and straight or back-tracking corners, which give the
// physics engine degenerate pieces.
std::vector<Vec2> Clean(std::span<const Vec2> in) {
    const float weld2 = ConvexDecomposition::kWeldDistance * ConvexDecomposition::kWeldDistance;
    std::vector<Vec2> pts;
    pts.reserve(in.size());
    for (Vec2 p : in) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        // Compares with the last point kept, not the last one read, so a run of tiny steps still
        // yields a point once it has moved far enough.
        if (pts.empty() || (p - pts.back()).SqrLength() > weld2) pts.push_back(p);
    }
    while (pts.size() > 1 && (pts.front() - pts.back()).SqrLength() <= weld2) pts.pop_back();
    // Removing a corner gives its neighbours new edges, which may make an earlier one straight, so
    // passes repeat until one removes nothing.
    bool changed = true;
    while (changed && pts.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < pts.size() && pts.size() >= 3; ++i) {
            size_t n = pts.size();
            Vec2 a = pts[(i + n - 1) % n], b = pts[i], c = pts[(i + 1) % n];
            if (Straight(a, b, c)) {
                pts.erase(pts.begin() + static_cast<long>(i));
                changed = true;
                // Tests the corner that slid into this slot. At i = 0 the unsigned value wraps and
                // the loop's ++i brings it back to 0.
                --i;
            }
        }
    }
    return pts;
}

// Counts the corners that will survive the final pass, so a merged list may hold more indices than
// the vertex limit.
int EffectiveCount(const std::vector<int>& poly, const std::vector<Vec2>& p) {
    int n = static_cast<int>(poly.size()), count = 0;
    for (int i = 0; i < n; ++i)
        if (!Straight(p[poly[(i + n - 1) % n]], p[poly[i]], p[poly[(i + 1) % n]])) ++count;
    return count;
}

bool ConvexIndices(const std::vector<int>& poly, const std::vector<Vec2>& p) {
    int n = static_cast<int>(poly.size());
    for (int i = 0; i < n; ++i) {
        Vec2 a = p[poly[(i + n - 1) % n]], b = p[poly[i]], c = p[poly[(i + 1) % n]];
        if (!LeftTurn(a, b, c) && !Straight(a, b, c)) return false;
    }
    return true;
}

// Joins a and b across an edge u->v of a that b has as v->u, when they share one.
bool TryMerge(const std::vector<int>& a, const std::vector<int>& b, std::vector<int>& out) {
    // Both pieces run counter-clockwise, so a shared edge appears in opposite directions. With a =
    // {0,1,2} and b = {0,2,3}, the edge 2->0 of a matches 0->2 of b, giving {0,1,2,3}.
    int na = static_cast<int>(a.size()), nb = static_cast<int>(b.size());
    for (int i = 0; i < na; ++i) {
        int u = a[i], v = a[(i + 1) % na];
        for (int j = 0; j < nb; ++j) {
            if (b[j] != v || b[(j + 1) % nb] != u) continue;
            out.clear();
            for (int k = 0; k < na; ++k) out.push_back(a[(i + 1 + k) % na]); // v ... u
            for (int k = 2; k < nb; ++k) out.push_back(b[(j + k) % nb]);      // after u, before v
            return true;
        }
    }
    return false;
}

} // namespace

float ConvexDecomposition::SignedArea2(std::span<const Vec2> p) {
    float a = 0;
    size_t n = p.size();
    for (size_t i = 0; i < n; ++i) a += Vec2::Cross(p[i], p[(i + 1) % n]);
    return a;
}

bool ConvexDecomposition::IsConvex(std::span<const Vec2> p) {
    size_t n = p.size();
    if (n < 3) return false;
    // Flips the turns of a clockwise outline so that one test serves both windings.
    float sign = SignedArea2(p) >= 0 ? 1.f : -1.f;
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
        float l = (b - a).Length() * (c - b).Length();
        if (sign * Turn(a, b, c) < -kTurnEps * l) return false;
    }
    return true;
}

ConvexDecomposition::Result ConvexDecomposition::Decompose(std::span<const Vec2> outline, int maxVertices) {
    Result result;
    maxVertices = std::max(3, maxVertices);
    std::vector<Vec2> p = Clean(outline);
    float area2 = p.size() >= 3 ? SignedArea2(p) : 0.f;
    if (p.size() < 3 || std::fabs(area2) <= 1e-9f) {
        result.status = Status::TooFewPoints;
        return result;
    }
    const bool clockwise = area2 < 0;
    const int n = static_cast<int>(p.size());
    if (n <= maxVertices && IsConvex(p)) {
        if (clockwise) std::reverse(p.begin(), p.end());
        result.pieces.push_back(std::move(p));
        return result;
    }

    // Clipped in the outline's own winding by the same routine that cuts drawn
    // meshes, so the pieces follow the drawn triangles' diagonals.
    EarClipping ears = ClipEars(p);
    if (ears.forced) result.status = Status::NotSimple;
    if (clockwise) {
        // Counter-clockwise from here on: index i becomes n - 1 - i.
        std::reverse(p.begin(), p.end());
        // Swapping the first and last index as well keeps each triangle counter-clockwise. With n
        // = 5, {0,1,2} becomes {2,3,4}.
        for (TriangleIndices& t : ears.triangles) t = {n - 1 - t[2], n - 1 - t[1], n - 1 - t[0]};
    }
    std::vector<std::vector<int>> pieces;
    pieces.reserve(ears.triangles.size());
    for (const TriangleIndices& t : ears.triangles) pieces.push_back({t[0], t[1], t[2]});

    // Greedy merge across shared diagonals while the result stays convex.
    std::vector<int> merged;
    bool again = true;
    while (again) {
        again = false;
        // Stops at the first merge and starts over, because the erase shifts later pieces and the
        // grown piece may now join one it was refused before. Each merge removes a piece, so this
        // ends.
        for (size_t a = 0; a < pieces.size() && !again; ++a)
            for (size_t b = a + 1; b < pieces.size() && !again; ++b) {
                if (!TryMerge(pieces[a], pieces[b], merged)) continue;
                if (EffectiveCount(merged, p) > maxVertices || !ConvexIndices(merged, p)) continue;
                pieces[a] = merged;
                pieces.erase(pieces.begin() + static_cast<long>(b));
                again = true;
            }
    }

    // Straight corners go only now: while merging, such an index could still be the end of an edge
    // shared with another piece.
    for (auto& piece : pieces) {
        std::vector<Vec2> pts;
        int m = static_cast<int>(piece.size());
        for (int i = 0; i < m; ++i) {
            Vec2 a = p[piece[(i + m - 1) % m]], b = p[piece[i]], c = p[piece[(i + 1) % m]];
            if (!Straight(a, b, c)) pts.push_back(b);
        }
        if (pts.size() >= 3) result.pieces.push_back(std::move(pts));
    }
    if (result.pieces.empty()) result.status = Status::TooFewPoints;
    return result;
}

} // namespace Lumora::Engine
