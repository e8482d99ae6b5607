#pragma once
// The ball's visual child: owns the ball's colour (its material's colour) and
// feeds the figure's animation state machine from the ball's motion every frame
// (direction of flight, how soon it will hit something, how hard it landed, its
// tilt), and turns the figure so that its feet point at the surface it stands on.
//
// The figure itself is a glowing orb with a face (BallFigure.h): a soft halo, a
// core with the skin's markings and detail, and two eyes, posed by the state
// machine, with a squash on landing and a stretch on jumping (tweens on the
// core's scale). A white material shows the skin's own colours; a block's
// colour takes over as the material colour moves away from white.
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Animator.h"
#include "game/player/BallLook.h"

namespace Lumora::Engine {
class Rigidbody2D;
class Material;
class SpriteRenderer;
class ParticleSystem;
} // namespace Lumora::Engine

namespace Lumora {

class AnimationController : public Engine::Component {
public:
    uint32_t comeonTovel = 0xffffffffu; // layers the look-ahead ray can hit
    float radius = 0.5f;                // not used
    float rayDist = 0.25f;              // the ray is as long as speed x rayDist
    Engine::Handle<Engine::Animator> anim;
    Engine::Handle<Engine::Rigidbody2D> rb2d;
    float rotateSpeed = 360;
    std::shared_ptr<Engine::Material> stickManMaterial;
    float landForce = 0;
    float landForceSide = 0;
    float currentRotation = 0;
    float wantedRotation = 0;
    float dist = 0;

    void SetColor(const Engine::Color& color);
    Engine::Color GetColor() const;
    void Land(Engine::Vec2 normal);
    void LandWall();
    void Jump(bool doubleJump = false);
    void DoubleJump();

    void Awake() override;
    void Start() override;
    void Update() override;

    // The roll angle (degrees) that turns the figure's feet towards -d, in the
    // frame of the ball's body.
    float AngleOf(Engine::Vec2 d) const;

    // ---- look (the ball template sets these) ----
    // Sprites tinted by the material colour each frame: the core at full colour,
    // the halo and trail dimmer.
    Engine::Handle<Engine::SpriteRenderer> core;
    Engine::Handle<Engine::SpriteRenderer> halo;
    Engine::Handle<Engine::SpriteRenderer> hotCore; // white centre, fades with the colour's alpha
    Engine::Handle<Engine::SpriteRenderer> ring;    // flashed by the state machine
    Engine::Handle<Engine::GameObject> squashRoot; // scaled by the squash and stretch
    Engine::Handle<Engine::ParticleSystem> trail;  // soft sparks left behind in flight
    Engine::Handle<Engine::SpriteRenderer> pattern; // the skin's markings, when it has any
    Engine::Handle<Engine::SpriteRenderer> detail;  // the skin's horns, crown, ...
    std::vector<Engine::Handle<Engine::SpriteRenderer>> eyes;
    Game::BallLook look; // the skin's colours
    float haloAlpha = 0.7f;

    // A colour of the skin as shown under the current material colour: itself
    // while the material is white, moving towards the material colour (at most
    // the share `most`) as that saturates.
    Engine::Color Shown(const Engine::Color& skinColor, float most = 1) const;

    // Read-outs for tests.
    bool Landed() const { return _land; }
    bool StandingOnWall() const { return _standingOnWall; }

private:
    void ApplyColor();
    void Squash(Engine::Vec2 scale, float duration);
    // The state machine's parameters, resolved once per controller.
    struct Params {
        const void* controller = nullptr;
        Engine::Animator::ParamId playerDir, brace, land, blend, landForce, landForceSide, rotation, standingOnWall,
            doubleJump;
    };
    Engine::Animator* Anim();
    Params _params;
    Engine::Color _fallbackColor = Engine::Color::White();
    bool _land = false;
    bool _standingOnWall = false;
};

} // namespace Lumora
