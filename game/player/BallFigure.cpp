/*
 * Builds the ball's figure as a tree of sprites under the visual object and the state machine that
 * poses it. BuildBallFigure creates the parts, stores them in the AnimationController and
 * PlayerController, and attaches an Animator running the one shared controller. Clips reach the
 * parts by object path, so the names given at creation and the path constants must match. The
 * clips carry no skin colours, which lets figures with different looks share them.
 */
#include "game/player/BallFigure.h"

#include <string>

#include "engine/render/ProceduralTextures.h"
#include "engine/render/Sprite.h"
#include "game/player/AnimationController.h"
#include "game/player/BallArt.h"
#include "game/player/PlayerController.h"

namespace Lumora::Game {

using namespace Engine;

namespace {

// Paths start at the object that carries the Animator, the visual, and follow the tree made in
// BuildBallFigure.
constexpr const char* kFace = "Squash/Face";
constexpr const char* kEyeLPath = "Squash/Face/EyeL";
constexpr const char* kEyeRPath = "Squash/Face/EyeR";
constexpr const char* kDetail = "Squash/Detail";

// Where the eyes sit on the figure, which faces -x (AnimationController
// mirrors it towards the flight).
constexpr Vec2 kEyeAtL{-0.25f, 0.07f};
constexpr Vec2 kEyeAtR{0.01f, 0.07f};
constexpr Vec2 kEyeSize{0.13f, 0.19f};

// The values that differ between states: the face's offset, the eyes' scale (1 is fully open) and
// the detail's turn. The defaults are the neutral pose.
struct Pose {
    Vec2 face{};
    Vec2 eyes{1, 1};
    float detail = 0; // degrees
};

// A clip that holds every posed value, so a switch of state leaves nothing of
// the previous pose behind (transitions do not blend).
std::shared_ptr<AnimationClip> PoseClip(const char* name, Pose pose, float length = 0.2f, bool loop = false) {
    auto clip = std::make_shared<AnimationClip>(name);
    clip->loop = loop;
    clip->length = length;
    clip->Add(AnimProperty::PositionX, Curve::Constant(pose.face.x), kFace);
    clip->Add(AnimProperty::PositionY, Curve::Constant(pose.face.y), kFace);
    for (const char* eye : {kEyeLPath, kEyeRPath}) {
        clip->Add(AnimProperty::ScaleX, Curve::Constant(pose.eyes.x), eye);
        clip->Add(AnimProperty::ScaleY, Curve::Constant(pose.eyes.y), eye);
    }
    clip->Add(AnimProperty::Rotation, Curve::Constant(pose.detail), kDetail);
    clip->Add(AnimProperty::Rotation, Curve::Constant(0), "Squash");
    // The ring's scale has no track here: at alpha 0 a scale left over from a burst cannot be
    // seen.
    clip->Add(AnimProperty::ColorA, Curve::Constant(0), "Ring");
    return clip;
}

// Replaces the constant track of a property with a curve.
void Override(AnimationClip& clip, AnimProperty property, const std::string& path, Curve curve) {
    // Replacing the track, rather than adding a second one, leaves a single curve in charge of the
    // property. A property without a track, such as the ring's scale, gets a new one.
    for (auto& t : clip.tracks)
        if (t.property == property && t.path == path) {
            t.curve = std::move(curve);
            return;
        }
    clip.Add(property, std::move(curve), path);
}

// Eyes closing for a moment near the end of a loop of `length` seconds.
void Blink(AnimationClip& clip, float length, float open) {
    Curve c = Curve::Constant(open);
    // In Fly's 3.2 seconds the eyes stay open until 2.9, are nearly shut at 3.0 and open again at
    // 3.1. The key at length - 0.3 keeps the closing short; without it the eyes would sink through
    // the whole loop. The length must be over 0.3.
    c.Add(length - 0.3f, open).Add(length - 0.2f, 0.1f).Add(length - 0.1f, open).Add(length, open);
    for (const char* eye : {kEyeLPath, kEyeRPath}) Override(clip, AnimProperty::ScaleY, eye, c);
}

// The ring grows while it fades to nothing. Callers pass the clip's own length as `seconds`, so
// the fade ends with the clip.
void RingBurst(AnimationClip& clip, float from, float to, float alpha, float seconds) {
    Override(clip, AnimProperty::ScaleX, "Ring", Curve::Linear(0, from, seconds, to));
    Override(clip, AnimProperty::ScaleY, "Ring", Curve::Linear(0, from, seconds, to));
    Override(clip, AnimProperty::ColorA, "Ring", Curve::Linear(0, alpha, seconds, 0));
}

std::shared_ptr<AnimatorController> MakeController() {
    auto fly = PoseClip("Fly", {}, 3.2f, true);
    Blink(*fly, 3.2f, 1);
    auto rise = PoseClip("Rise", {{0, 0.05f}, {0.95f, 1.15f}, -8});
    auto fall = PoseClip("Fall", {{0, -0.04f}, {1.2f, 1.25f}, 12});
    auto brace = PoseClip("Brace", {{0.02f, 0}, {1.2f, 0.3f}, 0});
    auto land = PoseClip("Land", {{0, -0.03f}, {1.1f, 0.5f}, 0}, 0.25f);
    // The face and eyes ease back to the neutral pose by the clip's end, which is where Sit
    // starts, so that change shows no jump.
    Override(*land, AnimProperty::PositionY, kFace, Curve::Linear(0, -0.05f, 0.25f, 0));
    for (const char* eye : {kEyeLPath, kEyeRPath}) Override(*land, AnimProperty::ScaleY, eye, Curve::Linear(0, 0.45f, 0.25f, 1));
    RingBurst(*land, 0.9f, 1.7f, 0.6f, 0.25f);
    auto sit = PoseClip("Sit", {}, 2.6f, true);
    Blink(*sit, 2.6f, 1);
    auto doze = PoseClip("Doze", {{0, -0.03f}, {1.15f, 0.12f}, 6}, 2.4f, true);
    // Ends at the offset it began with, so the loop has no step.
    Override(*doze, AnimProperty::PositionY, kFace, Curve::EaseInOut(0, -0.03f, 1.2f, -0.05f).Add(2.4f, -0.03f));
    auto wall = PoseClip("Wall", {{0.06f, 0.03f}, {1, 0.8f}, -15});
    auto spin = PoseClip("Spin", {{0, 0.02f}, {1, 1}, 0}, 0.35f);
    // A full turn ends at the same orientation as the 0 degrees that the next clip holds.
    Override(*spin, AnimProperty::Rotation, "Squash", Curve::EaseInOut(0, 0, 0.35f, 360));
    RingBurst(*spin, 0.7f, 2.6f, 1, 0.35f);

    auto c = std::make_shared<AnimatorController>();
    c->name = "Ball";
    // Brace starts at 5, above the threshold of 1, so a fresh figure does not brace before it is
    // fed a value.
    c->Float("PlayerDir").Float("Brace", 5).Bool("Land").Float("Blend").Float("LandForce");
    c->Float("LandForceSide").Float("Rotation").Bool("Standing on wall").Trigger("DoubleJump");
    // States take their clips' names, and the transitions below refer to them by those strings.
    for (auto& clip : {fly, rise, fall, brace, land, sit, doze, wall, spin}) c->State(clip->name, clip);
    c->Default("Fly");

    auto& toSpin = c->AnyState("Spin");
    When(toSpin, "DoubleJump");
    // Lets another double jump during a spin start the turn again.
    toSpin.canTransitionToSelf = true;
    When(c->AnyState("Wall"), "Standing on wall", CondMode::If);
    for (const char* air : {"Fly", "Rise", "Fall", "Brace", "Spin"}) When(c->Transition(air, "Land"), "Land");
    c->Transition("Land", "Sit").hasExitTime = true;
    When(c->Transition("Sit", "Doze"), "LandForce", CondMode::Greater, 400);
    for (const char* landed : {"Land", "Sit", "Doze"}) When(c->Transition(landed, "Fly"), "Land", CondMode::IfNot);
    When(c->Transition("Wall", "Fly"), "Standing on wall", CondMode::IfNot);
    // Brace is entered below 1 and left above 1; at exactly 1 the current state stays.
    for (const char* air : {"Fly", "Rise", "Fall"}) When(c->Transition(air, "Brace"), "Brace", CondMode::Less, 1);
    When(c->Transition("Brace", "Fly"), "Brace", CondMode::Greater, 1);
    // Rise and Fall are linked only through Fly. When Blend drops from 5 to -20, Rise goes to Fly
    // first and Fly then goes to Fall.
    When(c->Transition("Fly", "Rise"), "Blend", CondMode::Greater, 2);
    When(c->Transition("Rise", "Fly"), "Blend", CondMode::Less, 2);
    When(c->Transition("Fly", "Fall"), "Blend", CondMode::Less, -10);
    When(c->Transition("Fall", "Fly"), "Blend", CondMode::Greater, -10);
    c->Transition("Spin", "Fly").hasExitTime = true;
    return c;
}

std::shared_ptr<Sprite> SpriteOf(const std::shared_ptr<Texture>& tex, float worldSize) {
    // Pixels per unit, chosen so the texture spans `worldSize`: a 192-pixel detail mask at 2 units
    // gives 96. The texture must not be null.
    return Sprite::Create(tex, static_cast<float>(tex->Width()) / worldSize);
}

// Orders within the "Player" layer, back to front: halo -2, rear detail -1, core 0, hot centre 1,
// pattern 2, pupils 3, ring 4, front detail 5, outfits 6.
SpriteRenderer& AddSprite(GameObject& parent, const std::string& name, const std::shared_ptr<Sprite>& sprite,
                          int order, BlendMode blend = BlendMode::Normal) {
    GameObject& go = parent.world().CreateObject(name, &parent);
    auto& sr = go.AddComponent<SpriteRenderer>(sprite);
    sr.SetSortingLayer("Player");
    sr.sortingOrder = order;
    sr.blend = blend;
    return sr;
}

// An outfit's picture is painted when the outfit first shows: boosters are
// off in most games, and painting the three took most of a first level load.
class OutfitPicture : public Component {
public:
    int style = 0;
    void OnEnable() override {
        // The picture is fetched only while the renderer has none, so showing the outfit again
        // costs nothing more.
        if (auto* sr = gameObject().GetComponent<SpriteRenderer>(); sr && !sr->sprite)
            sr->sprite = SpriteOf(BallArt::Outfit(style), BallArt::kOutfitSize);
    }
};

void BuildOutfits(GameObject& squash, PlayerController& pc) {
    auto outfit = [&](int style, const char* name) {
        auto& sr = AddSprite(squash, name, nullptr, 6);
        // Must come before OutfitPicture is added: the component then wakes when the outfit is
        // first shown, with its style already set. On an active object it could wake while style
        // is still 0.
        sr.gameObject().SetActive(false);
        sr.gameObject().AddComponent<OutfitPicture>().style = style;
        return Handle<GameObject>(sr.gameObject());
    };
    pc.visualStyleObjects1 = {outfit(1, "MetalBoots")};
    pc.visualStyleObjects2 = {outfit(2, "SpringShoes")};
    // Wearing both boosters has its own picture instead of showing the other two together, which
    // would draw shoes over the boots and the springs at the wrong height.
    pc.visualStyleObjects12 = {outfit(3, "SpringBoots")};
}

} // namespace

std::shared_ptr<AnimatorController> BallFigureController() {
    static std::shared_ptr<AnimatorController> made = MakeController();
    return made;
}

// Call it once per visual: another call would create a second set of objects and append two more
// entries to ac.eyes. ac.pattern and ac.detail are left untouched when the look has none, so code
// using them has to allow for that.
void BuildBallFigure(GameObject& visual, AnimationController& ac, PlayerController& pc, const BallLook& look) {
    World& w = visual.world();
    GameObject& squash = w.CreateObject("Squash", &visual);
    ac.squashRoot = &squash;
    ac.look = look;
    ac.halo = &AddSprite(squash, "Halo", SpriteOf(ProceduralTextures::SoftGlow(128, 2.4f), 3.2f), -2, BlendMode::Additive);
    ac.core = &AddSprite(squash, "Core", SpriteOf(ProceduralTextures::Circle(128, 2.5f), BallArt::kPatternSize), 0);
    ac.hotCore = &AddSprite(squash, "Hot", SpriteOf(ProceduralTextures::SoftGlow(64, 3.f), 0.75f), 1, BlendMode::Additive);
    if (look.pattern != BallLook::Pattern::None)
        ac.pattern = &AddSprite(squash, "Pattern", SpriteOf(BallArt::PatternMask(look.pattern), BallArt::kPatternSize), 2);
    // Every figure has a Detail object (the state machine sways it); most carry a picture.
    GameObject& detail = w.CreateObject("Detail", &squash);
    if (look.detail != BallLook::Detail::None) {
        auto& sr = detail.AddComponent<SpriteRenderer>(SpriteOf(BallArt::DetailMask(look.detail), BallArt::kDetailSize));
        sr.SetSortingLayer("Player");
        sr.sortingOrder = BallArt::DetailInFront(look.detail) ? 5 : -1;
        ac.detail = &sr;
    }
    GameObject& face = w.CreateObject("Face", &squash);
    auto eyeSprite = SpriteOf(ProceduralTextures::Circle(64, 2.f), 1.f);
    for (auto [name, at] : {std::pair{"EyeL", kEyeAtL}, std::pair{"EyeR", kEyeAtR}}) {
        GameObject& eye = w.CreateObject(name, &face);
        eye.SetLocalPosition(at);
        auto& sr = AddSprite(eye, "Pupil", eyeSprite, 3);
        // The size sits on the pupil and not on its parent, because clips write the parent's
        // scale. The two multiply, so a blink to 0.1 shrinks the height from 0.19 to 0.019.
        sr.gameObject().SetLocalScale(kEyeSize);
        ac.eyes.push_back(&sr);
    }
    BuildOutfits(squash, pc);

    auto ring = SpriteOf(ProceduralTextures::Ring(128, 0.12f), 1.2f);
    // A child of the visual and not of Squash, so the spin's rotation of Squash does not turn it.
    // At scale 1 it is 1.2 units wide, so Spin's burst grows it to about 3.1.
    ac.ring = &AddSprite(visual, "Ring", ring, 4, BlendMode::Additive);
    ac.ring->color = Color::White().WithAlpha(0);

    auto& anim = visual.AddComponent<Animator>();
    anim.controller = BallFigureController();
    ac.anim = &anim;
}

} // namespace Lumora::Game
