#pragma once
// The child objects a block builds for itself: the fill of circle and polygon
// blocks (ShapeMesh), the outline band (LineMesher), the invisible spike
// colliders (SpikeController, SpikeRoundController), the orbit pivot
// (PivotRotator) and the burst controller of exploding boxes
// (ExplodePartsController). The geometry itself lives in BlockGeometry.h; these
// components only hand it to the renderer and the physics world.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/level/BlockGeometry.h"
#include "game/level/LevelData.h"

namespace Lumora::Engine {
class Mesh;
class MeshFilter;
class MeshRenderer;
class Material;
struct Sprite;
class SpriteRenderer;
class LineRenderer;
class BoxCollider2D;
class PolygonCollider2D;
} // namespace Lumora::Engine

namespace Lumora::Game {

class BlockController;

// The block tunables of the geometry builders, from GameSettings.Block.
BlockGeometrySettings CurrentBlockGeometrySettings();

// Fill mesh of a circle or polygon block, on the block's child shape object
// (with a MeshFilter and a MeshRenderer on the same object).
class ShapeMesh : public Engine::Component {
public:
    struct PolyPoint {
        Engine::Handle<Engine::GameObject> point; // child "Point"; local x, y is the corner
        bool addSpikes = false;
    };

    std::vector<PolyPoint> points;

    void Awake() override;

    std::vector<Engine::Vec3> GetPolygonPoints();
    std::vector<Engine::Vec3> GetCirclePoints(float radius) const;
    std::shared_ptr<Engine::Mesh> GetMesh() const;
    std::shared_ptr<Engine::Mesh> GetMesh(const std::vector<Engine::Vec3>& pos2D) const;
    float GetSize();
    void SetupCircle(float newRadius);
    void SetupPolygon();
    void UpdateMesh();
    void SetSprite(const std::shared_ptr<Engine::Sprite>& sprite);
    void SetColor(int color);
    void SetColor(const Engine::Color& color);
    void SetPoints(const std::vector<Engine::Vec3>& p);
    Engine::GameObject* CreatePoint();
    void PlacePoint(Engine::GameObject& t);

    ShapeType Shape() const { return shape; }
    float Radius() const { return radius; }
    // The corners as the geometry builders take them.
    std::vector<PolyCorner> Corners();

private:
    void FillPoints();
    Engine::MeshRenderer* Renderer() const;

    ShapeType shape = ShapeType::Box;
    float radius = 0.5f;
};

// Outline band of every block, on the block's child "LineMesher".
class LineMesher : public Engine::Component {
public:
    Engine::Handle<Engine::MeshFilter> mf;
    Engine::Handle<Engine::MeshRenderer> mr;

    // The renderer's own material.
    Engine::Material* mat();

    void MakeQuad(Engine::Vec2 size, const std::array<SpikeSetup, 4>& spikes, int color);
    void MakeCircle(float radius, float min, float max, int color);
    void MakePolygon(const std::vector<PolyCorner>& points, int color);
    void MakeExploding(Engine::Vec2 size, const std::vector<CrackLine>& edges, int color);
    void SetColor(const Engine::Color& color);
    void SetColor(int color);
    void SetMesh(const MeshData& data, int color);

    std::shared_ptr<Engine::Mesh> CurrentMesh() const;
};

// One spiked box side's (or polygon edge's) kill strip. Hidden; only collides.
class SpikeController : public Engine::Component {
public:
    Engine::Handle<Engine::SpriteRenderer> sr;
    Engine::Handle<Engine::BoxCollider2D> col;

    void Setup(Engine::Vec2 size);
};

// The curved kill band of a spiked circle block.
class SpikeRoundController : public Engine::Component {
public:
    Engine::Handle<Engine::PolygonCollider2D> p;
    float radius = 1;   // not used
    SpikeSetup spikes;  // not used

    void SetMesh(float radius, const SpikeSetup& spikeSetup);
};

// The pivot a block orbits, a child "Pivot Rotator" of the block.
class PivotRotator : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> pivot;
    Engine::Handle<Engine::LineRenderer> line;
    float scaleX = 1, scaleY = 1; // not used
    Engine::Vec3 pivotPosition{};

    void Refresh();
};

} // namespace Lumora::Game

namespace Lumora {

// Marker of a burst point; no behaviour in the game.
class DrawGizmoSphere : public Engine::Component {};

// Cuts an exploding box into its parts (a child "ExplodeParts" of the block).
// From every burst point a crack runs straight away from the centre to the
// border; the pieces between neighbouring cracks, plus the polygon of the burst
// points when there are three or more, become polygon blocks that wait
// switched off under partsPivot until the block bursts (BlockController).
// Burst points go clockwise about the centre; N points give N pieces (N + 1
// from three on), one point or none give none. The cutting is in
// ExplodeCutter.cpp.
class ExplodePartsController : public Engine::Component {
public:
    struct Edge {
        int side = 0; // 0 top, 1 right, 2 bottom, 3 left
        Engine::Vec2 start{};
        Engine::Vec2 end{};
    };

    Engine::Handle<Engine::GameObject> partsPivot;
    std::vector<Engine::Handle<Game::BlockController>> parts;
    std::vector<Engine::Handle<Engine::GameObject>> points;
    Engine::Vec2 size{};

    void SetPoints(const std::vector<Engine::Vec2>& explodePoints);
    // Cuts a box of size v and builds one part per piece (reusing the parts it
    // has); the parts take the block's colour.
    void SetSize(Engine::Vec2 v, int colorIdx);
    // Fills the piece outlines from the cracks.
    void GetPoints();
    void AddEdge(const Edge& edge1, const Edge& edge2);
    void AddEdges(std::vector<Engine::Vec3>& pl, const Edge& edge1, const Edge& edge2);
    // The piece outlines of the last cut, in piece order (a crack that ends in
    // a corner repeats that corner).
    const std::vector<std::vector<Engine::Vec3>>& Pieces() const { return allPolys; }
    void SetExplosionParts();
    std::vector<Edge> GetEdges() const;
    Engine::Vec2 GetIntersectionPoint(Engine::Vec2 v, int& side) const;
    Engine::Vec2 GetCornerPoint(int corner) const;
    Engine::GameObject* CreatePoint();

    // The parts that still exist.
    std::vector<Game::BlockController*> LiveParts() const;
    // Whether any does, without a list (asked on every landing).
    bool HasLiveParts() const;

private:
    std::vector<std::vector<Engine::Vec3>> allPolys;
};

} // namespace Lumora
