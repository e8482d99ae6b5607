#pragma once
// Pulls the particles of a black hole's effect after the hole: each particle
// keeps the point where it was born as its anchor (custom data) and is placed
// every frame a share (frame time x followSpeed) of the way from that anchor
// to the hole, the target stepping back along the hole's motion by `offset`
// for each particle in turn, so a moving hole draws a tail behind it. With
// `joints` set, the particles are shared out among those points instead.
//
// Cost: one pass over the live particles per frame (Update), copying them out
// of the emitter and back; the buffer is the emitter's own size, kept from the
// first frame, so nothing is allocated per frame.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"

namespace Lumora {

class ParticleFollow : public Engine::Component {
public:
    // The hole; its physics body gives the direction of the tail.
    Engine::Handle<Engine::GameObject> BlackHole;
    std::vector<Engine::Handle<Engine::GameObject>> joints;
    // The colour of the effect's material, given to every particle.
    Engine::Color mat = Engine::Color::White();
    float offset = 2;
    float followSpeed = 18;

    void Start() override;
    void Update() override;

private:
    Engine::Handle<Engine::ParticleSystem> _emitter;
    std::vector<Engine::Particle> _particles;
    int _alive = 0;
    int _changed = 0;
};

} // namespace Lumora
