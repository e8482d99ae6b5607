/*
 * Turns meshes and polylines into screen-space triangles and appends them to a DrawList. For a
 * mesh, the renderer keeps built geometry and rebuilds it when a signature of mesh pointer, mesh
 * version and texture mapping differs from the last build; otherwise a frame transforms and tints
 * the kept vertices. Textured meshes are built by cutting triangles along u, then v, and moving
 * each piece into 0..1. Lines keep nothing between frames: their joints, widths and colours are
 * worked out again at each call. Both kinds emit vertices between Begin and End and rely on the
 * indices that Vertex returns.
 */
#include "engine/render/Mesh.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace Lumora::Engine {

// ---------------------------------------------------------------- Mesh

void Mesh::Clear() {
    _vertices.clear();
    _triangles.clear();
    _uvs.clear();
    _colors.clear();
    // Each change to the mesh data must move the version on: MeshRenderer compares it to decide on
    // a rebuild, so a change without this step would leave the old geometry on screen.
    ++_version;
}
void Mesh::SetVertices(std::vector<Vec2> v) {
    _vertices = std::move(v);
    ++_version;
}
void Mesh::SetTriangles(std::vector<int> t) {
    _triangles = std::move(t);
    ++_version;
}
void Mesh::SetUVs(std::vector<Vec2> uv) {
    _uvs = std::move(uv);
    ++_version;
}
void Mesh::SetColors(std::vector<Color> c) {
    _colors = std::move(c);
    ++_version;
}

// Covers every vertex, including those no triangle uses. An empty mesh gives a default Rect, which
// is why MeshRenderer::Bounds tests the vertex count first.
Rect Mesh::Bounds() const {
    if (_vertices.empty()) return {};
    Rect r{_vertices[0], _vertices[0]};
    for (Vec2 v : _vertices) r.Encapsulate(v);
    return r;
}

// The setters accept arrays that don't match each other, so indices are checked here when they are
// read. The first test also rejects a trailing group of fewer than three indices.
bool Mesh::TriangleValid(size_t t) const {
    if (t * 3 + 2 >= _triangles.size()) return false;
    for (size_t k = 0; k < 3; ++k) {
        int i = _triangles[t * 3 + k];
        if (i < 0 || static_cast<size_t>(i) >= _vertices.size()) return false;
    }
    return true;
}

std::shared_ptr<Material> Material::Create(Color color, std::shared_ptr<Texture> texture, BlendMode blend) {
    auto m = std::make_shared<Material>();
    m->color = color;
    m->mainTexture = std::move(texture);
    m->blend = blend;
    return m;
}

// ---------------------------------------------------------------- repeat cut

namespace {
struct PV {
    Vec2 pos, uv;
    Color color;
};
PV LerpPV(const PV& a, const PV& b, float t) {
    return {Vec2::Lerp(a.pos, b.pos, t), Vec2::Lerp(a.uv, b.uv, t), Color::Lerp(a.color, b.color, t)};
}
float Coord(const PV& v, int axis) { return axis == 0 ? v.uv.x : v.uv.y; }

// Splits a convex polygon by the line coord = k into the part below and the part above.
void Split(const std::vector<PV>& poly, int axis, float k, std::vector<PV>& below, std::vector<PV>& above) {
    below.clear();
    above.clear();
    size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const PV& a = poly[i];
        const PV& b = poly[(i + 1) % n];
        float da = Coord(a, axis) - k, db = Coord(b, axis) - k;
        // A corner exactly on the line goes to both sides, so each part keeps a closed outline
        // along the cut.
        if (da <= 0) below.push_back(a);
        if (da >= 0) above.push_back(a);
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
            // The signs differ strictly here, so the divisor can't be zero. With coordinates 0.5
            // and 1.5 and k = 1, da is -0.5 and db is 0.5, giving t = 0.5. Position and colour are
            // interpolated along with the coordinate, so the cut doesn't change the look.
            PV m = LerpPV(a, b, da / (da - db));
            below.push_back(m);
            above.push_back(m);
        }
    }
}

// Cuts along one axis at every integer line inside (lo, hi).
void CutAxis(std::vector<std::vector<PV>>& pieces, int axis) {
    std::vector<std::vector<PV>> out;
    std::vector<PV> below, above;
    for (auto& poly : pieces) {
        float lo = 1e30f, hi = -1e30f;
        for (auto& v : poly) {
            lo = std::min(lo, Coord(v, axis));
            hi = std::max(hi, Coord(v, axis));
        }
        std::vector<PV> rest = std::move(poly);
        // Peels off one strip per step, lowest first. For coordinates from 0.25 to 2.5 the lines
        // are 1 and 2, making three strips; from 0 to 1 there is no line strictly inside and the
        // polygon stays whole.
        for (float k = std::floor(lo) + 1; k < hi; k += 1) {
            Split(rest, axis, k, below, above);
            // Fewer than three corners means the polygon merely touched the line, so there is no
            // area to keep.
            if (below.size() >= 3) out.push_back(below);
            rest = above;
        }
        if (rest.size() >= 3) out.push_back(std::move(rest));
    }
    pieces = std::move(out);
}
} // namespace

void BuildTexturedGeometry(const Mesh& mesh, Vec2 scale, Vec2 offset, TextureWrap wrapU, TextureWrap wrapV,
                           TexturedGeometry& out, int maxCellsPerTriangle, int maxCellsPerMesh) {
    out.Clear();
    const auto& vs = mesh.Vertices();
    const auto& uvs = mesh.UVs();
    const auto& cs = mesh.Colors();
    const auto& tris = mesh.Triangles();
    // Coordinates or colours missing from a shorter array fall back to (0, 0) and white. Scale
    // applies before offset: 0.5 with scale 4 and offset 1 becomes 3.
    auto vertexAt = [&](int i) {
        PV p;
        p.pos = vs[i];
        Vec2 uv = static_cast<size_t>(i) < uvs.size() ? uvs[i] : Vec2{};
        p.uv = {uv.x * scale.x + offset.x, uv.y * scale.y + offset.y};
        p.color = static_cast<size_t>(i) < cs.size() ? cs[i] : Color::White();
        return p;
    };
    const bool repeatU = wrapU == TextureWrap::Repeat, repeatV = wrapV == TextureWrap::Repeat;
    // Texture periods under one triangle: the pieces its cut makes.
    auto cellsUnder = [&](size_t t) {
        float u0 = 1e30f, u1 = -1e30f, v0 = 1e30f, v1 = -1e30f;
        for (int k = 0; k < 3; ++k) {
            const PV p = vertexAt(tris[t * 3 + k]);
            u0 = std::min(u0, p.uv.x);
            u1 = std::max(u1, p.uv.x);
            v0 = std::min(v0, p.uv.y);
            v1 = std::max(v1, p.uv.y);
        }
        // Counts whole periods touched by the bounding box: u from 0.5 to 2.25 gives 3 - 0 = 3
        // columns. A slanted triangle can yield fewer pieces than this. An axis that doesn't
        // repeat counts as one.
        return (repeatU ? std::ceil(u1) - std::floor(u0) : 1.f) * (repeatV ? std::ceil(v1) - std::floor(v0) : 1.f);
    };
    // Static, so a single warning is logged per program run, whichever mesh or limit triggers it
    // first.
    static bool warned = false;
    auto warnOnce = [&](const char* what) {
        if (warned) return;
        warned = true;
        Log::Warning(std::string("Texture repeats too often under ") + what + " of mesh " + mesh.name + "; clamping");
    };
    // Counted over the whole mesh as well: a huge outline band is a few
    // triangles, each below its own cap, that would still cut into millions of
    // pieces. Past the budget the whole mesh is stretched instead.
    bool meshRepeats = repeatU || repeatV;
    if (meshRepeats) {
        double total = 0;
        for (size_t t = 0; t < mesh.TriangleCount(); ++t)
            if (mesh.TriangleValid(t)) {
                const float cells = cellsUnder(t);
                total += cells <= static_cast<float>(maxCellsPerTriangle) ? cells : 1.f; // over its cap: one piece
            }
        if (!(total <= static_cast<double>(maxCellsPerMesh))) {
            warnOnce("the whole");
            meshRepeats = false;
        }
    }
    std::vector<std::vector<PV>> pieces;
    for (size_t t = 0; t < mesh.TriangleCount(); ++t) {
        if (!mesh.TriangleValid(t)) continue;
        pieces.clear();
        pieces.push_back({vertexAt(tris[t * 3]), vertexAt(tris[t * 3 + 1]), vertexAt(tris[t * 3 + 2])});
        bool ru = meshRepeats && repeatU, rv = meshRepeats && repeatV;
        // Written as a negated <= so that a NaN count, possible with infinite coordinates, also
        // takes the clamping path instead of entering the cut loop.
        if (meshRepeats && !(cellsUnder(t) <= static_cast<float>(maxCellsPerTriangle))) {
            warnOnce("one triangle");
            ru = rv = false;
        }
        // The first cut leaves strips in u, and the second splits each strip in v, so every
        // resulting piece lies within one texture period on the axes that were cut.
        if (ru) CutAxis(pieces, 0);
        if (rv) CutAxis(pieces, 1);
        for (auto& poly : pieces) {
            // The mean of the corners picks the piece's period, because a corner on a cut line
            // belongs to two. A piece spanning u 1..2 has its mean inside that range, so its cell
            // is 1 and its coordinates become 0..1; its left neighbour sees the same u = 1 as 1,
            // not 0.
            Vec2 c{};
            for (auto& p : poly) c += p.uv;
            c = c / static_cast<float>(poly.size());
            Vec2 cell{ru ? std::floor(c.x) : 0.f, rv ? std::floor(c.y) : 0.f};
            int base = static_cast<int>(out.positions.size());
            for (auto& p : poly) {
                out.positions.push_back(p.pos);
                // Clamping removes small rounding overshoot after a cut. On an uncut axis the cell
                // is 0, so it does the actual edge stretching: 2.3 becomes 1.
                out.uvs.push_back({Mathf::Clamp01(p.uv.x - cell.x), Mathf::Clamp01(p.uv.y - cell.y)});
                out.colors.push_back(p.color);
            }
            // A fan from the first corner is valid because the pieces are convex; four corners
            // give (0, 1, 2) and (0, 2, 3).
            for (size_t k = 1; k + 1 < poly.size(); ++k)
                out.triangles.insert(out.triangles.end(), {base, base + static_cast<int>(k), base + static_cast<int>(k) + 1});
        }
    }
}

// ---------------------------------------------------------------- MeshRenderer

Material& MeshRenderer::material() {
    // The copy replaces sharedMaterial, so Collect and GetColor see it without further checks. A
    // null material is replaced by a default one.
    if (!_ownsMaterial || !sharedMaterial) {
        sharedMaterial = sharedMaterial ? sharedMaterial->Clone() : Material::Create();
        _ownsMaterial = true;
    }
    return *sharedMaterial;
}

// Returns a reference, so the last fallback is the empty member rather than a temporary. Callers
// must test for null.
const std::shared_ptr<Mesh>& MeshRenderer::CurrentMesh() const {
    if (mesh) return mesh;
    if (auto* f = GetComponent<MeshFilter>()) return f->mesh;
    return mesh;
}

Rect MeshRenderer::Bounds() const {
    const auto& m = CurrentMesh();
    if (!m || m->VertexCount() == 0) return {gameObject().Position(), gameObject().Position()};
    return TransformedBounds(gameObject().LocalToWorld(), m->Bounds());
}

void MeshRenderer::Collect(DrawList& list, const RenderView& view) {
    const auto& m = CurrentMesh();
    if (!m || m->TriangleCount() == 0 || !sharedMaterial) return;
    const Material& mat = *sharedMaterial;
    if (mat.color.a <= 0) return;
    bool textured = mat.mainTexture != nullptr;
    // Holds just what shapes the kept geometry. Tint, blend mode and the choice of texture are
    // applied at draw time below, so animating them costs no rebuild.
    Signature sig{m.get(), m->Version(), mat.mainTextureScale, mat.mainTextureOffset, mat.wrapU, mat.wrapV, textured};
    if (!_hasBuilt || !(sig == _built)) {
        if (textured) {
            BuildTexturedGeometry(*m, mat.mainTextureScale, mat.mainTextureOffset, mat.wrapU, mat.wrapV, _geometry);
        } else {
            // No texture, no cut: copy the valid triangles.
            _geometry.Clear();
            // All vertices are copied, even unused ones, so the mesh's triangle indices stay valid
            // unchanged.
            _geometry.positions = m->Vertices();
            _geometry.uvs.assign(_geometry.positions.size(), Vec2{});
            _geometry.colors.assign(_geometry.positions.size(), Color::White());
            for (size_t i = 0; i < m->Colors().size() && i < _geometry.colors.size(); ++i)
                _geometry.colors[i] = m->Colors()[i];
            for (size_t t = 0; t < m->TriangleCount(); ++t)
                if (m->TriangleValid(t))
                    _geometry.triangles.insert(_geometry.triangles.end(), m->Triangles().begin() + t * 3,
                                               m->Triangles().begin() + t * 3 + 3);
        }
        _built = sig;
        _hasBuilt = true;
    }
    if (_geometry.triangles.empty()) return;
    Affine2 xf = ToScreen(view);
    list.Begin(Key(), textured ? mat.mainTexture.get() : nullptr, mat.blend);
    int base = -1;
    for (size_t i = 0; i < _geometry.positions.size(); ++i) {
        int idx = list.Vertex(xf.Apply(_geometry.positions[i]), DrawList::ToSdlColor(_geometry.colors[i] * mat.color),
                              _geometry.uvs[i]);
        // Kept triangles count from 0, while the list numbers its own vertices. If the first index
        // returned is 40, triangle 0, 1, 2 becomes 40, 41, 42; this needs the vertices to be added
        // in order without gaps.
        if (base < 0) base = idx;
    }
    for (size_t k = 0; k + 2 < _geometry.triangles.size(); k += 3)
        list.Triangle(base + _geometry.triangles[k], base + _geometry.triangles[k + 1], base + _geometry.triangles[k + 2]);
    list.End();
}

// ---------------------------------------------------------------- LineRenderer

void LineRenderer::SetPosition(size_t i, Vec2 p) {
    // Writing past the end grows the line, and skipped points get default values: setting index 4
    // on two points makes five.
    if (i >= points.size()) points.resize(i + 1);
    points[i] = p;
}

Rect LineRenderer::Bounds() const {
    if (points.empty()) return {gameObject().Position(), gameObject().Position()};
    Affine2 m = useWorldSpace ? Affine2{} : gameObject().LocalToWorld();
    Vec2 p0 = m.Apply(points[0]);
    Rect r{p0, p0};
    for (Vec2 p : points) r.Encapsulate(m.Apply(p));
    // The padding is added after the transform because widths are in world units, and uses the
    // wider end for the whole line.
    float w = std::max(startWidth, endWidth) * 0.5f;
    r.min -= Vec2{w, w};
    r.max += Vec2{w, w};
    return r;
}

void LineRenderer::Collect(DrawList& list, const RenderView& view) {
    size_t n = points.size();
    if (n < 2) return;
    // Work in world space so widths stay world units whatever the object's scale.
    Affine2 toWorld = useWorldSpace ? Affine2{} : gameObject().LocalToWorld();
    std::vector<Vec2> p(n);
    for (size_t i = 0; i < n; ++i) p[i] = toWorld.Apply(points[i]);
    // Two points can't enclose anything, so such a loop is drawn as an open line.
    bool closed = loop && n >= 3;
    // Running length at each point, with one extra entry for the closing segment. A closed square
    // of side 2 gives 0, 2, 4, 6, 8.
    std::vector<float> along(n + 1, 0.f);
    for (size_t i = 1; i <= n; ++i) {
        if (i == n && !closed) break;
        along[i] = along[i - 1] + Vec2::Distance(p[i - 1], p[i % n]);
    }
    float total = closed ? along[n] : along[n - 1];
    // All points coincide, and the division by total below would fail.
    if (total <= 0) return;
    auto normalOf = [&](size_t a, size_t b) {
        Vec2 d = (p[b] - p[a]).Normalized();
        return Vec2{-d.y, d.x};
    };
    // Vertices per point: one pair; for a loop the first pair repeats at the end.
    size_t count = closed ? n + 1 : n;
    list.Begin(Key(), texture.get(), blend);
    int first = -1;
    for (size_t k = 0; k < count; ++k) {
        size_t i = k % n;
        Vec2 nPrev{}, nNext{};
        bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
        if (hasPrev) nPrev = normalOf((i + n - 1) % n, i);
        if (hasNext) nNext = normalOf(i, (i + 1) % n);
        Vec2 nrm = hasPrev && hasNext ? (nPrev + nNext).Normalized() : (hasPrev ? nPrev : nNext);
        float miter = 1.f;
        if (hasPrev && hasNext) {
            // The dot product is the cosine of half the turn. A right-angle corner gives about
            // 0.707 and a factor of 1.41, keeping the edges parallel; the cap of 2 is reached at a
            // 120 degree turn, where 1 / 0.5 meets it without a jump.
            float c = Vec2::Dot(nrm, nNext);
            miter = c > 0.5f ? 1.f / c : 2.f; // sharp corners are capped rather than spiking out
        }
        // When the line doubles straight back the two normals cancel, so the next segment's normal
        // stands in to keep some width.
        if (nrm.SqrLength() == 0) nrm = nNext.SqrLength() > 0 ? nNext : Vec2{0, 1};
        // Measured by length rather than point index, so width, colour and texture advance evenly
        // over uneven segments. A loop's repeated first point gets t = 1 here, which is why it
        // needs its own vertex pair.
        float t = along[k] / total;
        float w = Mathf::Lerp(startWidth, endWidth, t) * 0.5f * miter;
        SDL_Color c = DrawList::ToSdlColor(Color::Lerp(startColor, endColor, t));
        int a = list.Vertex(view.worldToScreen.Apply(p[i] + nrm * w), c, {t, 0});
        list.Vertex(view.worldToScreen.Apply(p[i] - nrm * w), c, {t, 1});
        if (first < 0) first = a;
        // Joins the previous pair (a - 2, a - 1) to this one, going around the outline; listing
        // the pairs side by side would make the quad cross itself.
        if (k > 0) list.Quad(a - 2, a, a + 1, a - 1);
    }
    list.End();
}

} // namespace Lumora::Engine
