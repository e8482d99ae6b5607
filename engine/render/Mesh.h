#pragma once
// Meshes, materials and the components that draw them.
//
// A Mesh is a list of 2D vertices (local space, world units) with triangles,
// texture coordinates and vertex colours. A Material gives the colour, the main
// texture (with scale and offset on its coordinates), the wrap mode per axis and
// the blend mode.
//
// Texture repeat: SDL_RenderGeometry only takes coordinates within 0..1, so a
// repeating material cuts every triangle along the texture-period lines (integer
// u and v) into convex pieces, each shifted back into 0..1 and fanned into
// triangles. The pieces are made once per mesh and material change and kept, so
// a frame only transforms them. (Tiling quads would only serve rectangles; the
// cut serves any mesh, such as outline bands along a polygon.)
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace Lumora::Engine {

class Mesh {
public:
    std::string name;

    void Clear();
    void SetVertices(std::vector<Vec2> v);
    void SetTriangles(std::vector<int> t);
    void SetUVs(std::vector<Vec2> uv);
    void SetColors(std::vector<Color> c);

    const std::vector<Vec2>& Vertices() const { return _vertices; }
    const std::vector<int>& Triangles() const { return _triangles; }
    const std::vector<Vec2>& UVs() const { return _uvs; }
    const std::vector<Color>& Colors() const { return _colors; }
    size_t VertexCount() const { return _vertices.size(); }
    size_t TriangleCount() const { return _triangles.size() / 3; }

    Rect Bounds() const;
    uint64_t Version() const { return _version; }
    // Triangles whose indices are all in range (others are skipped when drawn).
    bool TriangleValid(size_t t) const;

private:
    std::vector<Vec2> _vertices;
    std::vector<int> _triangles;
    std::vector<Vec2> _uvs;
    std::vector<Color> _colors;
    uint64_t _version = 0;
};

enum class TextureWrap { Clamp, Repeat };

class Material {
public:
    std::string name;
    Color color = Color::White();
    std::shared_ptr<Texture> mainTexture;
    Vec2 mainTextureScale{1, 1};
    Vec2 mainTextureOffset{};
    TextureWrap wrapU = TextureWrap::Repeat;
    TextureWrap wrapV = TextureWrap::Repeat;
    BlendMode blend = BlendMode::Normal;

    static std::shared_ptr<Material> Create(Color color = Color::White(), std::shared_ptr<Texture> texture = nullptr,
                                            BlendMode blend = BlendMode::Normal);
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
};

// Geometry with texture coordinates inside 0..1, ready to transform.
struct TexturedGeometry {
    std::vector<Vec2> positions;
    std::vector<Vec2> uvs;
    std::vector<Color> colors;
    std::vector<int> triangles;
    void Clear() {
        positions.clear();
        uvs.clear();
        colors.clear();
        triangles.clear();
    }
};
// Applies scale and offset to a mesh's coordinates and cuts it for repeat (above).
// More than `maxCellsPerTriangle` periods under one triangle clamps that
// triangle instead; more than `maxCellsPerMesh` in all (an outline band around
// a block thousands of units long) clamps the whole mesh, so the pieces stay
// bounded whatever the mesh's size.
void BuildTexturedGeometry(const Mesh& mesh, Vec2 uvScale, Vec2 uvOffset, TextureWrap wrapU, TextureWrap wrapV,
                           TexturedGeometry& out, int maxCellsPerTriangle = 4096, int maxCellsPerMesh = 16384);

// Holds the mesh that the MeshRenderer on the same object draws.
class MeshFilter : public Component {
public:
    std::shared_ptr<Lumora::Engine::Mesh> mesh;
};

class MeshRenderer : public Renderer {
public:
    // Shared between renderers; `material()` gives this renderer its own copy.
    std::shared_ptr<Material> sharedMaterial = Material::Create();
    // Drawn instead of the MeshFilter's mesh when set.
    std::shared_ptr<Lumora::Engine::Mesh> mesh;

    // This renderer's own material, copied from the shared one on first use.
    Material& material();
    const std::shared_ptr<Lumora::Engine::Mesh>& CurrentMesh() const;

    Rect Bounds() const override;
    void Collect(DrawList& list, const RenderView& view) override;
    Color GetColor() const override { return sharedMaterial ? sharedMaterial->color : Color::White(); }
    void SetColor(const Color& c) override { material().color = c; }

private:
    bool _ownsMaterial = false;
    TexturedGeometry _geometry;
    struct Signature {
        const Lumora::Engine::Mesh* mesh = nullptr;
        uint64_t version = 0;
        Vec2 scale, offset;
        TextureWrap wu = TextureWrap::Clamp, wv = TextureWrap::Clamp;
        bool textured = false;
        bool operator==(const Signature&) const = default;
    } _built;
    bool _hasBuilt = false;
};

// A polyline of some width through points, optionally closed.
class LineRenderer : public Renderer {
public:
    std::vector<Vec2> points;
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor = Color::White(), endColor = Color::White();
    bool loop = false;
    bool useWorldSpace = true; // false: points are in the object's own space
    std::shared_ptr<Texture> texture; // stretched along the line; none: plain colour
    BlendMode blend = BlendMode::Normal;

    void SetPositions(std::vector<Vec2> p) { points = std::move(p); }
    void SetPosition(size_t i, Vec2 p);
    size_t PositionCount() const { return points.size(); }
    void SetWidth(float w) { startWidth = endWidth = w; }

    Rect Bounds() const override;
    void Collect(DrawList& list, const RenderView& view) override;
    Color GetColor() const override { return startColor; }
    void SetColor(const Color& c) override { startColor = endColor = c; }
};

} // namespace Lumora::Engine
