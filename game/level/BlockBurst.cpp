// The burst of an exploding box: lit once, it waits blockExplodeDelay seconds of
// game time, throws off a ball that rides it, switches itself off, and its parts
// fly outward from its centre, each lit at once.
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "game/level/BlockController.h"
#include "game/level/GameLevel.h"
#include "game/level/LevelBall.h"
#include "game/shared/GameSettings.h"

namespace Lumora::Game {

using namespace Engine;
using Data::GameSettings;

namespace {

// How fast a part leaves, per unit of its distance from the block's centre.
constexpr float kPartSpeedPerUnit = 10.f;
// Burst points are kept this far inside the border, so every crack meets it.
constexpr float kBurstPointInset = 0.05f;

} // namespace

void BlockController::StartDelayedExplosion() {
    if (explosionScheduled) return;
    explosionScheduled = true;
    Log::Info("Play delayed explosion animation");
    Handle<BlockController> self(this);
    // A delayed call rather than a routine of the block: the burst switches the
    // block off, which would end its own routines mid-step.
    Tweens::DelayedCall(GameSettings::Block().blockExplodeDelay, [self] {
        if (BlockController* b = self.Get(); b && b->gameObject().ActiveInHierarchy()) b->Explode();
    });
}

void BlockController::Explode() {
    ExplodePartsController* e = explodeController.Get();
    if (!e) return;
    std::vector<BlockController*> partsNow = e->LiveParts();
    if (LevelBall* rider = GetComponentInChildren<LevelBall>(true)) rider->ReleaseBlock();
    GameObject* level = gameObject().Parent();
    const Vec2 centre = gameObject().Position();
    gameObject().SetActive(false);
    for (BlockController* part : partsNow) {
        GameObject& go = part->gameObject();
        // Away from the centre, faster the farther out the part sits (in the
        // world's axes, so a turned block bursts the way it is drawn).
        const Vec2 q = go.Position() - centre;
        go.SetParent(level, true);
        part->Collide(true);
        if (Rigidbody2D* rb = part->rb2d()) rb->SetVelocity(q * kPartSpeedPerUnit);
    }
}

bool BlockController::SanitiseBurstPoints(std::vector<Vec2>& points) const {
    const Vec2 h = boxSize * 0.5f;
    const float mx = std::max(h.x - kBurstPointInset, 0.f), my = std::max(h.y - kBurstPointInset, 0.f);
    std::vector<std::string> why;
    // A point that is not a number, or one at the centre (no direction to
    // crack in, so its pieces would have no area), is left out.
    const size_t before = points.size();
    std::erase_if(points, [](Vec2 p) { return !std::isfinite(p.x) || !std::isfinite(p.y) || p.Length() < 1e-4f; });
    if (points.size() != before) why.push_back("burst points at the centre or not numbers were left out");
    bool moved = false;
    for (Vec2& p : points) {
        Vec2 inside{std::clamp(p.x, -mx, mx), std::clamp(p.y, -my, my)};
        moved = moved || inside != p;
        p = inside;
    }
    if (moved) why.push_back("burst points outside the box were moved inside");
    if (points.size() < 2) why.push_back("fewer than two burst points: it lights but never bursts");
    if (!why.empty()) {
        std::string text = "Exploding block " + gameObject().name + ": ";
        for (size_t i = 0; i < why.size(); ++i) text += (i ? "; " : "") + why[i];
        Log::Warning(text);
    }
    return !why.empty();
}

} // namespace Lumora::Game
