#include "game/effects/ParticleFollow.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"

namespace Lumora {

using namespace Engine;

void ParticleFollow::Start() {
    _emitter = GetComponent<ParticleSystem>();
    if (ParticleSystem* e = _emitter.Get()) _particles.reserve(static_cast<size_t>(std::max(e->main.maxParticles, 0)));
}

void ParticleFollow::Update() {
    ParticleSystem* emitter = _emitter.Get();
    GameObject* hole = BlackHole.Get();
    if (!emitter || !hole) return;
    Vec2 target = hole->Position();
    if (emitter->ParticleCount() == 0) return;
    _alive = static_cast<int>(emitter->GetParticles(_particles));
    _changed = 0;
    if (_alive == 0) return;

    Vec2 back{};
    if (auto* rb = hole->GetComponent<Rigidbody2D>()) back = rb->Velocity().Normalized();
    const float share = Time::deltaTime() * followSpeed;
    for (int i = 0; i < _alive; ++i) {
        Particle& p = _particles[static_cast<size_t>(i)];
        if (!joints.empty()) {
            float at = static_cast<float>(i) / static_cast<float>(_alive) * static_cast<float>(joints.size());
            size_t j = std::min(static_cast<size_t>(at), joints.size() - 1);
            if (GameObject* joint = joints[j].Get()) target = joint->Position();
        }
        ++_changed;
        // The anchor is where the particle was born. w marks it as set, so a
        // particle born at the world's origin keeps its anchor too.
        if (p.custom[3] == 0) p.custom = {p.position.x, p.position.y, 0, 1};
        Vec2 anchor{p.custom[0], p.custom[1]};
        p.startColor = mat;
        // Without joints the step back adds up, stringing the particles out.
        target -= back * offset;
        p.velocity = {};
        p.position = Vec2::Lerp(anchor, target, share);
    }
    if (_changed > 0) emitter->SetParticles(_particles, static_cast<size_t>(_alive));
}

} // namespace Lumora
