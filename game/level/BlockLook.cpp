// The lit and unlit look: the halo behind a lit block, the sprite and the lit pulse.
#include "game/level/BlockController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "game/audio/ArpeggioPlayer.h"
#include "game/audio/HapticFeedback.h"
#include "game/effects/ObjectPool.h"
#include "game/level/BlockSupport.h"
#include "game/level/EffectorController.h"
#include "game/level/GameLevel.h"
#include "game/level/LevelBall.h"
#include "game/level/LevelEvents.h"
#include "game/level/LevelHost.h"
#include "game/level/PlayerDummy.h"
#include "game/level/PlayerLitArea.h"
#include "game/level/PrefabAssets.h"
#include "game/level/RecordMirror.h"
#include "game/level/SpriteAssets.h"
#include "game/level/WinConditionChecker.h"
#include "game/shared/GameSettings.h"

namespace Lumora::Game {

using namespace Engine;
using Data::SpriteAssets;

using namespace BlockSupport;

// ---------------------------------------------------------------- look

namespace {

// How far the halo reaches past the outline, and how strong it is.
constexpr float kGlowReach = 0.65f;
constexpr float kGlowAlpha = 0.55f;

// Rings around an outline: full at the outline, fading to nothing `reach`
// further out, with a soft shoulder in between; the inside is filled. Vertex
// alpha carries the falloff, so the halo is one seamless mesh for any shape.
// Every list is sized before it is filled: a level builds one halo a block.
std::shared_ptr<Mesh> HaloMesh(const std::vector<Vec2>& loop, const std::vector<Vec2>& outward, Vec2 centre,
                               float reach) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Glow";
    const size_t n = loop.size();
    if (n < 3) return mesh;
    const float ts[] = {0.f, 0.3f, 1.f};
    const float as[] = {1.f, 0.42f, 0.f};
    std::vector<Vec2> v;
    std::vector<Color> c;
    v.reserve(1 + 3 * n);
    c.reserve(1 + 3 * n);
    v.push_back(centre);
    c.push_back(Color::White());
    for (int ring = 0; ring < 3; ++ring)
        for (size_t i = 0; i < n; ++i) {
            v.push_back(loop[i] + outward[i] * (reach * ts[ring]));
            c.push_back(Color(1, 1, 1, as[ring]));
        }
    std::vector<int> tris;
    tris.reserve(n * 5 * 3);
    auto at = [n](int ring, size_t i) { return 1 + ring * static_cast<int>(n) + static_cast<int>(i % n); };
    // Corners repeat their outline point; the slivers that makes are left out.
    auto add = [&](int a, int b, int d) {
        if (std::fabs(Vec2::Cross(v[b] - v[a], v[d] - v[a])) > 1e-6f) {
            tris.push_back(a);
            tris.push_back(b);
            tris.push_back(d);
        }
    };
    for (size_t i = 0; i < n; ++i) {
        add(0, at(0, i), at(0, i + 1));
        for (int ring = 0; ring < 2; ++ring) {
            add(at(ring, i), at(ring + 1, i), at(ring + 1, i + 1));
            add(at(ring, i), at(ring + 1, i + 1), at(ring, i + 1));
        }
    }
    mesh->SetVertices(std::move(v));
    mesh->SetColors(std::move(c));
    mesh->SetTriangles(std::move(tris));
    return mesh;
}

} // namespace

void BlockController::SetGlow(MeshRenderer* renderer) { _glow = renderer; }

void BlockController::BuildGlow(const BlockGeometry& g) {
    MeshRenderer* r = _glow.Get();
    if (!r) return;
    // The outline and its outward directions, in buffers kept between blocks.
    static thread_local std::vector<Vec2> loop, outward;
    loop.clear();
    outward.clear();
    Vec2 centre{};
    const int arc = 6;
    switch (shape) {
    case ShapeType::Box: {
        // Rounded corners: each corner repeated along a quarter arc.
        Vec2 h = boxSize * 0.5f;
        const Vec2 corners[] = {{h.x, h.y}, {h.x, -h.y}, {-h.x, -h.y}, {-h.x, h.y}};
        for (int k = 0; k < 4; ++k)
            for (int j = 0; j <= arc; ++j) {
                float ang = (90.f - 90.f * k) - 90.f * j / arc; // clockwise from the corner's first side
                loop.push_back(corners[k]);
                outward.push_back(Vec2::Rotate({1, 0}, ang));
            }
        break;
    }
    case ShapeType::Circle: {
        for (int i = 0; i < 32; ++i) {
            Vec2 d = Vec2::Rotate({0, 1}, -360.f * i / 32);
            loop.push_back(d * circleRadius);
            outward.push_back(d);
        }
        break;
    }
    case ShapeType::Polygon: {
        for (Vec2 p : g.collider.path) centre += p;
        if (!g.collider.path.empty()) centre = centre / static_cast<float>(g.collider.path.size());
        for (Vec2 p : g.collider.path) {
            loop.push_back(p);
            outward.push_back((p - centre).Normalized());
        }
        break;
    }
    }
    if (auto* mf = r->GetComponent<MeshFilter>()) mf->mesh = HaloMesh(loop, outward, centre, kGlowReach);
}

void BlockController::ApplyGlow() {
    MeshRenderer* g = _glow.Get();
    if (!g) return;
    g->material().color = color.WithAlpha(kGlowAlpha);
    g->material().blend = BlendMode::Additive;
    g->SetEnabled(_isLit);
}

void BlockController::LightToggle(bool triggerOnLitChanged) {
    if (triggerOnLitChanged) OnLitStateChanged.Invoke();
    SpriteAssets* sa = Sprites();
    if (LineMesher* lm = lineMesher.Get())
        if (Material* m = lm->mat()) m->mainTexture = sa ? (_isLit ? sa->outlineLit : sa->outlineUnlit) : nullptr;
    if (SpriteRenderer* r = sr.Get()) r->color = color;
    if (sa)
        if (const SpriteAssets::BlockSprites* bs = sa->GetBlockSprite(shape)) {
            auto sprite = _isLit ? bs->lit : bs->unlit;
            if (SpriteRenderer* r = sr.Get()) r->sprite = sprite;
            if (ShapeMesh* m = shapeMesh.Get()) m->SetSprite(sprite);
        }
    ApplyGlow();
}

void BlockController::PlayLitEffect() {
    colorIdx = colorIdx < 4 ? colorIdx + 1 : 0;
    SpriteRenderer* r = sr.Get();
    if (!r) return;
    SpriteAssets* sa = Sprites();
    Color c = sa ? sa->GetColorFromScheme(0, colorIdx) : Color::White();
    r->color = c;
    if (LineMesher* lm = lineMesher.Get()) lm->SetColor(c);
    if (ShapeMesh* m = shapeMesh.Get()) m->SetColor(c);
    std::erase_if(polyDots, [](auto& h) { return !h; });
    for (auto& d : polyDots) d->color = c;
    if (MeshRenderer* g = _glow.Get()) g->material().color = c.WithAlpha(kGlowAlpha);
}

void BlockController::SetPolyPoints(const std::vector<Vec3>& p) {
    ValidateEntireBlock();
    if (ShapeMesh* m = shapeMesh.Get()) m->SetPoints(p);
}

} // namespace Lumora::Game
