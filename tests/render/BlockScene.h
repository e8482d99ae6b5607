#pragma once
// A level-like scene for batching tests and the render benchmark: lit-looking
// blocks (fill mesh, outline band mesh with a repeating texture, four corner
// dots), particle bursts and captions.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/Sprite.h"
#include "engine/render/Text.h"

namespace Lumora::Engine::Testing {

struct BlockAssets {
    std::shared_ptr<Texture> fill = ProceduralTextures::RoundedRect(64, 64, 14, 1.5f);
    std::shared_ptr<Texture> outline = Texture::Generate(64, 32, [](float u, float v) {
        // A bright core along the band with soft sides, a notch every period.
        float band = 1.f - std::fabs(v - 0.5f) * 2.f;
        float notch = u < 0.08f ? 0.5f : 1.f;
        return Color(1, 1, 1, Mathf::Clamp01(band * 1.6f) * notch);
    });
    std::shared_ptr<Sprite> dot = Sprite::Create(ProceduralTextures::Circle(32, 1.5f), 64);
};

// A quad mesh of the given size, uv 0..1.
inline std::shared_ptr<Mesh> QuadMesh(Vec2 size) {
    auto m = std::make_shared<Mesh>();
    Vec2 h = size * 0.5f;
    m->SetVertices({{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}});
    m->SetUVs({{0, 1}, {1, 1}, {1, 0}, {0, 0}});
    m->SetTriangles({0, 1, 2, 0, 2, 3});
    return m;
}

// An outline band centred on the border of a box, u running along each side and repeating.
inline std::shared_ptr<Mesh> OutlineMesh(Vec2 size, float thickness, float uvScale = 0.25f) {
    Vec2 h = size * 0.5f;
    Vec2 corners[4] = {{-h.x, h.y}, {h.x, h.y}, {h.x, -h.y}, {-h.x, -h.y}}; // clockwise from top left
    std::vector<Vec2> vs, uvs;
    std::vector<int> tris;
    for (int i = 0; i < 4; ++i) {
        Vec2 a = corners[i], b = corners[(i + 1) % 4];
        Vec2 d = b - a;
        float len = d.Length();
        Vec2 n = d / len;
        Vec2 side = Vec2{-n.y, n.x} * (thickness * 0.5f);
        float k = std::max(std::floor(len * uvScale), 1.f);
        int s = static_cast<int>(vs.size());
        vs.insert(vs.end(), {a + side, a - side, b + side, b - side});
        uvs.insert(uvs.end(), {{0, 1}, {0, 0}, {k, 1}, {k, 0}});
        tris.insert(tris.end(), {s, s + 2, s + 1, s + 1, s + 2, s + 3});
    }
    auto m = std::make_shared<Mesh>();
    m->SetVertices(vs);
    m->SetUVs(uvs);
    m->SetTriangles(tris);
    return m;
}

inline GameObject& MakeBlock(World& world, const BlockAssets& assets, Vec2 pos, Vec2 size, Color color) {
    auto& block = world.CreateObject("Block");
    block.SetPosition(pos);

    auto& fill = block.AddComponent<MeshRenderer>();
    fill.mesh = QuadMesh(size);
    fill.sharedMaterial = Material::Create(color.WithAlpha(0.85f), assets.fill);
    fill.sharedMaterial->wrapU = fill.sharedMaterial->wrapV = TextureWrap::Clamp;
    fill.SetSortingLayer("Blocks");
    fill.sortingOrder = 0;

    auto& lineObj = world.CreateObject("LineMesher", &block);
    auto& line = lineObj.AddComponent<MeshRenderer>();
    lineObj.AddComponent<MeshFilter>().mesh = OutlineMesh(size, 0.35f);
    line.sharedMaterial = Material::Create(Color::Lerp(color, Color::White(), 0.5f), assets.outline);
    line.sharedMaterial->wrapV = TextureWrap::Clamp;
    line.SetSortingLayer("Blocks");
    line.sortingOrder = 1;

    Vec2 h = size * 0.5f;
    for (Vec2 c : {Vec2{h.x, h.y}, Vec2{-h.x, h.y}, Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}}) {
        auto& dotObj = world.CreateObject("PolyDot", &block);
        dotObj.SetLocalPosition(c);
        auto& dot = dotObj.AddComponent<SpriteRenderer>(assets.dot);
        dot.color = Color::White();
        dot.SetSortingLayer("Blocks");
        dot.sortingOrder = 2;
    }
    return block;
}

// A 6 x 10 grid of blocks over the view (-5.4..5.4, -9.6..9.6 at ortho size 10, portrait).
inline std::vector<GameObject*> MakeBlockGrid(World& world, const BlockAssets& assets, int count = 60) {
    static const unsigned palette[] = {0xff4f6d, 0xffb84f, 0x4fe0ff, 0x7cff4f, 0xc64fff};
    std::vector<GameObject*> out;
    for (int i = 0; i < count; ++i) {
        int col = i % 6, row = i / 6;
        Vec2 pos{-4.5f + col * 1.8f, 8.5f - row * 1.9f};
        out.push_back(&MakeBlock(world, assets, pos, {1.3f, 1.1f}, Color::FromHex(palette[i % 5])));
    }
    return out;
}

} // namespace Lumora::Engine::Testing
