#include "game/player/PlayerTemplates.h"

#include <memory>

#include "engine/core/Templates.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Animator.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/Sprite.h"
#include "engine/render/Text.h"
#include "game/level/PlayerDummy.h"
#include "game/level/PlayerLitArea.h"
#include "game/player/AnimationController.h"
#include "game/player/BallFigure.h"
#include "game/player/BallLook.h"
#include "game/player/PlayerController.h"
#include "game/shared/GameSettings.h"

// The ball's body, tuned against the level's blocks:
//   - dynamic, mass 1, no linear drag: the jump arc is exactly what the jump
//     power and gravity settings give ((7.2, 18) at 2.5 x 1.5 gravity: about
//     4.4 units up and 3.5 across to the top of a jump);
//   - rotation frozen: the ball never rolls; its figure turns by itself;
//   - circle of radius 0.5 (a landing sets its centre 0.5 units off the surface),
//     no friction and no bounce, so a grazing touch neither spins nor flings it;
//   - a mass of 1; a riding ball weighs nothing on its block (it is carried, not
//     simulated), so all a block feels is the landing push of 100 for one step:
//     against a block of mass 2 on its 3 Hz spring that is about 0.8 units per
//     second, a give of a few hundredths of a unit, settled within a second.
// The dummy body is kinematic (it rides as a child and must not push or fall),
// with full kinematic contacts so it also meets static walls, kinematic blocks
// and their spikes, and a radius of 0.4: smaller than the ball, so it rides clear
// of the surface it was set on.

namespace Lumora::Game {

using namespace Engine;

namespace {

constexpr float kBallMass = 1.f;
constexpr float kDummyRadius = 0.4f;
const Color kPortalColor = Color::FromHex(0x8fe8ff);
const Color kPortalInner = Color::FromHex(0xb98cff);

int PlayerLayer() {
    int layer = Layers::NameToLayer("Player");
    return layer >= 0 ? layer : Layers::Add("Player");
}

std::shared_ptr<Sprite> SpriteOf(const std::shared_ptr<Texture>& tex, float worldSize) {
    return Sprite::Create(tex, static_cast<float>(tex->Width()) / worldSize);
}

SpriteRenderer& AddSprite(GameObject& parent, const std::string& name, const std::shared_ptr<Sprite>& sprite,
                          int order, BlendMode blend = BlendMode::Normal, Color color = Color::White()) {
    GameObject& go = parent.world().CreateObject(name, &parent);
    auto& sr = go.AddComponent<SpriteRenderer>(sprite);
    sr.SetSortingLayer("Player");
    sr.sortingOrder = order;
    sr.blend = blend;
    sr.color = color;
    return sr;
}

ParticleSystem& AddParticles(GameObject& parent, const std::string& name, int order) {
    GameObject& go = parent.world().CreateObject(name, &parent);
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.SetSortingLayer("Player");
    ps.sortingOrder = order;
    ps.main.playOnAwake = false;
    ps.main.looping = false;
    ps.main.simulationSpace = SimulationSpace::World;
    ps.emission.rateOverTime = 0;
    ps.sizeOverLifetime.enabled = true;
    ps.sizeOverLifetime.size = Curve::Linear(0, 1, 1, 0);
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color = Gradient(Color::White(), Color::White().WithAlpha(0));
    return ps;
}

// The portal: a slowly turning, breathing ring until the first tap opens it.
std::shared_ptr<AnimatorController> PortalController() {
    static std::shared_ptr<AnimatorController> made = [] {
        auto idle = std::make_shared<AnimationClip>("Idle");
        idle->loop = true;
        idle->length = 2;
        idle->Add(AnimProperty::Rotation, Curve::Linear(0, 0, 2, -360), "Swirl");
        idle->Add(AnimProperty::ScaleX, Curve::EaseInOut(0, 1, 1, 1.08f).Add(2, 1), "Ring");
        idle->Add(AnimProperty::ScaleY, Curve::EaseInOut(0, 1, 1, 1.08f).Add(2, 1), "Ring");

        auto open = std::make_shared<AnimationClip>("Open");
        open->Add(AnimProperty::Rotation, Curve::Linear(0, 0, 0.5f, -540), "Swirl");
        open->Add(AnimProperty::ScaleX, Curve::EaseInOut(0, 1, 0.4f, 1.6f), "Ring");
        open->Add(AnimProperty::ScaleY, Curve::EaseInOut(0, 1, 0.4f, 1.6f), "Ring");
        open->Add(AnimProperty::ScaleX, Curve::EaseInOut(0, 1, 0.4f, 2.2f), "Glow");
        open->Add(AnimProperty::ScaleY, Curve::EaseInOut(0, 1, 0.4f, 2.2f), "Glow");
        open->Add(AnimProperty::ColorA, Curve::Linear(0.2f, 1, 0.5f, 0), "Ring");

        auto c = std::make_shared<AnimatorController>();
        c->name = "Portal";
        c->Trigger("StartPortal");
        c->State("Idle", idle).State("Open", open).Default("Idle");
        When(c->AnyState("Open"), "StartPortal");
        return c;
    }();
    return made;
}

// The trail's particles by the look: soft puffs, sharp sparks, little stars,
// bubbles (rings) or climbing embers.
void StyleTrail(ParticleSystem& trail, const BallLook& look) {
    trail.main.looping = true;
    trail.main.playOnAwake = true;
    trail.main.startLifetime = MinMax(look.trailLifetime * 0.7f, look.trailLifetime * 1.15f);
    trail.main.startSpeed = MinMax(0.f, 0.3f);
    trail.main.startSize = MinMax(0.45f, 0.7f);
    trail.main.startColor = MinMaxColor(look.trailFrom, look.trailTo);
    trail.main.gravityModifier = -look.trailRise / 9.81f;
    trail.emission.rateOverTime = look.trailRate;
    trail.shape.shapeType = EmitShape::Circle;
    trail.shape.radius = 0.2f;
    switch (look.trail) {
    case BallLook::Trail::Soft: break;
    case BallLook::Trail::Sparks:
        trail.texture = ProceduralTextures::SoftGlow(32, 4.f);
        trail.main.startSize = MinMax(0.12f, 0.24f);
        trail.main.startSpeed = MinMax(0.6f, 2.f);
        trail.shape.randomizeDirection = 1;
        break;
    case BallLook::Trail::Stars:
        trail.texture = ProceduralTextures::Star(64, 4, 0.35f);
        trail.main.startSize = MinMax(0.18f, 0.34f);
        trail.main.startRotation = MinMax(0.f, 90.f);
        trail.main.startAngularVelocity = MinMax(-180.f, 180.f);
        break;
    case BallLook::Trail::Bubbles:
        trail.texture = ProceduralTextures::Ring(64, 0.2f);
        trail.main.startSize = MinMax(0.14f, 0.3f);
        trail.shape.radius = 0.35f;
        break;
    case BallLook::Trail::Embers:
        trail.texture = ProceduralTextures::SoftGlow(32, 3.f);
        trail.main.startSize = MinMax(0.1f, 0.22f);
        trail.main.startSpeed = MinMax(0.2f, 0.9f);
        trail.shape.radius = 0.35f;
        break;
    }
}

void BuildVisual(GameObject& root, PlayerController& pc, Rigidbody2D& body, const BallLook& look) {
    World& w = root.world();
    GameObject& visual = w.CreateObject("Visual", &root);
    auto& ac = visual.AddComponent<AnimationController>();
    ac.rb2d = &body;
    ac.comeonTovel = Layers::kDefaultRaycastLayers & ~Layers::MaskOf(PlayerLayer());
    ac.stickManMaterial = Material::Create(Color::White());
    pc.animC = &ac;

    auto& trail = AddParticles(visual, "Trail", -3);
    StyleTrail(trail, look);
    ac.trail = &trail;

    BuildBallFigure(visual, ac, pc, look);
}

void BuildPortal(GameObject& root, PlayerController& pc) {
    World& w = root.world();
    GameObject& portal = w.CreateObject("Portal", &root);
    AddSprite(portal, "Glow", SpriteOf(ProceduralTextures::SoftGlow(128, 1.6f), 3.4f), -6, BlendMode::Additive,
              kPortalInner.WithAlpha(0.7f));
    AddSprite(portal, "Swirl", SpriteOf(ProceduralTextures::Star(128, 6, 0.35f), 1.9f), -5, BlendMode::Additive,
              kPortalColor.WithAlpha(0.35f));
    AddSprite(portal, "Ring", SpriteOf(ProceduralTextures::Ring(128, 0.14f), 1.7f), -4, BlendMode::Additive,
              kPortalColor);
    auto& anim = portal.AddComponent<Animator>();
    anim.controller = PortalController();
    pc.portal = &portal;

    auto& burst = AddParticles(root, "PortalEffect", 3);
    burst.main.startLifetime = MinMax(0.4f, 0.8f);
    burst.main.startSpeed = MinMax(2.f, 5.f);
    burst.main.startSize = MinMax(0.2f, 0.45f);
    burst.main.startColor = MinMaxColor(kPortalColor, kPortalInner);
    burst.main.drag = 2.5f;
    burst.shape.radius = 0.6f;
    pc.portalEffect = &burst;

    auto& flash = AddParticles(root, "PortalEffect2", 2);
    flash.main.duration = 0.3f;
    flash.main.startLifetime = MinMax(0.3f, 0.5f);
    flash.main.startSpeed = MinMax(0.f, 0.6f);
    flash.main.startSize = MinMax(1.6f, 2.4f);
    flash.main.startColor = MinMaxColor(kPortalColor.WithAlpha(0.6f));
    flash.emission.bursts.push_back({0, 3, 1, 0.1f});
    flash.shape.radius = 0.1f;
    pc.portalEffect2 = &flash;
}

void BuildEffects(GameObject& root, PlayerController& pc) {
    auto& jump = AddParticles(root, "JumpFX", 1);
    jump.main.startLifetime = MinMax(0.25f, 0.45f);
    jump.main.startSpeed = MinMax(1.5f, 3.5f);
    jump.main.startSize = MinMax(0.15f, 0.3f);
    jump.main.drag = 3;
    jump.shape.radius = 0.45f;
    jump.shape.edgeOnly = true;
    pc.jumpFX = &jump;

    auto& shoes = AddParticles(root, "JumpShoesFX", 1);
    shoes.main.duration = 0.2f;
    shoes.main.startLifetime = MinMax(0.3f, 0.5f);
    shoes.main.startSpeed = MinMax(2.f, 4.f);
    shoes.main.startSize = MinMax(0.2f, 0.35f);
    shoes.main.startColor = MinMaxColor(Color::FromHex(0x9dff8a));
    shoes.emission.bursts.push_back({0, 14, 1, 0.1f});
    pc.jumpShoesFX = &shoes;

    auto& boots = AddParticles(root, "MetalBootsFX", 1);
    boots.main.duration = 0.2f;
    boots.main.startLifetime = MinMax(0.2f, 0.4f);
    boots.main.startSpeed = MinMax(2.f, 5.f);
    boots.main.startSize = MinMax(0.1f, 0.2f);
    boots.main.startColor = MinMaxColor(Color::FromHex(0xd6e2ff));
    boots.emission.bursts.push_back({0, 12, 1, 0.1f});
    pc.metalBootsFX = &boots;

    // The game freezes at death, so the burst runs on real time.
    auto& death = AddParticles(root, "DeathFX", 4);
    death.main.duration = 0.3f;
    death.main.useUnscaledTime = true;
    death.main.startLifetime = MinMax(0.6f, 1.2f);
    death.main.startSpeed = MinMax(2.f, 7.f);
    death.main.startSize = MinMax(0.2f, 0.55f);
    death.main.drag = 1.5f;
    death.main.startColor = MinMaxColor(Color::White(), Color::FromHex(0xff7a8a));
    death.emission.bursts.push_back({0, 40, 1, 0.1f});
    pc.deathFX = &death;
}

void BuildNoJumpsMessage(GameObject& root, PlayerController& pc) {
    GameObject& msg = root.world().CreateObject("JumpMaxText", &root);
    auto& text = msg.AddComponent<TextRenderer>();
    text.text = "No jumps left";
    text.fontSize = 0.7f;
    text.color = Color::FromHex(0xffd0d6);
    text.outlineWidth = 0.06f;
    text.outlineColor = Color::FromHex(0x2a0d18);
    text.SetSortingLayer("Effects");
    msg.SetActive(false);
    pc.jumpMaxText = &msg;
}

void BuildLitArea(GameObject& root, PlayerController& pc) {
    GameObject& area = root.world().CreateObject("LitArea", &root);
    area.layer = PlayerLayer();
    // Its own body, so the area is not a shape of the ball's.
    auto& rb = area.AddComponent<Rigidbody2D>();
    rb.SetBodyType(RigidbodyType2D::Kinematic);
    rb.useFullKinematicContacts = true;
    auto& col = area.AddComponent<CircleCollider2D>();
    col.SetRadius(2.5f);
    col.SetTrigger(true);
    auto& marker = area.AddComponent<PlayerLitArea>();
    AddSprite(area, "Glow", SpriteOf(ProceduralTextures::SoftGlow(128, 1.2f), 5.f), -7, BlendMode::Additive,
              Color::White().WithAlpha(0.25f));
    area.SetActive(false);
    pc.litArea = &marker;
}

void BuildBall(GameObject& root, const BallLook& look) {
    World& w = root.world();
    root.name = "Player";
    root.layer = PlayerLayer();

    auto& body = root.AddComponent<Rigidbody2D>();
    body.SetBodyType(RigidbodyType2D::Dynamic);
    body.SetMass(kBallMass);
    body.SetLinearDrag(0);
    body.SetAngularDrag(0.05f);
    body.SetFreezeRotation(true);
    body.SetGravityScale(Data::GameSettings::Player().gravityScale * 1.5f);
    body.interpolate = true;

    auto& col = root.AddComponent<CircleCollider2D>();
    col.SetRadius(PlayerController::kRadius);
    col.SetMaterial(PhysicsMaterial2D{0.f, 0.f});

    auto& pc = root.AddComponent<PlayerController>();

    // The camera layer supplies the framing component (LevelFraming::attach).
    GameObject& focusObj = w.CreateObject("CamFocus", &root);
    if (LevelFraming::attach) pc.camFocus = LevelFraming::attach(focusObj, pc);

    BuildPortal(root, pc);
    BuildVisual(root, pc, body, look);
    BuildEffects(root, pc);
    BuildNoJumpsMessage(root, pc);
    BuildLitArea(root, pc);
    pc.extraY = 6;
    pc.reviveLayerMask = Layers::kDefaultRaycastLayers & ~Layers::MaskOf(PlayerLayer());
}

void BuildDummy(GameObject& root) {
    root.name = "PlayerDummy";
    root.layer = PlayerLayer();
    auto& rb = root.AddComponent<Rigidbody2D>();
    rb.SetBodyType(RigidbodyType2D::Kinematic);
    rb.useFullKinematicContacts = true;
    rb.SetGravityScale(0);
    auto& col = root.AddComponent<CircleCollider2D>();
    col.SetRadius(kDummyRadius);
    col.SetMaterial(PhysicsMaterial2D{0.f, 0.f});
    root.AddComponent<PlayerDummy>();
}

} // namespace

namespace {
// The Magic Hat aura's sparkles: a slow, steady drift of violet motes over its
// whole reach, following the aura (local space).
void BuildAuraParticles(GameObject& root) {
    auto& ps = root.AddComponent<ParticleSystem>();
    ps.SetSortingLayer("Player");
    ps.main.playOnAwake = true;
    ps.main.looping = true;
    ps.main.simulationSpace = SimulationSpace::Local;
    ps.main.startLifetime = {0.8f, 1.4f};
    ps.main.startSpeed = {0.1f, 0.5f};
    ps.main.startSize = {0.12f, 0.28f};
    ps.main.startColor = MinMaxColor(Color(0.85f, 0.6f, 1.0f, 0.9f), Color(1, 0.9f, 1, 0.7f));
    ps.main.maxParticles = 60;
    ps.emission.rateOverTime = 28;
    ps.shape.shapeType = EmitShape::Circle;
    ps.shape.radius = 3.6f;
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color = Gradient(Color::White(), Color::White().WithAlpha(0));
}
} // namespace

void RegisterPlayerTemplates() {
    PlayerLayer();
    // One ball template per skin look, "SkinModels/<look>".
    for (const BallLook& look : BallLooks())
        Templates::Register(std::string(kSkinModelsFolder) + look.name,
                            [&look](GameObject& root) { BuildBall(root, look); });
    Templates::Register(kPlayerDummyTemplatePath, BuildDummy);
    Templates::Register("Effects/AuraParticles", BuildAuraParticles);
}

} // namespace Lumora::Game
