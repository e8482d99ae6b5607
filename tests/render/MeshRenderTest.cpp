/*
 * Checks meshes and lines by drawing a small scene and reading back pixels at world positions,
 * covering blending, texture wrapping, mirroring, vertex colours and shared materials. The
 * parameterized and budget tests skip the drawing and call BuildTexturedGeometry directly, looking
 * at the triangles it makes when a repeating texture has to be cut into pieces. Changes to a
 * renderer or material show up only in the next Draw, so each test draws again before it samples.
 */
#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "render/BlockScene.h"
#include "render/RenderFixture.h"

using namespace Lumora::Engine;
using namespace Lumora::Engine::Testing;

namespace {

class MeshRenderTest : public RenderTest {
protected:
    // Custom uvs must follow QuadMesh's vertex order: bottom left, bottom right, top right, top
    // left. The returned component lives in the world, so a test can go on changing it between
    // draws.
    MeshRenderer& Quad(Vec2 pos, Vec2 size, std::shared_ptr<Material> mat, std::vector<Vec2> uvs = {}) {
        auto& go = world.CreateObject("mesh");
        go.SetPosition(pos);
        auto& mr = go.AddComponent<MeshRenderer>();
        mr.mesh = QuadMesh(size);
        if (!uvs.empty()) mr.mesh->SetUVs(uvs);
        mr.sharedMaterial = std::move(mat);
        return mr;
    }
};

TEST_F(MeshRenderTest, AdditiveMaterialBrightensWhatIsUnderIt) {
    auto& under = world.CreateObject("under").AddComponent<SpriteRenderer>(Sprite::Create(Texture::White(), 0.25f));
    under.color = {0.4f, 0.2f, 0.1f, 1}; // 4 x 4 units
    // Spans x from 1 to 3 while the sprite below ends at 2. So 1.5 samples both, 2.5 the glow
    // alone and -1.5 the sprite alone.
    auto& glow = Quad({2, 0}, {2, 2}, Material::Create({0.3f, 0.3f, 0.3f, 1}, nullptr, BlendMode::Additive));
    glow.sortingOrder = 1;
    Draw();
    Color base = screen.PixelAtWorld({-1.5f, 0});
    Color lit = screen.PixelAtWorld({1.5f, 0});
    Color alone = screen.PixelAtWorld({2.5f, 0}); // over the black background
    EXPECT_TRUE(Near(base, {0.4f, 0.2f, 0.1f, 1}));
    // The sum of both colours, channel by channel: 0.4 + 0.3, 0.2 + 0.3 and 0.1 + 0.3.
    EXPECT_TRUE(Near(lit, {0.7f, 0.5f, 0.4f, 1})) << Str(lit);
    EXPECT_TRUE(Near(alone, {0.3f, 0.3f, 0.3f, 1})) << Str(alone);
    // The same colour blended normally covers instead of adding.
    glow.material().blend = BlendMode::Normal;
    Draw();
    EXPECT_TRUE(Near(screen.PixelAtWorld({1.5f, 0}), {0.3f, 0.3f, 0.3f, 1}));
}

TEST_F(MeshRenderTest, RepeatingMaterialTilesTheTextureAlongU) {
    auto tex = Texture::Generate(8, 4, [](float u, float) { return u < 0.5f ? Color(1, 0, 0, 1) : Color(0, 1, 0, 1); });
    // Keeps the red and green edge sharp; smoothing would mix the two colours near it.
    tex->filter = TextureFilter::Nearest;
    auto mat = Material::Create(Color::White(), tex);
    // u runs 0..3 over 6 units: three copies, each red then green.
    Quad({0, 0}, {6, 1}, mat, {{0, 1}, {3, 1}, {3, 0}, {0, 0}});
    Draw();
    for (int half = 0; half < 6; ++half) {
        // The middle of each one-unit half, from -2.5 to 2.5.
        float x = -3.f + 0.5f + half;
        Color want = half % 2 == 0 ? Color(1, 0, 0, 1) : Color(0, 1, 0, 1);
        EXPECT_TRUE(Near(screen.PixelAtWorld({x, 0}), want)) << half << " " << Str(screen.PixelAtWorld({x, 0}));
    }
    // Clamped, the same mesh stretches one copy's last column over the rest.
    mat->wrapU = TextureWrap::Clamp;
    Draw();
    EXPECT_TRUE(Near(screen.PixelAtWorld({-2.5f, 0}), Color(1, 0, 0, 1)));
    // u would be 2.75 here; clamped to 1 it reads the green right edge.
    EXPECT_TRUE(Near(screen.PixelAtWorld({2.5f, 0}), Color(0, 1, 0, 1)));
}

// One way of wrapping a mesh, with the fewest triangles the cut may leave.
struct CutCase {
    const char* name;
    Vec2 scale, offset;
    TextureWrap wu, wv;
    size_t minTriangles;
};

class RepeatCutTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(RepeatCutTest, KeepsCoordinatesInRangeAndCoversTheSameArea) {
    const CutCase& c = GetParam();
    // The short sides run to u = 2, so every side needs cutting when u repeats.
    auto mesh = OutlineMesh({4, 2}, 0.5f, 1.f); // u up to 4 along the long sides
    TexturedGeometry g;
    BuildTexturedGeometry(*mesh, c.scale, c.offset, c.wu, c.wv, g);
    EXPECT_GE(g.triangles.size() / 3, c.minTriangles);
    for (Vec2 uv : g.uvs) {
        EXPECT_GE(uv.x, 0.f);
        EXPECT_LE(uv.x, 1.f);
        EXPECT_GE(uv.y, 0.f);
        EXPECT_LE(uv.y, 1.f);
    }
    // Sums triangle areas; the absolute value makes winding irrelevant. A lost or doubled piece
    // would change the total.
    auto area = [](const std::vector<Vec2>& p, const std::vector<int>& t) {
        float a = 0;
        for (size_t k = 0; k + 2 < t.size(); k += 3)
            a += std::fabs(Vec2::Cross(p[t[k + 1]] - p[t[k]], p[t[k + 2]] - p[t[k]])) * 0.5f;
        return a;
    };
    EXPECT_NEAR(area(g.positions, g.triangles), area(mesh->Vertices(), mesh->Triangles()), 1e-3);
}

// With both axes clamped nothing needs cutting, so the minimum is the mesh's own 8 triangles, two
// for each of four sides. The lambda puts each case's name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Wraps, RepeatCutTest,
    ::testing::Values(CutCase{"RepeatU", {1, 1}, {}, TextureWrap::Repeat, TextureWrap::Clamp, 4 * 2 + 2 * 2 * 2},
                      CutCase{"RepeatBoth", {1, 2}, {0.3f, 0.5f}, TextureWrap::Repeat, TextureWrap::Repeat, 20},
                      CutCase{"ClampKeepsTriangles", {1, 1}, {}, TextureWrap::Clamp, TextureWrap::Clamp, 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RepeatCutBudget, PiecesStayBoundedForOutlinesOfAnySize) {
    // The band around a block repeats once every four units: each triangle of
    // a 10,000-unit side stays under its own cap, but the mesh in all would be
    // cut into 20,000 pieces.
    struct Case {
        float side;
        bool cut; // repeats kept (false: the whole band is stretched)
    } cases[] = {{8, true}, {6000, true}, {10000, false}, {100000, false}};
    // A side of 6000 repeats 1500 times, which needs at least 12,000 pieces and stays within the
    // limit. At 10,000 the texture is stretched instead, and the mesh keeps its 8 triangles.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        auto mesh = OutlineMesh({c.side, c.side}, 0.8f);
        TexturedGeometry g;
        BuildTexturedGeometry(*mesh, {1, 1}, {}, TextureWrap::Repeat, TextureWrap::Clamp, g);
        const size_t pieces = g.triangles.size() / 3;
        EXPECT_LE(pieces, 2u * 16384u);
        if (c.cut)
            EXPECT_GE(pieces, 8u * static_cast<size_t>(std::floor(c.side * 0.25f)));
        else
            EXPECT_EQ(pieces, mesh->TriangleCount());
    }
}

// A negative scale reflects a mesh, texture and all; it is neither dropped nor
// drawn the right way round. (Sprites: SpriteRenderTest.)
TEST_F(MeshRenderTest, NegativeScalesDrawTheMeshMirrored) {
    // Small v is the top of the picture, because QuadMesh gives its upper vertices v = 0.
    auto tex = Texture::Generate(8, 8, [](float u, float v) {
        if (v < 0.5f) return u < 0.5f ? Color(1, 0, 0, 1) : Color(0, 1, 0, 1);
        return Color(0, 0, 1, 1);
    });
    tex->filter = TextureFilter::Nearest;
    // 4 x 4 units: the top half red then green, the bottom half blue.
    auto& mr = Quad({0, 0}, {4, 4}, Material::Create(Color::White(), tex));
    // leftRed and topRed say where the red quarter ends up; green lies beside it and blue fills
    // the other half.
    struct Case {
        Vec2 scale;
        bool leftRed, topRed;
    } cases[] = {{{1, 1}, true, true}, {{-1, 1}, false, true}, {{1, -1}, true, false}, {{-1, -1}, false, false}};
    for (auto& c : cases) {
        mr.gameObject().SetLocalScale(c.scale);
        Draw();
        // The row that holds red and green in this case; blue is expected at the opposite height.
        float y = c.topRed ? 1.f : -1.f;
        Color left = screen.PixelAtWorld({-1, y}), right = screen.PixelAtWorld({1, y});
        EXPECT_TRUE(Near(c.leftRed ? left : right, {1, 0, 0, 1})) << c.scale.x << "," << c.scale.y << Str(left);
        EXPECT_TRUE(Near(c.leftRed ? right : left, {0, 1, 0, 1})) << c.scale.x << "," << c.scale.y << Str(right);
        EXPECT_TRUE(Near(screen.PixelAtWorld({0, -y}), {0, 0, 1, 1})) << c.scale.x << "," << c.scale.y;
    }
}

TEST_F(MeshRenderTest, UntexturedMeshUsesVertexColoursTimesMaterialColour) {
    auto& mr = Quad({0, 0}, {4, 4}, Material::Create({1, 1, 1, 1}));
    // Colours follow the vertex order, so the first two belong to the bottom edge.
    mr.mesh->SetColors({{1, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}}); // red bottom, blue top
    Draw();
    // Colours blend between the vertices, so the samples sit close to the edges: at -1.9 red is
    // still about 0.975, and half of that is expected once the material is dimmed.
    Color bottom = screen.PixelAtWorld({0, -1.9f}), top = screen.PixelAtWorld({0, 1.9f});
    EXPECT_GT(bottom.r, 0.8f);
    EXPECT_GT(top.b, 0.8f);
    mr.material().color = {0.5f, 0.5f, 0.5f, 1};
    Draw();
    EXPECT_NEAR(screen.PixelAtWorld({0, -1.9f}).r, 0.5f, 0.06f);
}

TEST_F(MeshRenderTest, BadTriangleIndicesAreSkippedNotDrawn) {
    auto& mr = Quad({0, 0}, {2, 2}, Material::Create(Color::White()));
    // Index 99 is beyond the four vertices. Only the triangle using it is left out, so one of the
    // two remains.
    mr.mesh->SetTriangles({0, 1, 2, 0, 2, 99});
    auto stats = Draw();
    EXPECT_EQ(stats.triangles, 1);
}

TEST_F(MeshRenderTest, OwnMaterialLeavesTheSharedOneAlone) {
    auto shared = Material::Create(Color::White());
    auto& a = Quad({-2, 0}, {1, 1}, shared);
    auto& b = Quad({2, 0}, {1, 1}, shared);
    // Colouring one renderer gives it a material of its own; changing the shared one would turn
    // the other quad red too.
    a.SetColor({1, 0, 0, 1});
    EXPECT_EQ(shared->color, Color::White());
    EXPECT_EQ(b.sharedMaterial->color, Color::White());
    Draw();
    EXPECT_TRUE(Near(screen.PixelAtWorld({-2, 0}), {1, 0, 0, 1}));
    EXPECT_TRUE(Near(screen.PixelAtWorld({2, 0}), Color::White()));
}

TEST_F(MeshRenderTest, LineRendererDrawsItsWidthAlongThePointsAndClosesLoops) {
    auto& go = world.CreateObject("line");
    auto& line = go.AddComponent<LineRenderer>();
    line.points = {{-3, -3}, {3, -3}, {3, 3}};
    // Reaches 0.25 to either side of the path, so y = -3.2 is covered and -3.5 is not.
    line.SetWidth(0.5f);
    line.SetColor({0, 1, 0, 1});
    Draw();
    EXPECT_TRUE(Near(screen.PixelAtWorld({0, -3}), {0, 1, 0, 1}));
    EXPECT_TRUE(Near(screen.PixelAtWorld({0, -3.2f}), {0, 1, 0, 1}));
    EXPECT_TRUE(Near(screen.PixelAtWorld({0, -3.5f}), Color::Black()));
    EXPECT_TRUE(Near(screen.PixelAtWorld({3, 0}), {0, 1, 0, 1}));
    EXPECT_TRUE(Near(screen.PixelAtWorld({0, 0}), Color::Black())); // not closed: no diagonal
    // The closing segment runs from (3, 3) back to (-3, -3), straight through the origin.
    line.loop = true;
    Draw();
    EXPECT_TRUE(Near(screen.PixelAtWorld({0, 0}), {0, 1, 0, 1}));
    // Local-space points follow the object.
    line.loop = false;
    line.useWorldSpace = false;
    // The points now count from the object, so the bottom segment moves from y = -3 to y = -2.
    go.SetPosition({1, 1});
    Draw();
    EXPECT_TRUE(Near(screen.PixelAtWorld({1, -2}), {0, 1, 0, 1}));
}

} // namespace
