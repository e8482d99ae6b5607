#pragma once
// Triangulation of a simple polygon by ear clipping: the one routine behind
// both the drawn meshes of outlined shapes and the physics engine's convex cut
// (ConvexDecomposition merges its triangles), so what is drawn and what
// collides are cut along the same diagonals.
//
// Written here rather than taken from a package: Debian's only C++ option is
// CGAL (libcgal-dev), whose 2D triangulations are GPL and pull in Boost, GMP and
// MPFR for what is a short routine on small outlines; the earcut package is
// shipped only as Python bindings. Box2D triangulates nothing, SDL draws only
// the triangles it is given.
//
// Input: the corners of one simple polygon in outline order, either winding,
// without repeating the first corner at the end (a repeat is tolerated: it is a
// zero-length edge). Collinear corners and repeated consecutive corners are
// tolerated; they are dropped from the triangulation without a triangle of their
// own, so every triangle has a non-zero area. Polygons with holes or
// self-crossings are not supported; for them the result still terminates and
// only uses input indices, but need not cover the shape exactly.
//
// Cost: O(n^2) to O(n^3) in the corner count n, with one allocation for the
// working ring and one for the result; meant for outlines of a few hundred
// corners at most, cut once when a shape is set, never per frame.
#include <array>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace Lumora::Engine {

using TriangleIndices = std::array<int, 3>;

// Signed area by the shoelace formula: positive for a counter-clockwise outline
// (y up), negative for a clockwise one.
double SignedPolygonArea(std::span<const Vec2> outline);

struct EarClipping {
    // Index triples into the outline, each with the outline's own winding.
    std::vector<TriangleIndices> triangles;
    // Some corner had to be cut although it was no clean ear: the outline
    // crosses itself (or rounding made it look so), so the triangles need not
    // cover it exactly.
    bool forced = false;
};

// Ear clipping proper. A corner repeated exactly elsewhere in the outline (a
// pinch, where the outline touches itself) does not block the diagonals ending
// there; a corner that is merely near another is a corner like any other.
EarClipping ClipEars(std::span<const Vec2> outline);

// The triangles of ClipEars. Every triangle has the winding
// of the outline itself, so a clockwise outline gives clockwise triangles.
// Fewer than 3 corners, or an outline of zero area, gives no triangles. For n
// corners in general position the result has n - 2 triangles whose areas add
// up to the polygon's area.
std::vector<TriangleIndices> Triangulate(std::span<const Vec2> outline);

} // namespace Lumora::Engine
