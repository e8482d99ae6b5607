#pragma once
// Particle emitters.
//
// Life of an emitter: Play() starts the clock; while the clock is within
// `main.duration` (or forever when looping) the emission module emits by rate and
// bursts. A non-looping emitter that has passed its duration stops by itself once
// its last particle has died; Stop() stops emitting at once and leaves the live
// particles to finish (or clears them with StopBehavior::StopEmittingAndClear).
// IsPlaying() is true from Play() until the emitter has stopped and none of its
// particles is left, so an effect that hands itself back when IsPlaying() turns
// false never cuts its own particles off. IsAlive() is true while it is playing
// or any particle lives (Emit() works without Play()).
//
// Simulation runs in the world's LateStep (ParticleSimulation), in scaled time
// unless `main.useUnscaledTime`. Randomness comes from a generator per emitter
// seeded from `randomSeed`, so a run replays the same particles.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Curve.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace Lumora::Engine {

struct MinMax {
    float min = 0, max = 0;
    MinMax() = default;
    MinMax(float v) : min(v), max(v) {}
    MinMax(float lo, float hi) : min(lo), max(hi) {}
};

struct MinMaxColor {
    Color a = Color::White(), b = Color::White();
    bool randomBetween = false;
    MinMaxColor() = default;
    MinMaxColor(Color c) : a(c), b(c) {}
    MinMaxColor(Color lo, Color hi) : a(lo), b(hi), randomBetween(true) {}
};

struct Particle {
    Vec2 position;        // world or emitter-local, by simulation space
    Vec2 velocity;        // units per second, same space
    Color startColor = Color::White();
    float startSize = 1;  // world units (diameter)
    float rotation = 0;   // degrees
    float angularVelocity = 0;
    float startLifetime = 1;
    float remainingLifetime = 1;
    uint32_t randomSeed = 0;
    std::array<float, 4> custom{}; // free data for code that steers particles
    float NormalizedAge() const {
        return startLifetime > 0 ? Mathf::Clamp01(1.f - remainingLifetime / startLifetime) : 1.f;
    }
};

enum class SimulationSpace { Local, World };
enum class EmitShape { Point, Circle, Box, Mesh };
enum class MeshEmitFrom { Triangles, Vertices, Edges };
enum class StopBehavior { StopEmitting, StopEmittingAndClear };

class ParticleSystem : public Renderer {
public:
    // Particles the list has room for from the first enable (up to maxParticles);
    // a system that holds more grows its list once.
    static constexpr int kReservedParticles = 128;
    struct MainModule {
        float duration = 1;
        bool looping = true;
        bool playOnAwake = true; // starts every time the object becomes active
        MinMax startLifetime{1};
        MinMax startSpeed{2};
        MinMax startSize{0.3f};
        MinMax startRotation{0};
        MinMax startAngularVelocity{0};
        MinMaxColor startColor{};
        float gravityModifier = 0;
        SimulationSpace simulationSpace = SimulationSpace::Local;
        int maxParticles = 1000;
        bool useUnscaledTime = false;
        float drag = 0; // share of speed lost per second
    } main;

    struct Burst {
        float time = 0;
        int count = 10;
        int cycles = 1;      // 0: repeat every interval while emitting
        float interval = 0.1f;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10; // particles per second
        std::vector<Burst> bursts;
    } emission;

    struct ShapeModule {
        bool enabled = true;
        EmitShape shapeType = EmitShape::Circle;
        float radius = 0.5f;
        float arc = 360;              // degrees, counter-clockwise from +x
        bool edgeOnly = false;        // circle rim / box outline only
        Vec2 scale{1, 1};             // box size; scales every shape
        Vec2 position{};              // offset in the emitter's space
        float rotation = 0;           // degrees
        std::shared_ptr<Lumora::Engine::Mesh> mesh;
        MeshEmitFrom meshEmitFrom = MeshEmitFrom::Triangles;
        bool alignToDirection = false; // particles turn to their direction of flight
        float randomizeDirection = 0;  // 0: outward from the shape's centre, 1: any direction
    } shape;

    struct ColorOverLifetimeModule {
        bool enabled = false;
        Gradient color; // multiplies the start colour over normalised age
    } colorOverLifetime;

    struct SizeOverLifetimeModule {
        bool enabled = false;
        Curve size = Curve::Linear(0, 1, 1, 0); // multiplies the start size over normalised age
    } sizeOverLifetime;

    // Drawing: one textured quad per particle; the default is a soft glow, added.
    std::shared_ptr<Texture> texture;
    BlendMode blend = BlendMode::Additive;

    uint32_t randomSeed = 0; // 0: derived from the instance id (stable for a given build order)
    static Vec2 gravity;     // world gravity that gravityModifier scales

    void Play();
    void Stop(StopBehavior behavior = StopBehavior::StopEmitting);
    void Clear();
    void Emit(int count);
    // Room for emitting from a mesh of up to `triangles` triangles: the area
    // table is built on the first emission from a new mesh, in play.
    void ReserveMeshTriangles(size_t triangles) { _meshCdf.reserve(triangles); }
    // Advances the emitter by dt seconds (the simulation calls this each frame).
    void Simulate(float dt);

    bool IsPlaying() const { return _playing; }
    bool IsEmitting() const;
    bool IsAlive() const { return _playing || !_particles.empty(); }
    size_t ParticleCount() const { return _particles.size(); }
    float Time() const { return _time; }

    // Copies of the live particles; SetParticles replaces them (count: how many of the given to keep).
    size_t GetParticles(std::vector<Particle>& out) const;
    void SetParticles(const std::vector<Particle>& in, size_t count);
    void SetParticles(const std::vector<Particle>& in) { SetParticles(in, in.size()); }
    const std::vector<Particle>& Particles() const { return _particles; }

    Rect Bounds() const override;
    void Collect(DrawList& list, const RenderView& view) override;
    Color GetColor() const override { return _tint; }
    void SetColor(const Color& c) override { _tint = c; }

    void Awake() override;
    void OnEnable() override;

private:
    float Random01();
    float Range(const MinMax& m) { return m.min + (m.max - m.min) * Random01(); }
    void EmitOne();
    void ShapePoint(Vec2& pos, Vec2& dir);
    void SeedIfNeeded();

    std::vector<Particle> _particles;
    float _time = 0;
    float _emitAccumulator = 0;
    std::vector<int> _burstCyclesDone;
    bool _playing = false;
    bool _emitting = false;
    uint64_t _rng = 0;
    bool _seeded = false;
    Color _tint = Color::White();
    // Area-weighted triangle pick for mesh emission.
    std::vector<float> _meshCdf;
    const Lumora::Engine::Mesh* _cdfMesh = nullptr;
    uint64_t _cdfVersion = ~0ull;
};

// Steps every active emitter once per frame.
class ParticleSimulation : public WorldSystem {
public:
    explicit ParticleSimulation(World& w) : _world(w) {}
    int Order() const override { return 20; }
    void LateStep() override;

private:
    World& _world;
};

} // namespace Lumora::Engine
