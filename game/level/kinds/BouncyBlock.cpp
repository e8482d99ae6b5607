// The bouncy block: landed on like any block (it lights, the ball's jumps come
// back, it counts as the last block touched), but it throws the ball straight
// off the face it touched at its bounce speed instead of letting it ride. The
// ball keeps bouncing on it until the player jumps away; the launch is not a
// jump.
//
// Record member: `bounceSpeed`, world units per second, 0 to 100; 0 (the
// default) is a plain block. For scale: a jump leaves at 18 upwards and rises
// about 4.4 units; a bounce at 25 rises about 8.5.
//
// Look: three white chevrons stacked over the block's middle into a coil,
// sized to the block.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "game/level/BlockController.h"
#include "game/level/BlockKind.h"
#include "game/level/BlockParts.h"
#include "game/level/SpriteAssets.h"

namespace Lumora::Game {

using namespace Engine;

namespace {

constexpr double kMaxBounceSpeed = 100;

struct BouncyMembers {
    float bounceSpeed = 0;
};

constexpr auto Members(Data::JsonFields::Tag<BouncyMembers>) {
    using Data::JsonFields::Member;
    return std::make_tuple(Member("bounceSpeed", &BouncyMembers::bounceSpeed).Range(0, kMaxBounceSpeed));
}
constexpr const char* kMarksName = "BounceMarks";
constexpr int kOrderMarks = 5; // with the motion arrows, over the fill and outline
const Color kMarksColor{1, 1, 1, 0.82f};

// The block's extent in its own axes, as its shape is built.
Vec2 LocalSize(BlockController& block) {
    switch (block.shape) {
    case ShapeType::Box: return block.boxSize.SqrLength() >= 0.1f ? block.boxSize : Vec2{1, 1};
    case ShapeType::Circle: {
        float r = block.circleRadius >= 0.1f ? block.circleRadius : 0.5f;
        return {2 * r, 2 * r};
    }
    case ShapeType::Polygon: {
        ShapeMesh* mesh = block.shapeMesh.Get();
        if (!mesh) break;
        auto corners = mesh->Corners();
        if (corners.empty()) break;
        Vec2 lo = corners[0].point, hi = corners[0].point;
        for (const PolyCorner& c : corners) {
            lo = {std::min(lo.x, c.point.x), std::min(lo.y, c.point.y)};
            hi = {std::max(hi.x, c.point.x), std::max(hi.y, c.point.y)};
        }
        return hi - lo;
    }
    }
    return {1, 1};
}

class BouncyKind final : public BlockKindOf<BouncyMembers> {
public:
    BouncyKind() : BlockKindOf("Bouncy") {}

protected:
    bool Uses(const BouncyMembers& m) const override { return m.bounceSpeed > 0; }

    void RebuildLook(BlockController& block, const BouncyMembers& m) const override {
        GameObject* marks = block.gameObject().Find(kMarksName);
        if (!Uses(m)) {
            if (marks) {
                // Renamed first: a second rebuild in this frame must not find it.
                marks->name.clear();
                marks->SetActive(false);
                Destroy(marks);
            }
            return;
        }
        if (!marks) {
            marks = &block.gameObject().world().CreateObject(kMarksName, &block.gameObject());
            for (int i = 0; i < 3; ++i) {
                GameObject& c = marks->world().CreateObject("Chevron", marks);
                auto& r = c.AddComponent<SpriteRenderer>(Data::SpriteAssets::NamedSprite("Chevron"));
                r.SetSortingLayer("Blocks");
                r.sortingOrder = kOrderMarks;
                r.color = kMarksColor;
            }
        }
        // Sized to the block's smaller side, so the stack fits a thin plank too.
        Vec2 size = LocalSize(block);
        float scale = std::clamp(std::min(size.x, size.y) * 1.5f, 0.5f, 2.f);
        float step = scale * 0.2f;
        for (size_t i = 0; i < marks->ChildCount(); ++i) {
            GameObject* c = marks->Child(i);
            c->SetLocalScale(scale);
            c->SetLocalPosition({0, (static_cast<float>(i) - 1) * step});
        }
    }

    std::optional<LandingOutcome> LandingOn(const BlockController&, const BouncyMembers& m,
                                            Vec2 normal) const override {
        Vec2 n = normal.Normalized();
        if (n == Vec2{}) return std::nullopt;
        return LandingOutcome::Launch(n * m.bounceSpeed);
    }
};

} // namespace

const BlockKind& BouncyBlockKind() {
    static const BouncyKind kind;
    return kind;
}

} // namespace Lumora::Game
