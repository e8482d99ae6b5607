#include "game/level/EffectorController.h"

#include <algorithm>

#include "engine/physics/Physics2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"

namespace Lumora::Game {

using namespace Engine;

namespace {
// The wisps are as wide as the field, up to this: a field thousands of units
// across would otherwise cover the screen forty times over each frame.
constexpr float kMaxWispSize = 8.f;
} // namespace

void EffectorController::Setup(float radius, float power, Color color, float damper) {
    if (PointEffector2D* e = effector.Get()) {
        e->forceMagnitude = power;
        e->drag = damper;
    }
    if (CircleCollider2D* c = col.Get()) c->SetRadius(radius);
    gameObject().name = power < 0 ? "Attractor" : "Deflector";
    if (ParticleSystem* a = attractParticles.Get()) a->gameObject().SetActive(power < 0);
    if (ParticleSystem* d = deflectParticles.Get()) d->gameObject().SetActive(power >= 0);
    for (ParticleSystem* ps : {attractParticles.Get(), deflectParticles.Get()}) {
        if (!ps) continue;
        ps->main.startSize = MinMax(std::min(radius, kMaxWispSize));
        ps->main.startColor = MinMaxColor(color);
    }
    if (ParticleSystem* a = attractParticles.Get()) a->shape.radius = radius;
    // The faint rim that shows the field's reach.
    if (SpriteRenderer* r = sr.Get()) {
        r->size = Vec2{2, 2} * radius;
        r->color = color.WithAlpha(0.35f);
    }
}

} // namespace Lumora::Game
