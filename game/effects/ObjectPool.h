#pragma once
// The effect pools: light-up bursts, last-block fireworks, star sparkles, light
// waves and tutorial captions, filled when the service is created so lighting a
// block allocates nothing.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Text.h"
#include "game/effects/Pool.h"
#include "game/shared/SharedTypes.h"
#include "game/shared/Singletons.h"

namespace Lumora {

using HyperCasual::PooledObject;

// A particle effect that hands itself back once its own emitter `ps` has
// stopped playing; Arm() starts the check for one use.
class SelfReturningFX : public PooledObject {
public:
    Engine::Handle<Engine::ParticleSystem> ps;
    void Update() override;

protected:
    void Arm() { _checking = true; }
    virtual void ReturnToPool() = 0;

private:
    bool _checking = false;
};

// A burst shaped like a block: box, circle or the block's fill mesh, tinted
// with the block's colour where the effect takes one.
class ShapedBurstFX : public SelfReturningFX {
public:
    void Awake() override { ps = GetComponent<Engine::ParticleSystem>(); }
    void PlayBox(Engine::GameObject& parent, Engine::Vec2 scale, Engine::Color tint = Engine::Color::White()) {
        Setup(parent, Game::ShapeType::Box, scale, 0, nullptr, tint);
    }
    void PlayCircle(Engine::GameObject& parent, float radius, Engine::Color tint = Engine::Color::White()) {
        Setup(parent, Game::ShapeType::Circle, {1, 1}, radius, nullptr, tint);
    }
    void PlayPolygon(Engine::GameObject& parent, std::shared_ptr<Engine::Mesh> mesh,
                     Engine::Color tint = Engine::Color::White()) {
        Setup(parent, Game::ShapeType::Polygon, {1, 1}, 0, std::move(mesh), tint);
    }
    virtual void Setup(Engine::GameObject& parent, Game::ShapeType shapeType, Engine::Vec2 scale, float radius,
                       std::shared_ptr<Engine::Mesh> mesh, Engine::Color tint) = 0;
};

// Burst shaped like a block when it lights up.
class LightUpFX : public ShapedBurstFX {
public:
    Engine::Handle<Engine::ParticleSystem> glow, trail;
    void Setup(Engine::GameObject& parent, Game::ShapeType shapeType, Engine::Vec2 scale, float radius,
               std::shared_ptr<Engine::Mesh> mesh, Engine::Color tint) override;

protected:
    void ReturnToPool() override;
};

// The larger fireworks when the last block of a level lights up.
class CelebrationFX : public ShapedBurstFX {
public:
    Engine::Handle<Engine::ParticleSystem> trail;
    void Setup(Engine::GameObject& parent, Game::ShapeType shapeType, Engine::Vec2 scale, float radius,
               std::shared_ptr<Engine::Mesh> mesh, Engine::Color tint) override;

protected:
    void ReturnToPool() override;
};

// A one-shot particle effect that hands itself back when done (star pick-up).
class ParticleFXBasic : public SelfReturningFX {
public:
    std::function<void(ParticleFXBasic*)> returnAction;
    void Init(std::function<void(ParticleFXBasic*)> action) { returnAction = std::move(action); }
    void Play();

protected:
    void ReturnToPool() override {
        if (returnAction) returnAction(this);
    }
};

// The expanding light wave of the light-wave collectible.
class LitArea : public PooledObject {
public:
    std::string clipName = "LitAreaExpand";
    void Play();
    void AnimationComplete();
};

// A floating caption next to a block or the ball. It keeps inside the camera's
// view: a caption too wide for the view goes onto two lines, one past an edge
// moves in (an upright phone is narrow, and the camera zooms in).
class TutorialText : public PooledObject {
public:
    Engine::Handle<Engine::TextRenderer> tutorialText;
    void Return();
    // Fits the caption into the main camera's view as it stands; whoever places
    // the caption calls it after moving it, and it runs again every late update.
    // Cost: a text measurement (cached); a new caption is split at most once.
    void KeepInView();
    void LateUpdate() override { KeepInView(); }

    // `text` broken at the space (or, without spaces, the CJK character) nearest
    // its middle; `text` itself when it has nowhere to break (one Latin word,
    // or a line break already in it).
    static std::string TwoLines(const std::string& text);

private:
    std::string _source, _fitted; // the caption as set, and as shown
};

class ObjectPool : public Singletons::SingletonLoad<ObjectPool> {
public:
    // Templates of the items (resource paths), set by the service's template.
    std::string litAreaPrefab = "Effects/LitArea";
    std::string lightUpFXPrefab = "Effects/LightUpFX";
    std::string celebrationFXPrefab = "Effects/CelebrationFX";
    std::string tutorialTextPrefab = "Effects/TutorialText";
    std::string starPickupFXPrefab = "Effects/StarPickupFX";

    std::unique_ptr<HyperCasual::ObjectPool<LitArea>> litAreas;
    std::unique_ptr<HyperCasual::ObjectPool<LightUpFX>> lightUpFXs;
    std::unique_ptr<HyperCasual::ObjectPool<CelebrationFX>> celebrationFXs;
    std::unique_ptr<HyperCasual::ObjectPool<TutorialText>> tutorialTexts;
    std::unique_ptr<HyperCasual::ObjectPool<ParticleFXBasic>> starPickupFXs;

    bool OnCreate() override;

    template <class T>
    static std::unique_ptr<HyperCasual::ObjectPool<T>> GetPool(const std::string& templatePath, int startCount,
                                                                Engine::GameObject& t) {
        return std::make_unique<HyperCasual::ObjectPool<T>>(templatePath, startCount, &t);
    }

    static LitArea* GetLitArea();
    static LightUpFX* GetLightUpFX();
    static CelebrationFX* GetCelebrationFX();
    static TutorialText* GetTutorialText();
    static ParticleFXBasic* GetStarFX();
    static void ReturnLitArea(LitArea* b);
    static void ReturnLightUpFX(LightUpFX* fx);
    static void ReturnCelebrationFX(CelebrationFX* fx);
    static void ReturnTutorialText(TutorialText* t);
    static void ReturnStarFX(ParticleFXBasic* fx);
    // Level start: every celebration still showing goes back.
    void ReturnAllCelebrationFX();
    // Room in every block-shaped burst for a mesh of `triangles` triangles: the
    // level calls this at load with its largest polygon, so lighting that block
    // builds the burst's triangle table without allocating.
    static void KeepMeshRoom(size_t triangles);
};

// Sticks to a target with a fixed offset.
class FollowObject : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> target;
    Engine::Vec3 offset{};
    void Update() override;
};

// Trails a target (the ball when none is set) with an elastic lag per frame.
class FollowTarget : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> target;
    float elasicPower = 0.09f;
    void Start() override;
    void LateUpdate() override;
};

// Copies a target's x and y, with its own fixed z.
class FollowUIElement : public Engine::Component {
public:
    Engine::Handle<Engine::GameObject> target;
    float zOffset = 0;
    void LateUpdate() override;
};

// Registers the pool service and its item templates.
void RegisterEffectTemplates();

} // namespace Lumora
