/*
 * Builds the objects a level is made of, in code instead of asset files. RegisterLevelTemplates
 * makes sure the two block layers exist, then registers one builder function for each path in
 * kTemplates and one for each arrow type. A builder is given a root object, adds components and
 * child objects to it, and links them by storing their addresses in the controlling component. The
 * values set here are starting values, which a level's record may later replace. The layers must
 * exist before a builder runs, since the effector's collision mask is made from them.
 */
#include "game/level/LevelTemplates.h"

#include <cmath>

#include "engine/core/Templates.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "game/effects/ParticleFollow.h"
#include "game/level/BlackHole.h"
#include "game/level/BlockController.h"
#include "game/level/CollectibleController.h"
#include "game/level/EffectorController.h"
#include "game/level/ReviveZone.h"
#include "game/level/SpriteAssets.h"
#include "game/level/Wall.h"

namespace Lumora::Game {

using namespace Engine;
using Data::SpriteAssets;

std::string LevelTemplatePaths::Arrow(const std::string& typeName) { return "Level/Arrows/" + typeName; }

namespace {

// Block body: level geometry that stays put. No gravity, heavy drag, and the
// block's own spring (BlockController::FixedUpdate) brings a pushed dynamic
// block back to its place.
constexpr float kBlockMass = 2.f;
constexpr float kBlockLinearDrag = 4.f;
constexpr float kBlockAngularDrag = 8.f;

// Draw order inside the "Blocks" sorting layer.
constexpr int kOrderGlow = -2;
constexpr int kOrderFill = 0;
constexpr int kOrderOutline = 2;
// Other parts take their order relative to these: field particles and the field ring at kOrderGlow
// - 1 = -3, and a black hole from kOrderArrow up to kOrderArrow + 3 = 8. Moving one constant moves
// those too.
constexpr int kOrderArrow = 5;

const Color kArrowColor{1, 1, 1, 0.82f};
const Color kStarColor = Color::FromHex(0xffe25a);
const Color kWallColor = Color::FromHex(0x5b6690);
const Color kHoleCore = Color::FromHex(0x07030f);
const Color kHoleRim = Color::FromHex(0x9a5cff);

// Finds the layer or adds it on first use, so repeated calls give the same index and builders need
// not care who asked first.
int SolidLayer() {
    int l = Layers::NameToLayer("Solid");
    return l >= 0 ? l : Layers::Add("Solid");
}

// Adds a sprite in the "Blocks" sorting layer and returns the renderer itself, so callers can go
// on to set its colour or keep its address.
SpriteRenderer& AddSprite(GameObject& go, std::string_view name, int order, SpriteDrawMode mode = SpriteDrawMode::Simple) {
    auto& r = go.AddComponent<SpriteRenderer>(SpriteAssets::NamedSprite(name));
    r.drawMode = mode;
    r.SetSortingLayer("Blocks");
    r.sortingOrder = order;
    return r;
}

// ---- overlay arrows: small white icons laid over a block ----

void MoveIcon(GameObject& root, Vec2 at, float scale) {
    // The arrow points down at rest: the block turns it to its direction + 90°.
    GameObject& go = root.world().CreateObject("MoveArrow", &root);
    go.SetLocalPosition(at);
    // Cancels the 90° the block adds. For a block moving up, direction 90°, the root is turned to
    // 180° and the icon ends at 180 - 90 = 90°, pointing up.
    go.SetLocalRotation(-90.f);
    go.SetLocalScale(scale);
    AddSprite(go, "Arrow", kOrderArrow).color = kArrowColor;
}

void RotateIcon(GameObject& root, float scale) {
    // Clockwise at rest; the block mirrors it for a counter-clockwise spin.
    GameObject& go = root.world().CreateObject("RotateArrow", &root);
    go.SetLocalScale(scale);
    AddSprite(go, "CurvedArrow", kOrderArrow).color = kArrowColor;
}

void FieldIcon(GameObject& root, bool attract, float radius) {
    GameObject& ring = root.world().CreateObject(attract ? "AttractArrows" : "RepelArrows", &root);
    // Places four chevrons on the diagonals, at 45°, 135°, 225° and 315°, which leaves the
    // straight axes free for the move arrow. With radius 0.4 the first sits at about (0.28, 0.28).
    for (int i = 0; i < 4; ++i) {
        float ang = 45.f + 90.f * i;
        GameObject& c = root.world().CreateObject("Chevron", &ring);
        c.SetLocalPosition(Vec2::Rotate({radius, 0}, ang));
        // A repelling field's chevron is turned to the angle it sits at, so it faces outwards;
        // half a turn more makes it face the centre.
        c.SetLocalRotation(attract ? ang + 180 : ang);
        AddSprite(c, "Chevron", kOrderArrow).color = kArrowColor;
    }
}

void RegisterArrow(Data::ArrowType type) {
    std::string name(Data::ArrowTypeName(type));
    // The type is captured by value because the function is kept by the registry and runs after
    // RegisterArrow has returned.
    Templates::Register(LevelTemplatePaths::Arrow(name), [type](GameObject& root) {
        using Data::ArrowType;
        // The switch breaks the type down into up to three icons, and attract only picks the way
        // the chevrons face. A type without a case would leave all four flags false and give an
        // arrow object with no icons.
        bool move = false, rotate = false, field = false, attract = false;
        switch (type) {
        case ArrowType::Move: move = true; break;
        case ArrowType::Rotate: rotate = true; break;
        case ArrowType::Attract: field = attract = true; break;
        case ArrowType::Repel: field = true; break;
        case ArrowType::MoveRotate: move = rotate = true; break;
        case ArrowType::MoveAttract: move = field = attract = true; break;
        case ArrowType::MoveRepel: move = field = true; break;
        case ArrowType::RotateAttract: rotate = field = attract = true; break;
        case ArrowType::RotateRepel: rotate = field = true; break;
        case ArrowType::MoveRotateAttract: move = rotate = field = attract = true; break;
        case ArrowType::MoveRotateRepel: move = rotate = field = true; break;
        }
        // Alone, each icon sits in the middle; together, the spin stays in the
        // middle, the field's chevrons ring it and the move arrow sits beyond,
        // on the side the block moves to.
        if (rotate) RotateIcon(root, move || field ? 0.8f : 1.f);
        // The ring widens from 0.4 to 0.55 when a spin icon takes the middle, so the two don't
        // overlap.
        if (field) FieldIcon(root, attract, rotate ? 0.55f : 0.4f);
        if (move) {
            // The distance grows with what already lies inside: 0 when the arrow is alone, 0.75
            // beside one other icon, 0.95 beside both.
            float out = rotate && field ? 0.95f : (rotate || field ? 0.75f : 0.f);
            // The offset is downwards because the arrow points down at rest; when the block turns
            // the root, the arrow swings round to the side of travel. It shrinks to 0.75 when it
            // shares the space.
            MoveIcon(root, {0, -out}, rotate || field ? 0.75f : 1.f);
        }
    });
}

// ---- the force field's particles ----

ParticleSystem& FieldParticles(GameObject& parent, const char* name, bool attract) {
    GameObject& go = parent.world().CreateObject(name, &parent);
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.main.looping = true;
    ps.main.playOnAwake = true;
    ps.main.duration = 1;
    ps.main.startLifetime = MinMax(1.2f, 1.6f);
    // A negative speed sends particles inwards from the circle's edge. Even the slowest and
    // shortest-lived covers 0.9 * 1.2 = 1.08, just past the radius of 1, so the stream reaches the
    // centre.
    ps.main.startSpeed = attract ? MinMax(-1.4f, -0.9f) : MinMax(0.6f, 1.0f);
    // Well above what can be alive at once: 7 per second for at most 1.6 seconds is about 11.
    ps.main.maxParticles = 40;
    ps.emission.rateOverTime = 7;
    ps.shape.shapeType = EmitShape::Circle;
    ps.shape.radius = attract ? 1.f : 0.2f;
    // Attracted particles start on the rim only, for the inward stream to look even; repelled ones
    // start anywhere in the small disc at the centre.
    ps.shape.edgeOnly = attract;
    ps.colorOverLifetime.enabled = true;
    // Alpha is zero at both ends with a faint key between, so particles fade in and out instead of
    // popping.
    ps.colorOverLifetime.color = Gradient(Color(1, 1, 1, 0), Color(1, 1, 1, 0)).AddAlpha(0.5f, 0.18f);
    ps.sizeOverLifetime.enabled = true;
    // Size follows the distance from the centre: particles shrink to 0.3 as they are drawn in and
    // grow from 0.3 as they are pushed out.
    ps.sizeOverLifetime.size = attract ? Curve::Linear(0, 1, 1, 0.3f) : Curve::Linear(0, 0.3f, 1, 1);
    ps.SetSortingLayer("Blocks");
    ps.sortingOrder = kOrderGlow - 1;
    return ps;
}

// ---- the star collectible's sparkle ----

ParticleSystem& StarSparkle(GameObject& parent) {
    GameObject& go = parent.world().CreateObject("Sparkle", &parent);
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.main.looping = true;
    ps.main.playOnAwake = true;
    ps.main.startLifetime = MinMax(0.5f, 0.9f);
    ps.main.startSpeed = MinMax(0.1f, 0.35f);
    ps.main.startSize = MinMax(0.08f, 0.2f);
    ps.main.startColor = MinMaxColor(kStarColor, Color::White());
    ps.main.maxParticles = 30;
    ps.emission.rateOverTime = 9;
    ps.shape.shapeType = EmitShape::Circle;
    // The same radius as the star's trigger circle in MakeStarCollectible, so the sparkle fills
    // the area that collects it.
    ps.shape.radius = 0.45f;
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color = Gradient(Color(1, 1, 1, 0), Color(1, 1, 1, 0)).AddAlpha(0.3f, 1.f);
    ps.sizeOverLifetime.enabled = true;
    ps.sizeOverLifetime.size = Curve::Linear(0, 1, 1, 0.2f);
    ps.texture = SpriteAssets::NamedTexture("Star");
    ps.SetSortingLayer("Effects");
    return ps;
}

// A slow breathing glow so idle stars catch the eye.
class StarPulse : public Component {
public:
    // Held as a handle and looked up on each frame, so the pulse does nothing once the glow is
    // gone.
    Handle<SpriteRenderer> glow;
    void Update() override {
        if (SpriteRenderer* g = glow.Get()) {
            // Maps the sine from -1..1 to 0..1. Alpha then runs from 0.35 to 0.65 and scale from 1
            // to 1.12, one breath taking 2π / 3, about 2.1 seconds. It reads the shared clock, so
            // stars pulse in step.
            float s = 0.5f + 0.5f * std::sin(static_cast<float>(Time::time()) * 3.f);
            g->color = kStarColor.WithAlpha(0.35f + 0.3f * s);
            g->gameObject().SetLocalScale(1.f + 0.12f * s);
        }
    }
};

// ---------------------------------------------------------------- one function per template

void MakeBlock(GameObject& root) {
    root.layer = SolidLayer();
    auto& rb = root.AddComponent<Rigidbody2D>();
    rb.SetGravityScale(0);
    rb.SetMass(kBlockMass);
    rb.SetLinearDrag(kBlockLinearDrag);
    rb.SetAngularDrag(kBlockAngularDrag);
    rb.interpolate = true;
    // Lets a kinematic block report contacts with other kinematic bodies, such as a black hole,
    // which the physics would otherwise skip.
    rb.useFullKinematicContacts = true;
    root.AddComponent<BoxCollider2D>().SetSize({1, 1});
    // Sliced, so the sprite's border keeps its width when the block is given another size.
    auto& sr = AddSprite(root, "BlockUnlit", kOrderFill, SpriteDrawMode::Sliced);

    GameObject& glowGo = root.world().CreateObject("Glow", &root);
    glowGo.AddComponent<MeshFilter>();
    auto& glow = glowGo.AddComponent<MeshRenderer>();
    glow.sharedMaterial = Material::Create(Color::White(), nullptr, BlendMode::Additive);
    glow.SetSortingLayer("Blocks");
    glow.sortingOrder = kOrderGlow;
    // A new block is unlit, so its glow starts switched off.
    glow.SetEnabled(false);

    GameObject& lineGo = root.world().CreateObject("LineMesher", &root);
    auto& mf = lineGo.AddComponent<MeshFilter>();
    auto& mr = lineGo.AddComponent<MeshRenderer>();
    mr.SetSortingLayer("Blocks");
    mr.sortingOrder = kOrderOutline;
    auto& lm = lineGo.AddComponent<LineMesher>();
    // These are addresses of the components, which outlive this function. The locals must stay
    // references: a plain auto would copy, and the mesher would point at a dead local.
    lm.mf = &mf;
    lm.mr = &mr;

    auto& bc = root.AddComponent<BlockController>();
    // The controller is added last, when the sprite, glow and outline it works with exist.
    bc.sr = &sr;
    bc.SetGlow(&glow);
    bc.shape = ShapeType::Box;
}

void MakeShapeMesh(GameObject& root) {
    root.AddComponent<MeshFilter>();
    auto& mr = root.AddComponent<MeshRenderer>();
    mr.sharedMaterial = Material::Create(Color::White(), SpriteAssets::NamedTexture("FlatUnlit"));
    mr.SetSortingLayer("Blocks");
    mr.sortingOrder = kOrderFill;
    // A unit square to start from; a polygon block's record replaces it.
    for (Vec2 p : {Vec2{-0.5f, 0.5f}, Vec2{0.5f, 0.5f}, Vec2{0.5f, -0.5f}, Vec2{-0.5f, -0.5f}})
        root.world().CreateObject("Point", &root).SetLocalPosition(p);
    // Added once the filter, the renderer and the four corner points are in place; no pointers are
    // set, unlike in the other mesh builder.
    root.AddComponent<ShapeMesh>();
}

// Sets up on the root what MakeBlock puts on its "LineMesher" child. A change to the draw order or
// the links belongs in both places.
void MakeLineMesher(GameObject& root) {
    auto& mf = root.AddComponent<MeshFilter>();
    auto& mr = root.AddComponent<MeshRenderer>();
    mr.SetSortingLayer("Blocks");
    mr.sortingOrder = kOrderOutline;
    auto& lm = root.AddComponent<LineMesher>();
    lm.mf = &mf;
    lm.mr = &mr;
}

void MakeEffector(GameObject& root) {
    auto& c = root.AddComponent<CircleCollider2D>();
    // A trigger, so bodies enter the field instead of bouncing off it; usedByEffector then makes
    // this circle the effector's area.
    c.SetTrigger(true);
    c.usedByEffector = true;
    auto& pe = root.AddComponent<PointEffector2D>();
    // The same force throughout the circle, with no fall-off towards the edge.
    pe.forceMode = EffectorForceMode2D::Constant;
    // Fields move the ball, not the blocks around them.
    pe.useColliderMask = true;
    // All layers except the two that blocks use. If they were layers 8 and 9, bits 8 and 9 would
    // be cleared and the rest stay set. "SolidLit" must already be registered, since a negative
    // index makes no valid mask.
    pe.colliderMask = ~(Layers::MaskOf(SolidLayer()) | Layers::MaskOf(Layers::NameToLayer("SolidLit")));
    auto& sr = root.AddComponent<SpriteRenderer>(SpriteAssets::NamedSprite("Ring"));
    sr.drawMode = SpriteDrawMode::Sliced;
    sr.blend = BlendMode::Additive;
    sr.SetSortingLayer("Blocks");
    sr.sortingOrder = kOrderGlow - 1;
    auto& e = root.AddComponent<EffectorController>();
    e.col = &c;
    e.effector = &pe;
    e.sr = &sr;
    // Both streams are built because one template serves fields that attract and fields that
    // repel; the controller is given the two of them.
    e.attractParticles = &FieldParticles(root, "AttractParticles", true);
    e.deflectParticles = &FieldParticles(root, "DeflectParticles", false);
}

void MakeWall(GameObject& root) {
    root.layer = SolidLayer();
    auto& c = root.AddComponent<BoxCollider2D>();
    auto& sr = root.AddComponent<SpriteRenderer>(SpriteAssets::NamedSprite("WallTile"));
    // Tiled, so a long wall repeats the tile instead of stretching it.
    sr.drawMode = SpriteDrawMode::Tiled;
    sr.color = kWallColor;
    sr.SetSortingLayer("Blocks");
    sr.sortingOrder = kOrderFill;
    auto& w = root.AddComponent<Wall>();
    w.sr = &sr;
    w.boxCol = &c;
}

// Adds nothing, as a bare object is the whole template; the table still needs a function to go
// with the path.
void MakeStarDummy(GameObject&) {}

void MakeReviveZone(GameObject& root) {
    auto& c = root.AddComponent<PolygonCollider2D>();
    c.SetTrigger(true);
    // A square from -1 to 1 on both axes. It is the outline that stays when a zone's record lists
    // no positions.
    c.SetPath(0, {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}});
    GameObject& spot = root.world().CreateObject("SafeSpot", &root);
    GameObject& box = root.world().CreateObject("SafeBox", &spot);
    auto& boxSr = box.AddComponent<SpriteRenderer>(SpriteAssets::NamedSprite("RoundedRectOutline"));
    boxSr.drawMode = SpriteDrawMode::Sliced;
    boxSr.size = {2.4f, 2.4f};
    boxSr.color = Color(0.6f, 1, 0.8f, 0.6f);
    boxSr.SetSortingLayer("Effects");
    // The box is a child of the safe spot and moves with it. Centred 2 units up and 2.4 high, it
    // spans 0.8 to 3.2 above the spot.
    box.SetLocalPosition({0, 2});
    // Hidden at first; the zone keeps its address and can show it later.
    box.SetActive(false);
    auto& z = root.AddComponent<ReviveZone>();
    z.collider = &c;
    z.safeSpot = &spot;
    z.safeBox = &box;
    z.mode = ReviveZone::Mode::SafeZone;
}

// A dark disc drawn over the blocks it swallows, a violet rim, and motes on a
// ring around it that ParticleFollow pulls after the hole.
void MakeBlackHole(GameObject& root) {
    auto& rb = root.AddComponent<Rigidbody2D>();
    // Kinematic, so contacts and forces never push the hole, while it can still be moved along an
    // orbit.
    rb.SetBodyType(RigidbodyType2D::Kinematic);
    rb.SetGravityScale(0);
    // Blocks that never move are kinematic too; pair with them as well.
    rb.useFullKinematicContacts = true;
    auto& c = root.AddComponent<CircleCollider2D>();
    // Matches the default radius in BlackHoleData.
    c.SetRadius(1);
    c.SetTrigger(true);

    GameObject& haloGo = root.world().CreateObject("Halo", &root);
    auto& halo = haloGo.AddComponent<SpriteRenderer>(SpriteAssets::NamedSprite("Glow"));
    halo.drawMode = SpriteDrawMode::Sliced;
    halo.blend = BlendMode::Additive;
    halo.color = kHoleRim;
    halo.SetSortingLayer("Blocks");
    // From back to front the parts are motes 5, halo 6, core 7 and rim 8. The core thus covers a
    // block's fill, outline and arrows, and the rim stays visible on top of the core.
    halo.sortingOrder = kOrderArrow + 1;
    GameObject& rimGo = root.world().CreateObject("Rim", &root);
    auto& rim = rimGo.AddComponent<SpriteRenderer>(SpriteAssets::NamedSprite("Ring"));
    rim.drawMode = SpriteDrawMode::Sliced;
    rim.blend = BlendMode::Additive;
    rim.color = kHoleRim.WithAlpha(0.8f);
    rim.SetSortingLayer("Blocks");
    rim.sortingOrder = kOrderArrow + 3;
    auto& core = root.AddComponent<SpriteRenderer>(SpriteAssets::NamedSprite("Circle"));
    core.drawMode = SpriteDrawMode::Sliced;
    core.color = kHoleCore;
    core.SetSortingLayer("Blocks");
    core.sortingOrder = kOrderArrow + 2;

    GameObject& motes = root.world().CreateObject("Motes", &root);
    auto& ps = motes.AddComponent<ParticleSystem>();
    ps.main.looping = true;
    ps.main.playOnAwake = true;
    ps.main.startLifetime = MinMax(0.9f, 1.4f);
    // The motes have no speed of their own; their movement comes from ParticleFollow.
    ps.main.startSpeed = MinMax(0.f);
    ps.main.maxParticles = 48;
    // In world space the motes already emitted stay behind when the hole moves, which gives
    // ParticleFollow something to pull.
    ps.main.simulationSpace = SimulationSpace::World;
    ps.emission.rateOverTime = 24;
    ps.shape.shapeType = EmitShape::Circle;
    // Emitted on a ring outside the disc of radius 1, so the motes are not drawn over the dark
    // core.
    ps.shape.radius = 1.6f;
    ps.shape.edgeOnly = true;
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color = Gradient(Color(1, 1, 1, 0), Color(1, 1, 1, 0)).AddAlpha(0.35f, 0.9f);
    ps.sizeOverLifetime.enabled = true;
    ps.sizeOverLifetime.size = Curve::Linear(0, 1, 1, 0.2f);
    ps.SetSortingLayer("Blocks");
    ps.sortingOrder = kOrderArrow;
    auto& follow = motes.AddComponent<ParticleFollow>();
    follow.BlackHole = &root;
    follow.mat = kHoleRim;
    // A short tail: the step back adds up over the particles.
    follow.offset = 0.05f;

    root.AddComponent<BlackHoleController>();
    auto& hole = root.AddComponent<BlackHole>();
    // Hands over every part that has to follow the hole's size or state; a part added above needs
    // its own link here.
    hole.col = &c;
    hole.rb = &rb;
    hole.core = &core;
    hole.rim = &rim;
    hole.halo = &halo;
    hole.particles = &ps;
}

void MakeStarCollectible(GameObject& root) {
    auto& rb = root.AddComponent<Rigidbody2D>();
    // Kinematic without gravity: the star hangs where it is placed, and its trigger collects
    // without blocking the ball.
    rb.SetBodyType(RigidbodyType2D::Kinematic);
    rb.SetGravityScale(0);
    auto& c = root.AddComponent<CircleCollider2D>();
    c.SetRadius(0.45f);
    c.SetTrigger(true);
    GameObject& glowGo = root.world().CreateObject("Glow", &root);
    auto& glow = glowGo.AddComponent<SpriteRenderer>(SpriteAssets::NamedSprite("Glow"));
    glow.blend = BlendMode::Additive;
    // Only the look before the first frame, as StarPulse sets the glow's alpha and scale anew in
    // each Update.
    glow.color = kStarColor.WithAlpha(0.5f);
    glow.SetSortingLayer("Effects");
    auto& star = root.AddComponent<SpriteRenderer>(SpriteAssets::NamedSprite("Star"));
    star.color = kStarColor;
    star.SetSortingLayer("Effects");
    star.sortingOrder = 1;
    StarSparkle(root);
    root.AddComponent<StarPulse>().glow = &glow;
    auto& cc = root.AddComponent<CollectibleController>();
    cc.effect = CollectibleEffect::Star;
    cc.col = &c;
}

// Spike strips lie along their side: the template is turned a quarter turn.
void MakeSpikes(GameObject& root) {
    root.SetLocalRotation(90.f);
    auto& c = root.AddComponent<BoxCollider2D>();
    auto& sr = root.AddComponent<SpriteRenderer>(SpriteAssets::NamedSprite("RoundedRect"));
    sr.drawMode = SpriteDrawMode::Sliced;
    // The strip starts invisible, with its collider and sprite both linked to the controller
    // below.
    sr.SetEnabled(false);
    auto& s = root.AddComponent<SpikeController>();
    s.col = &c;
    s.sr = &sr;
}

void MakeSpikesRound(GameObject& root) {
    auto& p = root.AddComponent<PolygonCollider2D>();
    root.AddComponent<SpikeRoundController>().p = &p;
}

void MakePivotRotator(GameObject& root) {
    GameObject& pivot = root.world().CreateObject("Pivot", &root);
    auto& line = root.AddComponent<LineRenderer>();
    // The line's points are read in the root's own space, so the line moves and turns with it.
    line.useWorldSpace = false;
    line.SetWidth(0.06f);
    line.SetColor(Color(1, 1, 1, 0.35f));
    line.SetSortingLayer("Blocks");
    // Shares the glow's order of -2, which puts the line behind the block's fill at 0.
    line.sortingOrder = kOrderGlow;
    auto& pr = root.AddComponent<PivotRotator>();
    pr.pivot = &pivot;
    pr.line = &line;
}

void MakeExplodeParts(GameObject& root) {
    GameObject& pivot = root.world().CreateObject("PartsPivot", &root);
    pivot.SetActive(false); // parts wait here, out of play, until the burst
    root.AddComponent<ExplodePartsController>().partsPivot = &pivot;
}

// Each template and the function that builds it, registered in this order.
struct TemplateMaker {
    // A reference, so the table copies no strings; the path it names must outlive the table. Its
    // text is first read when the templates are registered.
    const std::string& path;
    void (*make)(GameObject&);
};

const TemplateMaker kTemplates[] = {
    {LevelTemplatePaths::Block, MakeBlock},
    {LevelTemplatePaths::ShapeMesh, MakeShapeMesh},
    {LevelTemplatePaths::LineMesher, MakeLineMesher},
    {LevelTemplatePaths::Effector, MakeEffector},
    {LevelTemplatePaths::Wall, MakeWall},
    {LevelTemplatePaths::StarDummy, MakeStarDummy},
    {LevelTemplatePaths::ReviveZone, MakeReviveZone},
    {LevelTemplatePaths::BlackHole, MakeBlackHole},
    {LevelTemplatePaths::StarCollectible, MakeStarCollectible},
    {LevelTemplatePaths::Spikes, MakeSpikes},
    {LevelTemplatePaths::SpikesRound, MakeSpikesRound},
    {LevelTemplatePaths::PivotRotator, MakePivotRotator},
    {LevelTemplatePaths::ExplodeParts, MakeExplodeParts},
};

} // namespace

void RegisterLevelTemplates() {
    // Called only for its effect of adding the layer. Both layer steps check first, so a second
    // call adds no duplicates.
    SolidLayer();
    if (Layers::NameToLayer("SolidLit") < 0) Layers::Add("SolidLit");
    for (const auto& t : kTemplates) Templates::Register(t.path, t.make);
    // Counts through the enum, so the arrow types must be numbered from 0 without gaps and
    // MoveRotateRepel must stay last. A type added after it needs a new bound here and a case in
    // RegisterArrow.
    for (int i = 0; i <= static_cast<int>(Data::ArrowType::MoveRotateRepel); ++i)
        RegisterArrow(static_cast<Data::ArrowType>(i));
}
} // namespace Lumora::Game
