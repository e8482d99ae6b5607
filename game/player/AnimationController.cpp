/*
 * Turns the ball's motion and events into what the figure shows. Land, LandWall, Jump and
 * DoubleJump set the pose flags, the roll to reach and a squash tween; Update then samples the
 * body each frame, passes the readings to the animator and rolls the figure towards that target.
 * Tints follow one colour, the material's, which ApplyColor mixes with the skin's own. Jump undoes
 * what Land and LandWall set, so a take-off has to be announced before the figure leaves its
 * landed pose.
 */
#include "game/player/AnimationController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Tween.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Animator.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"

namespace Lumora {

using namespace Engine;

namespace {
constexpr float kRad2DegExact = 57.29578f;

float AngleDeg(Vec2 d) { return std::atan2(d.y, d.x) * kRad2DegExact; }
} // namespace

void AnimationController::Awake() {
    if (!stickManMaterial) stickManMaterial = Material::Create(Color::White());
}

void AnimationController::Start() { gameObject().SetLocalScale(Vec2{1, 1}); }

// ---- colour ----

void AnimationController::SetColor(const Color& color) {
    if (stickManMaterial) stickManMaterial->color = color;
    else _fallbackColor = color;
    ApplyColor();
}

Color AnimationController::GetColor() const { return stickManMaterial ? stickManMaterial->color : _fallbackColor; }

// The lowest channel decides how far the material counts as coloured. Pure red has a lowest
// channel of 0, so `away` clamps to 1 and the material gets the whole share `most`; a pale (1,
// 0.75, 0.75) gives 0.25 x 1.6 = 0.4, which with `most` 0.7 mixes in 28 percent. The blended alpha
// is replaced by the product of both alphas, so fading the material fades the skin's colours too.
Color AnimationController::Shown(const Color& skinColor, float most) const {
    Color c = GetColor();
    // 0 for white, 1 for any fully saturated or dark colour.
    float away = Mathf::Clamp01((1.f - std::min({c.r, c.g, c.b})) * 1.6f);
    return Color::Lerp(skinColor, c, away * most).WithAlpha(skinColor.a * c.a);
}

void AnimationController::ApplyColor() {
    float alpha = GetColor().a;
    // A block's colour shows strongest on the core; the halo, markings and
    // trail keep more of the skin, so the skin stays recognisable on any block.
    Color core = Shown(look.core, 0.7f);
    if (SpriteRenderer* s = this->core.Get()) s->color = core;
    // WithAlpha replaces the alpha Shown returned, so the halo's strength comes from haloAlpha and
    // the material, not from look.halo.
    if (SpriteRenderer* s = halo.Get()) s->color = Shown(look.halo, 0.5f).WithAlpha(alpha * haloAlpha);
    if (SpriteRenderer* s = hotCore.Get()) s->color = Color::White().WithAlpha(look.hotCore * alpha);
    if (SpriteRenderer* s = pattern.Get()) s->color = Shown(look.patternColor, 0.4f).WithAlpha(0.85f * alpha);
    if (SpriteRenderer* s = detail.Get()) s->color = look.detailColor.WithAlpha(look.detailColor.a * alpha);
    for (auto& e : eyes)
        if (SpriteRenderer* s = e.Get()) s->color = look.eyes.WithAlpha(alpha);
    // The state machine drives the ring's alpha; only its tint follows the ball.
    if (SpriteRenderer* s = ring.Get()) s->color = Color{core.r, core.g, core.b, s->color.a};
    if (ParticleSystem* t = trail.Get())
        t->main.startColor = MinMaxColor(Shown(look.trailFrom, 0.35f), Shown(look.trailTo, 0.35f));
}

// ---- angles ----

float AnimationController::AngleOf(Vec2 d) const {
    // Into the ball's own frame: the figure's roll is relative to the ball.
    float ballRotation = 0;
    if (Rigidbody2D* rb = rb2d.Get()) ballRotation = rb->gameObject().Rotation();
    else if (GameObject* parent = gameObject().Parent()) ballRotation = parent->Rotation();
    // Straight up on an unrotated ball is 90 - 90 = 0, the upright figure; if the ball is rolled
    // by 30 degrees, the same direction gives -30, which cancels that roll.
    return AngleDeg(Vec2::Rotate(d, -ballRotation)) - 90.f;
}

// ---- events from the ball ----

Animator* AnimationController::Anim() {
    Animator* a = anim.Get();
    // Names are looked up again only when the animator's controller differs from the cached one,
    // so the calls made each frame cost one pointer comparison. Without an animator the result is
    // null and callers skip their writes.
    if (a && a->controller.get() != _params.controller) {
        _params.controller = a->controller.get();
        _params.playerDir = a->Parameter("PlayerDir");
        _params.brace = a->Parameter("Brace");
        _params.land = a->Parameter("Land");
        _params.blend = a->Parameter("Blend");
        _params.landForce = a->Parameter("LandForce");
        _params.landForceSide = a->Parameter("LandForceSide");
        _params.rotation = a->Parameter("Rotation");
        _params.standingOnWall = a->Parameter("Standing on wall");
        _params.doubleJump = a->Parameter("DoubleJump");
    }
    return a;
}

void AnimationController::Land(Vec2 normal) {
    _land = true;
    if (Animator* a = Anim()) a->SetBool(_params.land, true);
    // Both angles are set, so the feet meet the surface at once and Update finds nothing left to
    // turn. Jump sets only the wanted angle and lets the figure roll upright.
    currentRotation = wantedRotation = AngleOf(normal);
    gameObject().SetLocalRotation(currentRotation);
    // Squashed flat against the surface (the figure's local up is the normal now).
    Squash(Vec2{1.32f, 0.68f}, 0.32f);
    if (ParticleSystem* t = trail.Get()) t->emission.enabled = false;
}

void AnimationController::LandWall() {
    _standingOnWall = true;
    if (Animator* a = Anim()) a->SetBool(_params.standingOnWall, true);
    // White brings back the skin's own colours, dropping the tint of the last block.
    SetColor(Color::White());
}

void AnimationController::Jump(bool doubleJump) {
    (void)doubleJump;
    _land = false;
    if (Animator* a = Anim()) a->SetBool(_params.land, false);
    wantedRotation = AngleOf(Vec2{0, 1});
    _standingOnWall = false;
    if (Animator* a = Anim()) a->SetBool(_params.standingOnWall, false);
    // Stretched along the launch.
    Squash(Vec2{0.78f, 1.26f}, 0.28f);
    if (ParticleSystem* t = trail.Get()) t->emission.enabled = true;
}

void AnimationController::DoubleJump() {
    Jump(false);
    if (Animator* a = Anim()) a->SetTrigger(_params.doubleJump);
}

void AnimationController::Squash(Vec2 scale, float duration) {
    GameObject* root = squashRoot.Get();
    if (!root) return;
    // An earlier tween still running would keep writing the scale and fight the new one.
    Tweens::KillTarget(*root);
    root->SetLocalScale(scale);
    Tweens::ScaleTo(*root, Vec2{1, 1}, duration, Ease::OutBack);
}

// ---- every frame ----

void AnimationController::Update() {
    float dt = Time::deltaTime();
    Rigidbody2D* rb = rb2d.Get();
    Vec2 v = rb && rb->Simulated() ? rb->Velocity() : Vec2{};
    Vec2 dir = v.Normalized();
    // Measured from straight down: 0 falling, 90 flying right, -90 flying left, 180 rising.
    float playerDir = std::atan2(dir.x, -dir.y) * kRad2DegExact;

    float speed = v.Length();
    // Stays at 5 when the ray meets nothing. The ray looks a fixed time ahead rather than a fixed
    // distance: at speed 12 and rayDist 0.25 it reaches 3 units.
    float brace = 5;
    if (speed > 1e-4f && rayDist > 0) {
        Vec2 from = gameObject().Position();
        if (RaycastHit2D hit = Physics2D::Raycast(from, dir, speed * rayDist, comeonTovel)) {
            dist = Vec2::Distance(from, hit.point);
            brace = dist;
        }
    }

    if (_land) {
        // Once landed, the last flight value becomes a timer climbing by 70 per second: after
        // touching down at -10 it passes 400 in about 5.9 seconds, which is when the figure dozes
        // off.
        landForce += dt * 70.f;
        landForceSide += dt * -30.f;
    } else {
        // Mirrored by the horizontal direction in flight only, so a landed figure keeps the side
        // it last faced.
        gameObject().SetLocalScale(v.x >= 0 ? Vec2{-1, 1} : Vec2{1, 1});
        landForce = v.y;
        landForceSide = std::fabs(v.x);
    }

    // Tilt from upright: 0 standing, 90 lying on either side, 180 hanging upside down.
    float rotationParam = std::fabs(AngleDeg(gameObject().Up()) - 90.f);
    if (Animator* a = Anim()) {
        a->SetFloat(_params.playerDir, playerDir);
        a->SetFloat(_params.brace, brace);
        a->SetFloat(_params.blend, v.y - 2.f);
        a->SetFloat(_params.landForce, landForce);
        a->SetFloat(_params.landForceSide, landForceSide);
        a->SetFloat(_params.rotation, rotationParam);
    }

    float step = rotateSpeed * dt;
    float delta = Mathf::DeltaAngle(currentRotation, wantedRotation);
    // The last step snaps to the target, so the roll can't overshoot and jitter around it. At 360
    // degrees per second and 60 frames per second a step is 6 degrees.
    currentRotation = std::fabs(delta) <= step ? wantedRotation : currentRotation + (delta > 0 ? step : -step);
    gameObject().SetLocalRotation(currentRotation);

    // Repeated each frame because the material is public and can change without SetColor, and the
    // ring must keep the alpha the animator gave it.
    ApplyColor();
}

} // namespace Lumora
