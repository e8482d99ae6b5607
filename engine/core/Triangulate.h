#pragma once
// Triangulation of a simple polygon by ear clipping.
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
#include <array>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace Lumora::Engine {

using TriangleIndices = std::array<int, 3>;

// Signed area by the shoelace formula: positive for a counter-clockwise outline
// (y up), negative for a clockwise one.
double SignedPolygonArea(std::span<const Vec2> outline);

// Triangles as index triples into `outline`. Every triangle has the winding of
// the outline itself, so a clockwise outline gives clockwise triangles. Fewer
// than 3 corners, or an outline of zero area, gives no triangles. For n corners
// in general position the result has n - 2 triangles whose areas add up to the
// polygon's area.
std::vector<TriangleIndices> Triangulate(std::span<const Vec2> outline);

} // namespace Lumora::Engine
