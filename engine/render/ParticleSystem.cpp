/*
 * Emits, moves and draws 2D particles. Once per LateStep, ParticleSimulation calls Simulate on the
 * enabled systems; it ages and moves the living particles, removes the dead, then advances the
 * emission clock and emits new ones through EmitOne, which takes position and direction from
 * ShapePoint. Collect later turns the list into quads. Two flags hold the state: _emitting says
 * whether the clock still produces particles, while _playing stays set until the last particle has
 * died. Random01 draws on one generator per system, so adding or reordering draws changes what a
 * fixed seed produces.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/render/ProceduralTextures.h"

namespace Lumora::Engine {

Vec2 ParticleSystem::gravity{0, -9.81f};

// Asks the world for the system whose LateStep drives Simulate; the returned reference is not
// needed here.
void ParticleSystem::Awake() { gameObject().world().System<ParticleSimulation>(); }

void ParticleSystem::OnEnable() {
    // Room for a usual burst up front: pooled effects are enabled while a level
    // loads and first emit in play, where growing the list would allocate.
    _particles.reserve(static_cast<size_t>(std::clamp(main.maxParticles, 0, kReservedParticles)));
    _burstCyclesDone.reserve(emission.bursts.size());
    if (main.playOnAwake) {
        // Clearing first resets both flags, since Play returns at once on a system that is already
        // playing and emitting.
        Stop(StopBehavior::StopEmittingAndClear);
        Play();
    }
}

// Runs lazily on the first random draw. Without a randomSeed the state comes from the instance id,
// so systems with different ids get different sequences. While _seeded is set, a change to
// randomSeed has no effect.
void ParticleSystem::SeedIfNeeded() {
    if (_seeded) return;
    uint64_t s = randomSeed ? randomSeed : InstanceId() * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
    // The state must not be zero: xorshift would then return zero forever.
    _rng = s ? s : 1;
    _seeded = true;
}

float ParticleSystem::Random01() {
    SeedIfNeeded();
    // xorshift64*
    _rng ^= _rng >> 12;
    _rng ^= _rng << 25;
    _rng ^= _rng >> 27;
    uint64_t r = _rng * 2685821657736338717ull;
    // Keeps the top 24 bits, which a float holds exactly, so the result is at least 0 and stays
    // below 1. Rounding up to 1 cannot happen.
    return static_cast<float>(r >> 40) / static_cast<float>(1ull << 24);
}

// Restarts the clock, the fractional emission and the burst counts, but leaves living particles
// alone. A system that is only fading out after Stop therefore resumes emitting beside its old
// particles.
void ParticleSystem::Play() {
    if (_playing && _emitting) return;
    _playing = true;
    _emitting = true;
    _time = 0;
    _emitAccumulator = 0;
    _burstCyclesDone.assign(emission.bursts.size(), 0);
}

// With particles still alive, _playing stays true so that they finish their lives; Simulate clears
// it once the list is empty.
void ParticleSystem::Stop(StopBehavior behavior) {
    _emitting = false;
    if (behavior == StopBehavior::StopEmittingAndClear) _particles.clear();
    if (_particles.empty()) _playing = false;
}

void ParticleSystem::Clear() { _particles.clear(); }

bool ParticleSystem::IsEmitting() const { return _playing && _emitting; }

// Works without Play: Simulate keeps ageing particles as long as the list is not empty. Particles
// beyond maxParticles are dropped by EmitOne.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

// Computes a start position and a unit direction in the object's space. The random direction set
// first remains in force for Point, for a disabled shape and where a shape has no usable outward
// direction.
void ParticleSystem::ShapePoint(Vec2& pos, Vec2& dir) {
    auto randomDir = [&] {
        float a = Random01() * 2 * kPi;
        return Vec2{std::cos(a), std::sin(a)};
    };
    pos = {};
    dir = randomDir();
    if (!shape.enabled) return;
    switch (shape.shapeType) {
    case EmitShape::Point: break;
    case EmitShape::Circle: {
        float a = Random01() * shape.arc * kDeg2Rad;
        Vec2 d{std::cos(a), std::sin(a)};
        // The square root spreads points evenly over the disc's area: a draw of 0.25 gives half
        // the radius, and the inner half of the radius holds a quarter of the area. Without it
        // they would crowd the centre.
        float r = shape.edgeOnly ? shape.radius : shape.radius * std::sqrt(Random01());
        pos = Vec2::Scale(d * r, shape.scale);
        dir = d;
        break;
    }
    case EmitShape::Box: {
        Vec2 half = shape.scale * 0.5f;
        if (shape.edgeOnly) {
            float per = 2 * (shape.scale.x + shape.scale.y);
            // Walks the outline clockwise from the top left corner, taking each side's length off
            // t. For a 4 by 2 box, t = 5 passes the top side (4) and lands 1 below the top right
            // corner.
            float t = Random01() * per;
            if (t < shape.scale.x) pos = {-half.x + t, half.y};
            else if ((t -= shape.scale.x) < shape.scale.y) pos = {half.x, half.y - t};
            else if ((t -= shape.scale.y) < shape.scale.x) pos = {half.x - t, -half.y};
            else pos = {-half.x, -half.y + (t - shape.scale.x)};
        } else {
            pos = {(Random01() - 0.5f) * shape.scale.x, (Random01() - 0.5f) * shape.scale.y};
        }
        if (pos.SqrLength() > 1e-8f) dir = pos.Normalized();
        break;
    }
    case EmitShape::Mesh: {
        const auto* m = shape.mesh.get();
        if (!m || m->VertexCount() == 0) break;
        const auto& vs = m->Vertices();
        const auto& tris = m->Triangles();
        Vec2 local;
        if (shape.meshEmitFrom == MeshEmitFrom::Vertices || m->TriangleCount() == 0) {
            local = vs[std::min(vs.size() - 1, static_cast<size_t>(Random01() * vs.size()))];
        } else {
            // The running sum of triangle areas is kept until the mesh pointer or its version
            // changes, so emission does not add up the areas again for every particle.
            if (_cdfMesh != m || _cdfVersion != m->Version()) {
                _meshCdf.clear();
                float sum = 0;
                for (size_t t = 0; t < m->TriangleCount(); ++t) {
                    float area = 0;
                    if (m->TriangleValid(t)) {
                        Vec2 a = vs[tris[t * 3]], b = vs[tris[t * 3 + 1]], c = vs[tris[t * 3 + 2]];
                        area = std::fabs(Vec2::Cross(b - a, c - a)) * 0.5f;
                    }
                    sum += area;
                    // Invalid triangles add zero area but still get an entry, which keeps indices
                    // here equal to triangle indices.
                    _meshCdf.push_back(sum);
                }
                _cdfMesh = m;
                _cdfVersion = m->Version();
            }
            float total = _meshCdf.empty() ? 0.f : _meshCdf.back();
            size_t t = 0;
            if (total > 0) {
                float pick = Random01() * total;
                // Picks a triangle in proportion to its area. Areas 1 and 3 give sums {1, 4}: a
                // pick of 0.5 finds triangle 0, a pick of 2.5 finds triangle 1. upper_bound steps
                // over zero-area entries, as their sum equals the one before.
                t = static_cast<size_t>(std::upper_bound(_meshCdf.begin(), _meshCdf.end(), pick) - _meshCdf.begin());
                t = std::min(t, _meshCdf.size() - 1);
            }
            if (!m->TriangleValid(t)) break;
            Vec2 a = vs[tris[t * 3]], b = vs[tris[t * 3 + 1]], c = vs[tris[t * 3 + 2]];
            if (shape.meshEmitFrom == MeshEmitFrom::Edges) {
                // The triangle was chosen by area; its three sides then have equal chances,
                // whatever their length.
                int e = std::min(2, static_cast<int>(Random01() * 3));
                Vec2 p0 = e == 0 ? a : (e == 1 ? b : c), p1 = e == 0 ? b : (e == 1 ? c : a);
                local = Vec2::Lerp(p0, p1, Random01());
            } else {
                float r1 = Random01(), r2 = Random01();
                // Two draws cover a parallelogram; folding the far half back keeps points inside
                // the triangle and evenly spread. For example, 0.8 and 0.6 become 0.2 and 0.4.
                if (r1 + r2 > 1) {
                    r1 = 1 - r1;
                    r2 = 1 - r2;
                }
                local = a + (b - a) * r1 + (c - a) * r2;
            }
        }
        // Points away from the centre of the mesh's bounds, measured before shape.scale is
        // applied.
        Vec2 out = local - m->Bounds().Center();
        if (out.SqrLength() > 1e-8f) dir = out.Normalized();
        pos = Vec2::Scale(local, shape.scale);
        break;
    }
    }
    if (shape.randomizeDirection > 0) {
        Vec2 r = randomDir();
        Vec2 d = Vec2::Lerp(dir, r, Mathf::Clamp01(shape.randomizeDirection));
        // The blend can cancel out when the two directions are opposite and the weight is 0.5; the
        // random direction is used then.
        dir = d.SqrLength() > 1e-8f ? d.Normalized() : r;
    }
    // Rotation comes before the offset, so shape.position itself is not turned.
    if (shape.rotation != 0) {
        pos = Vec2::Rotate(pos, shape.rotation);
        dir = Vec2::Rotate(dir, shape.rotation);
    }
    pos += shape.position;
}

void ParticleSystem::EmitOne() {
    if (static_cast<int>(_particles.size()) >= main.maxParticles) return;
    Particle p;
    Vec2 pos, dir;
    ShapePoint(pos, dir);
    float speed = Range(main.startSpeed);
    // World-space particles take the object's transform once, at birth, and then move
    // independently of it. Local ones stay in object space and follow the object when drawn.
    if (main.simulationSpace == SimulationSpace::World) {
        pos = gameObject().TransformPoint(pos);
        dir = gameObject().TransformDirection(dir);
    }
    p.position = pos;
    p.velocity = dir * speed;
    // The floor keeps the lifetime above zero, so a new particle is not already expired when it
    // joins the list.
    p.startLifetime = std::max(Range(main.startLifetime), 1e-4f);
    p.remainingLifetime = p.startLifetime;
    p.startSize = Range(main.startSize);
    p.rotation = Range(main.startRotation);
    p.angularVelocity = Range(main.startAngularVelocity);
    const MinMaxColor& sc = main.startColor;
    p.startColor = sc.randomBetween ? Color::Lerp(sc.a, sc.b, Random01()) : sc.a;
    p.randomSeed = static_cast<uint32_t>(Random01() * 4294967040.f);
    // Replaces the random start rotation with the angle of travel, so a velocity of (0, 2) gives
    // 90 degrees. A particle at rest has no direction and keeps its rotation.
    if (shape.alignToDirection && p.velocity.SqrLength() > 0)
        p.rotation = std::atan2(p.velocity.y, p.velocity.x) * kRad2Deg;
    _particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    // Stopped with nothing alive: nothing to age, move or emit (most of a
    // level's systems, most of the time).
    if (!_playing && _particles.empty()) return;
    // Age and move what lives, then emit, so new particles start where they were born.
    Vec2 g = gravity * main.gravityModifier;
    // Gravity is given in world space, so it is converted for velocities stored in the object's
    // space; it keeps pulling the same way on screen when the object is turned.
    if (main.simulationSpace == SimulationSpace::Local) g = gameObject().WorldToLocal().ApplyVector(g);
    // Drag removes a share of the velocity per step: drag 2 with dt 0.1 keeps 0.8 of it. The clamp
    // at 0 stops a long step from reversing the motion.
    float keep = main.drag > 0 ? std::max(0.f, 1.f - main.drag * dt) : 1.f;
    for (auto& p : _particles) {
        p.remainingLifetime -= dt;
        p.velocity = (p.velocity + g * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        if (shape.alignToDirection && p.velocity.SqrLength() > 0)
            p.rotation = std::atan2(p.velocity.y, p.velocity.x) * kRad2Deg;
    }
    _particles.erase(std::remove_if(_particles.begin(), _particles.end(),
                                    [](const Particle& p) { return p.remainingLifetime <= 0; }),
                     _particles.end());

    if (_playing && _emitting && dt > 0) {
        float left = dt;
        float duration = std::max(main.duration, 1e-3f);
        while (left > 0 && _emitting) {
            // Cuts the step at the end of the cycle. With duration 1, _time 0.9 and dt 0.3, a
            // looping system runs 0.1, wraps to 0 and runs the remaining 0.2. If duration was
            // shortened below _time, the step becomes 0 and the wrap below follows.
            float step = std::min(left, duration - _time);
            if (step < 0) step = 0;
            float end = _time + step;
            if (emission.enabled) {
                _emitAccumulator += emission.rateOverTime * step;
                int n = static_cast<int>(_emitAccumulator);
                // The fraction carries over, so low rates still emit. At a rate of 10 and steps of
                // 0.016, each adds 0.16; the seventh reaches 1.12, emits one and keeps 0.12.
                _emitAccumulator -= static_cast<float>(n);
                Emit(n);
                for (size_t b = 0; b < emission.bursts.size(); ++b) {
                    if (b >= _burstCyclesDone.size()) _burstCyclesDone.resize(emission.bursts.size(), 0);
                    const Burst& burst = emission.bursts[b];
                    int& done = _burstCyclesDone[b];
                    // Fires the repeats due by the end of this step, catching up on several if the
                    // step was long. With time 0, interval 0.5, 3 cycles and duration 1, bursts
                    // come at 0 and 0.5; the third would fall on the end of the cycle and is left
                    // out. Zero or fewer cycles means repeating until the duration ends, and the
                    // minimum interval keeps that loop finite.
                    while ((burst.cycles <= 0 || done < burst.cycles) &&
                           burst.time + done * std::max(burst.interval, 1e-3f) < end + 1e-6f &&
                           burst.time + done * std::max(burst.interval, 1e-3f) < duration) {
                        Emit(burst.count);
                        ++done;
                    }
                }
            }
            _time = end;
            left -= step;
            if (_time >= duration - 1e-6f) {
                if (main.looping) {
                    _time = 0;
                    _burstCyclesDone.assign(emission.bursts.size(), 0);
                } else {
                    _emitting = false;
                }
            }
            if (step == 0 && !main.looping) break;
        }
    }
    if (_playing && !_emitting && _particles.empty()) _playing = false;
}

size_t ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out = _particles;
    return _particles.size();
}

// Replaces the list with at most count particles, limited by the input's size and maxParticles.
// Entries with no lifetime left are dropped, so the list may end up shorter.
void ParticleSystem::SetParticles(const std::vector<Particle>& in, size_t count) {
    count = std::min({count, in.size(), static_cast<size_t>(std::max(main.maxParticles, 0))});
    _particles.assign(in.begin(), in.begin() + static_cast<long>(count));
    _particles.erase(std::remove_if(_particles.begin(), _particles.end(),
                                    [](const Particle& p) { return p.remainingLifetime <= 0; }),
                     _particles.end());
}

Rect ParticleSystem::Bounds() const {
    Vec2 o = gameObject().Position();
    if (_particles.empty()) return {o, o};
    bool local = main.simulationSpace == SimulationSpace::Local;
    Affine2 m = local ? gameObject().LocalToWorld() : Affine2{};
    // Starting from a real particle instead of an empty rectangle keeps the world origin out of
    // the bounds.
    Vec2 p0 = m.Apply(_particles[0].position);
    Rect r{p0, p0};
    float maxSize = 0;
    for (const auto& p : _particles) {
        r.Encapsulate(m.Apply(p.position));
        maxSize = std::max(maxSize, p.startSize);
    }
    r.min -= Vec2{maxSize, maxSize} * 0.5f;
    r.max += Vec2{maxSize, maxSize} * 0.5f;
    return r;
}

void ParticleSystem::Collect(DrawList& list, const RenderView& view) {
    if (_particles.empty()) return;
    const Texture* tex = texture ? texture.get() : ProceduralTextures::SoftGlow().get();
    Affine2 toScreen = main.simulationSpace == SimulationSpace::Local ? ToScreen(view) : view.worldToScreen;
    float ppu = view.PixelsPerUnit();
    // The whole system is one item with one sort key, so other renderers' items cannot be sorted
    // between its particles; these draw in list order.
    list.Begin(Key(), tex, blend);
    for (const auto& p : _particles) {
        float age = p.NormalizedAge();
        float size = p.startSize * (sizeOverLifetime.enabled ? sizeOverLifetime.size.Evaluate(age) : 1.f);
        if (size <= 0) continue;
        Color c = p.startColor * _tint;
        if (colorOverLifetime.enabled) c = c * colorOverLifetime.color.Evaluate(age);
        if (c.a <= 0) continue;
        SDL_Color sc = DrawList::ToSdlColor(c);
        Vec2 center = toScreen.Apply(p.position);
        // Half the side in pixels: size 0.5 at 100 pixels per unit gives 25. The object's scale
        // does not enter, even in local space.
        float h = size * ppu * 0.5f;
        Vec2 ax{h, 0}, ay{0, h};
        if (p.rotation != 0) {
            // Screen y runs down: a counter-clockwise world turn is clockwise here.
            ax = Vec2::Rotate(ax, -p.rotation);
            ay = Vec2::Rotate(ay, -p.rotation);
        }
        // Corners run top left, top right, bottom right, bottom left for an unrotated particle,
        // the order around the outline that Quad expects.
        int a = list.Vertex(center - ax - ay, sc, {0, 0});
        int b = list.Vertex(center + ax - ay, sc, {1, 0});
        int d = list.Vertex(center + ax + ay, sc, {1, 1});
        int e = list.Vertex(center - ax + ay, sc, {0, 1});
        list.Quad(a, b, d, e);
    }
    list.End();
}

void ParticleSimulation::LateStep() {
    // Both times are read once, so systems on the same clock advance equally; useUnscaledTime
    // picks the clock per system.
    float scaled = _world.deltaTime(), unscaled = _world.unscaledDeltaTime();
    for (ParticleSystem* ps : _world.EnabledComponents<ParticleSystem>())
        if (ps->IsEnabledInScene()) ps->Simulate(ps->main.useUnscaledTime ? unscaled : scaled);
}

} // namespace Lumora::Engine
