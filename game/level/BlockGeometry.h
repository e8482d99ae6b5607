#pragma once
// Geometry of a block: the fill of circle and polygon blocks, the outline band
// drawn over every block's border (with its spiky stretches), the dots at the
// corners, the collider and the drawn size of the block's sprite.
//
// Everything here is plain data in the block's local plane (world units, y up)
// so the render and physics layers can consume it without this code knowing
// either. The builders keep the names of the components that use them
// (ShapeMesh builds fills, LineMesher outlines, BlockController the rest).
//
// Winding: every triangle of every mesh built here runs clockwise, like the
// outline band and the circle fan do by construction.
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "game/level/LevelData.h"

namespace Lumora::Game {

// One mesh as the renderer takes it. `uvs` is either empty or one per vertex;
// `triangles` holds index triples into `vertices`.
struct MeshData {
    std::vector<Engine::Vec2> vertices;
    std::vector<Engine::Vec2> uvs;
    std::vector<int> triangles;
};

// The block tunables these builders read; fill them from GameSettings::Block().
struct BlockGeometrySettings {
    float lineThickness;       // width of the outline band
    float uvScale;             // outline texture repeats per world unit
    int circlePartitions;      // segments of a circle's fill and outline
    float polySpikesGraceArea; // spike-free margin at both ends of a spiked side
};

// A polygon block's corner, in outline order. The edge between two consecutive
// corners carries spikes when both have `addSpikes`.
struct PolyCorner {
    Engine::Vec2 point{};
    bool addSpikes = false;
};

// One crack of an exploding box: from its burst point `start` to where it meets
// the border, `end` (the start and end of the burst controller's edges).
struct CrackLine {
    Engine::Vec2 start{};
    Engine::Vec2 end{};
};

// ---- Fill (ShapeMesh) ----------------------------------------------------

// circlePartitions + 1 points of the circle, starting at the top and running
// clockwise; the last repeats the first. None for fewer than 1 partition.
std::vector<Engine::Vec2> GetCirclePoints(float radius, int circlePartitions);

// The corners' positions, in order (the polygon collider's path as well).
std::vector<Engine::Vec2> GetPolygonPoints(std::span<const PolyCorner> points);

// Largest absolute x or y over the corners; 0 without corners.
float GetSize(std::span<const PolyCorner> points);

// Fill mesh from an outline. Circle: the points unchanged, fanned from the
// first one. Polygon: the outline without repeated consecutive points,
// triangulated; fewer than 3 distinct points logs "Not enough verts in poly!!!"
// and gives an empty mesh. Fills have no texture coordinates.
MeshData GetMesh(ShapeType shape, std::span<const Engine::Vec2> pos2D);

// ---- Outline band (LineMesher) --------------------------------------------
// Spikes (teeth) in one repeat of the outline texture's spiked band; a tooth is
// centred on every whole multiple of 1 / kSpikeTeethPerRepeat along u.
inline constexpr int kSpikeTeethPerRepeat = 8;

// The outline texture has two horizontal bands: v 0..0.5 the plain border,
// v 0.5..1 the spiked one. The inner edge of a band piece gets the lower v, the
// outer edge the higher; u runs along a plain border in whole repeats, and along
// a spiked one over whole teeth.

// One straight piece p1 -> p2, centred on the border. For an outline walked
// clockwise, the side with the higher v lies outside the shape. A piece of
// (near) zero length adds nothing: it would draw nothing and has no direction.
void AddLine(Engine::Vec2 p1, Engine::Vec2 p2, MeshData& mesh, bool isSpikes,
             const BlockGeometrySettings& settings);

// p1 -> p2 with a spiked stretch from fraction spikeMin to spikeMax of it; the
// plain pieces before and after are added only when there is room for them.
// Fractions outside 0..1 are held to the ends of the piece.
void AddLineSpiked(Engine::Vec2 p1, Engine::Vec2 p2, MeshData& mesh, float spikeMin, float spikeMax,
                   const BlockGeometrySettings& settings);
// Same with a side's spike record: without `useSpikes` one plain piece. (A side
// without a record passes a default SpikeSetup.)
void AddLineSpiked(Engine::Vec2 p1, Engine::Vec2 p2, MeshData& mesh, const SpikeSetup& spikeSetup,
                   const BlockGeometrySettings& settings);

// One box side a -> b: a plain grace margin at both ends, the spike record
// applied to the middle stretch between them.
void MakeQuadLine(Engine::Vec2 a, Engine::Vec2 b, MeshData& mesh, const SpikeSetup& spikes,
                  const BlockGeometrySettings& settings);

// The record read from the other end of its side.
SpikeSetup FlipSpikes(const SpikeSetup& ss);

// Box outline, sides walked clockwise from the top-left corner. `spikes` in the
// order top, bottom, left, right; top and bottom ranges count from left to
// right, left and right ranges from bottom to top.
MeshData MakeQuad(Engine::Vec2 size, const std::array<SpikeSetup, 4>& spikes,
                  const BlockGeometrySettings& settings);

// Circle outline with a spiked arc from fraction `min` to `max` of the circle,
// counted clockwise from the top. No spikes: min = max = 1.
MeshData MakeCircle(float radius, float min, float max, const BlockGeometrySettings& settings);

// Polygon outline through the corners in order, closed when there are 3 or
// more; edges between two spiked corners carry spikes between grace margins.
MeshData MakePolygon(std::span<const PolyCorner> points, const BlockGeometrySettings& settings);

// Exploding box outline: the four plain sides, every crack, and the ring that
// joins the burst points.
MeshData MakeExploding(Engine::Vec2 size, std::span<const CrackLine> edges,
                       const BlockGeometrySettings& settings);

// ---- The whole block (BlockController's shape steps) ----------------------

// What the block's shape steps read.
struct BlockShape {
    ShapeType shape = ShapeType::Box;
    float circleRadius = 0;
    Engine::Vec2 boxSize{};
    SpikeSetup topSpikes, botSpikes, leftSpikes, rightSpikes;
    bool useExplode = false;
    // The burst controller's edges; nullopt when the block has no controller.
    std::optional<std::vector<CrackLine>> explodeEdges;
    std::vector<PolyCorner> corners; // polygon
    // The collider of the block's kind as it stands: a circle's radius and a
    // box's size are taken from it when the block's own value is too small.
    float colliderRadius = 0;
    Engine::Vec2 colliderSize{};
};

struct ColliderShape {
    ShapeType type = ShapeType::Box;
    Engine::Vec2 size{};   // box
    Engine::Vec2 offset{}; // box and circle: always centred on the block
    float radius = 0;      // circle
    std::vector<Engine::Vec2> path; // polygon (its only path)
};

struct BlockGeometry {
    // Values the rebuild writes back into the block.
    float circleRadius = 0;
    Engine::Vec2 boxSize{};
    // The block's sliced sprite draws the fill of a box only, but is sized for
    // every shape: the block's rectangle is measured from it.
    bool spriteDrawsFill = false;
    Engine::Vec2 spriteSize{};
    MeshData fill; // circle and polygon
    // nullopt: the outline is left as it was (an exploding box whose burst
    // controller does not exist yet).
    std::optional<MeshData> outline;
    std::vector<Engine::Vec2> polyDots;
    ColliderShape collider;
    Engine::Rect localRect; // centred on the block, spriteSize big
};

// Dot positions: polygon corners in order; a box's four corners (then, for an
// exploding box with edges, each crack's start and end); none for a circle.
std::vector<Engine::Vec2> PolyDotPositions(const BlockShape& block);

// Builds everything above from one block. Sizes are settled first (a circle
// radius below 0.1 or a box size of squared length below 0.1 is replaced by
// the collider's) and the fill, outline and dots are all built from the settled
// values: the state a block shows after the rebuild has run twice, as loading
// does, and never a fill sized differently from its outline.
BlockGeometry BuildBlockGeometry(const BlockShape& block, const BlockGeometrySettings& settings);

// The block's rectangle for camera framing from its sprite's drawn size: the
// axis-aligned bounds of the sprite under `blockToWorld`, placed around the
// block's position (the transform's translation).
Engine::Rect LocalBlockRect(Engine::Vec2 spriteSize);
Engine::Rect BlockWorldRect(const Engine::Affine2& blockToWorld, Engine::Vec2 spriteSize);

} // namespace Lumora::Game
