#pragma once
// Splits a simple polygon outline (either winding, concave allowed) into convex
// pieces small enough for the physics engine's polygon shapes.
//
// Written here rather than taken from a package: Debian 12 has no C++ ear
// clipping or polygon partition library except CGAL (libcgal-dev), whose convex
// partition has no vertex limit and would bring Boost and GMP in for one
// function; Box2D itself only builds convex hulls. The outline is cut into
// triangles by the engine's one ear clipper (ClipEars in core/Triangulate.h,
// which also cuts drawn meshes), then neighbouring pieces are merged greedily
// across their shared diagonal, each merge kept convex and within the limit.
// Short, robust for the few dozen points a level outline has, and
// deterministic. For an outline without straight or repeated corners every
// piece is a union of the triangles Triangulate gives for it, so a drawn shape
// and its collider are cut along the same lines.
//
// Cost: that of ClipEars plus a merge quadratic in the triangle count; run when
// a shape is set, never per frame. Callers bound the corner count (a polygon
// collider refuses paths of more than kMaxPathPoints corners).
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace Lumora::Engine {

struct ConvexDecomposition {
    // Points closer than this count as one.
    static constexpr float kWeldDistance = 0.0025f;

    enum class Status {
        Ok,
        TooFewPoints,   // fewer than 3 distinct, non-collinear points: no pieces
        NotSimple,      // self-intersecting outline; pieces are a best effort
    };

    struct Result {
        Status status = Status::Ok;
        std::vector<std::vector<Vec2>> pieces; // each convex, counter-clockwise, 3..maxVertices points
    };

    static Result Decompose(std::span<const Vec2> outline, int maxVertices);

    // Twice the signed area (positive when counter-clockwise).
    static float SignedArea2(std::span<const Vec2> points);
    static bool IsConvex(std::span<const Vec2> points);
};

} // namespace Lumora::Engine
