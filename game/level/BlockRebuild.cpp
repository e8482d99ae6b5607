// The rebuild: colour, shape mesh and collider, corner dots, force field, overlay arrows, bursts.
#include "game/level/BlockController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "game/audio/ArpeggioPlayer.h"
#include "game/audio/HapticFeedback.h"
#include "game/effects/ObjectPool.h"
#include "game/level/BlockSupport.h"
#include "game/level/EffectorController.h"
#include "game/level/GameLevel.h"
#include "game/level/LevelBall.h"
#include "game/level/LevelEvents.h"
#include "game/level/LevelHost.h"
#include "game/level/PlayerDummy.h"
#include "game/level/PlayerLitArea.h"
#include "game/level/PrefabAssets.h"
#include "game/level/RecordMirror.h"
#include "game/level/SpriteAssets.h"
#include "game/level/WinConditionChecker.h"
#include "game/shared/GameSettings.h"

namespace Lumora::Data {

// Rebuilds what a player sees and hits of a block from its fields: fill, collider, outline, corner
// dots, force field, arrow and burst parts. ValidateEntireBlock runs the steps in a fixed order,
// because early ones settle flags, corners and sizes that later ones read. The shape steps gather
// the fields into one BlockShape, turn it into geometry, and write the settled sizes back to the
// block. Child objects are reused or instantiated while their feature is on and destroyed once it
// is off, so a rebuild can be repeated. Two small functions ahead of this map arrow types to names
// and back.
std::string_view ArrowTypeName(ArrowType type) {
    switch (type) {
    case ArrowType::Move: return "Move";
    case ArrowType::Rotate: return "Rotate";
    case ArrowType::Attract: return "Attract";
    case ArrowType::Repel: return "Repel";
    case ArrowType::MoveRotate: return "MoveRotate";
    case ArrowType::MoveAttract: return "MoveAttract";
    case ArrowType::MoveRepel: return "MoveRepel";
    case ArrowType::RotateAttract: return "RotateAttract";
    case ArrowType::RotateRepel: return "RotateRepel";
    case ArrowType::MoveRotateAttract: return "MoveRotateAttract";
    case ArrowType::MoveRotateRepel: return "MoveRotateRepel";
    }
    // Reached only by a value that is none of the enumerators; it gives an empty name.
    return {};
}

// A linear search that compares whole names, case included. It tries values 0 up to
// MoveRotateRepel, so a type numbered above that one is not found until the bound is moved.
std::optional<ArrowType> ArrowTypeFromName(std::string_view name) {
    for (int i = 0; i <= static_cast<int>(ArrowType::MoveRotateRepel); ++i)
        if (ArrowTypeName(static_cast<ArrowType>(i)) == name) return static_cast<ArrowType>(i);
    return std::nullopt;
}

} // namespace Lumora::Data

namespace Lumora::Game {

using namespace Engine;
using Data::PrefabAssets;
using Data::SpriteAssets;

using namespace BlockSupport;

// ---------------------------------------------------------------- rebuild

void BlockController::ValidateEntireBlock() {
    // FixedUpdate and Update rest once they find nothing to do. A rebuild may have given the block
    // motion or an orbit, so both must get a chance to look again.
    WakeSteps();
    NoteMoved();
    // Comes first because it can switch off spikes, motion, spin, force field and bursting, and
    // the steps below read those flags.
    ValidateColor();
    ValidateShapeMesh();
    // Needs the shape mesh from the step before: a polygon's corners are kept there, not in the
    // block's own fields.
    ValidateShape();
    ValidateEffector();
    ValidateOverlayArrows();
    ValidateSpikes();
    // Cuts boxSize, so it has to follow ValidateShape, which stores the settled size.
    ValidateExplode();
    ValidatePivotRotate();
    for (const BlockKind* kind : BlockKinds()) kind->Rebuild(*this);
    LightToggle(false);
    ToggleEffector(false);
}

void BlockController::ValidateColor() {
    SpriteAssets* sa = Sprites();
    int count = sa ? sa->ColorCount(0) : 0;
    // With 5 colours an index of 9 becomes 4 and -1 becomes 0. Without colours count - 1 is -1;
    // the inner max lifts the upper bound to 0, since std::clamp is undefined when the upper bound
    // is below the lower.
    colorIdx = std::clamp(colorIdx, 0, std::max(count - 1, 0));
    color = sa ? sa->GetColorFromScheme(0, colorIdx) : Color::White();
    if (shape != ShapeType::Box) {
        // Only a box can burst. The flag itself is cleared, so ValidateExplode later in the same
        // rebuild removes a controller left from when the block was one.
        useExplode = false;
    } else if (useExplode) {
        for (SpikeSetup* s : {&topSpikes, &botSpikes, &leftSpikes, &rightSpikes}) s->useSpikes = false;
        useMove = false;
        useRotation = false;
        useEffector = false;
    }
    ApplyBodyType();
}

// Also called by ValidatePivotRotate, which changes isKinematic after ValidateColor has already
// applied it.
void BlockController::ApplyBodyType() {
    Rigidbody2D* rb = rb2d();
    if (!rb) return;
    rb->SetBodyType(isKinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
    // Box2D on its own makes no contact between two bodies when neither is dynamic, and a
    // kinematic block moves among others like it.
    rb->useFullKinematicContacts = true;
    rb->interpolate = true;
    // The body reports its activation to OnBodyActivated, which restarts the steps of a resting
    // block held by its spring. OnDestroy clears this pointer again so that the body does not keep
    // one to a dead block.
    rb->activationListener = this;
    WakeSteps();
}

BlockShape BlockController::ShapeInput() const {
    BlockShape s;
    s.shape = shape;
    s.circleRadius = circleRadius;
    s.boxSize = boxSize;
    s.topSpikes = topSpikes;
    s.botSpikes = botSpikes;
    s.leftSpikes = leftSpikes;
    s.rightSpikes = rightSpikes;
    s.useExplode = useExplode;
    // The controller is made in ValidateExplode, after the shape step, so the first rebuild of a
    // bursting box has no cracks to draw. Load therefore rebuilds a second time once the burst
    // points are set.
    if (ExplodePartsController* e = explodeController.Get()) {
        std::vector<CrackLine> cracks;
        for (auto& edge : e->GetEdges()) cracks.push_back({edge.start, edge.end});
        s.explodeEdges = std::move(cracks);
    }
    if (ShapeMesh* m = shapeMesh.Get()) s.corners = m->Corners();
    // A circle block too small to build keeps its collider's radius; before the
    // first circle rebuild that collider is still the template's box, and the
    // circle collider about to replace it starts with the default radius (0.5).
    s.colliderRadius = kDefaultCircleColliderRadius;
    // At most one of the two casts succeeds; without a collider both sizes keep their starting
    // values.
    if (Collider2D* c = col.Get()) {
        if (auto* circle = dynamic_cast<CircleCollider2D*>(c)) s.colliderRadius = circle->Radius();
        if (auto* box = dynamic_cast<BoxCollider2D*>(c)) s.colliderSize = box->Size();
    }
    return s;
}

BlockGeometry BlockController::BuildGeometry() const {
    return BuildBlockGeometry(ShapeInput(), CurrentBlockGeometrySettings());
}

void BlockController::ValidateShapeMesh() {
    auto meshes = gameObject().GetComponentsInChildren<ShapeMesh>(true);
    // When several fills are found none is preferred: all are destroyed, and a circle or polygon
    // gets a fresh one below.
    if (meshes.size() > 1) {
        shapeMesh.Reset();
        for (ShapeMesh* m : meshes) Destroy(&m->gameObject());
    } else if (meshes.size() == 1) {
        shapeMesh = meshes.front();
    }
    // A box is drawn by its sprite and the other shapes by the fill mesh, so turning one on always
    // turns the other off.
    if (shape == ShapeType::Box) {
        if (SpriteRenderer* r = sr.Get()) r->SetEnabled(true);
        if (ShapeMesh* m = shapeMesh.Get()) Destroy(&m->gameObject());
        shapeMesh.Reset();
    } else {
        if (SpriteRenderer* r = sr.Get()) r->SetEnabled(false);
        if (!shapeMesh) {
            PrefabAssets* pa = Prefabs();
            std::string path = pa ? pa->shapeMesh : std::string();
            if (GameObject* go = path.empty() ? nullptr : Templates::Instantiate(path, {}, 0, &gameObject())) {
                go->SetLocalPosition({});
                go->SetLocalRotation(0.f);
                // Keeps the last part of the path: "a/b/Shape" gives "Shape". Without a slash
                // rfind returns npos, and npos + 1 wraps to 0, so the whole path is kept.
                go->name = path.substr(path.rfind('/') + 1);
                go->SetActive(true);
                shapeMesh = go->GetComponent<ShapeMesh>();
            }
        }
        if (ShapeMesh* m = shapeMesh.Get()) {
            if (shape == ShapeType::Circle) m->SetupCircle(circleRadius);
            else m->SetupPolygon();
        }
    }
    if (ShapeMesh* m = shapeMesh.Get()) m->SetColor(colorIdx);
    // Runs for each shape and after the mesh setup, because the dots are placed from the corners
    // the mesh holds.
    ValidatePolyDots();
}

// Returns the current collider if it already has type T, so an unchanged shape keeps it. Otherwise
// every collider on the block's own object is destroyed, not just col, and a new T takes its
// place.
template <class T>
T* BlockController::EnsureColliderType() {
    if (auto* mine = dynamic_cast<T*>(col.Get())) return mine;
    for (Collider2D* c : gameObject().GetComponents<Collider2D>()) Destroy(c);
    T& made = gameObject().AddComponent<T>();
    col = &made;
    return &made;
}
// The template's body is in this source file, so these instantiations are what other source files
// can link against.
template BoxCollider2D* BlockController::EnsureColliderType<BoxCollider2D>();
template CircleCollider2D* BlockController::EnsureColliderType<CircleCollider2D>();
template PolygonCollider2D* BlockController::EnsureColliderType<PolygonCollider2D>();

void BlockController::ValidateShape() {
    if (!lineMesher) {
        if (LineMesher* found = gameObject().GetComponentInChildren<LineMesher>(true)) {
            lineMesher = found;
        } else if (PrefabAssets* pa = Prefabs(); pa && !pa->lineMesher.empty()) {
            if (GameObject* go = Templates::Instantiate(pa->lineMesher, {}, 0, &gameObject())) {
                go->name = "LineMesher";
                lineMesher = go->GetComponent<LineMesher>();
            }
        }
    }
    if (LineMesher* lm = lineMesher.Get()) {
        lm->gameObject().SetLocalPosition({});
        lm->gameObject().SetLocalRotation(0.f);
    }

    // Built before the collider is swapped, so ShapeInput still sees the old collider's radius and
    // size.
    BlockGeometry g = BuildGeometry();
    switch (shape) {
    case ShapeType::Polygon: {
        auto* pc = EnsureColliderType<PolygonCollider2D>();
        pc->SetPath(0, g.collider.path);
        break;
    }
    case ShapeType::Circle: {
        auto* cc = EnsureColliderType<CircleCollider2D>();
        if (!cc) return;
        cc->SetRadius(g.circleRadius);
        break;
    }
    case ShapeType::Box: {
        auto* bc = EnsureColliderType<BoxCollider2D>();
        if (!bc) return;
        bc->SetSize(g.boxSize);
        break;
    }
    }
    // The builder may have changed the sizes. Storing them lets ValidateExplode cut the same box
    // that the collider and outline use.
    circleRadius = g.circleRadius;
    boxSize = g.boxSize;
    if (LineMesher* lm = lineMesher.Get(); lm && g.outline) lm->SetMesh(*g.outline, colorIdx);
    if (SpriteRenderer* r = sr.Get()) r->size = g.spriteSize;
    BuildGlow(g);
    ApplyGlow();
}

void BlockController::ValidatePolyDots() {
    // Dots may have been destroyed elsewhere. Dropping dead handles first makes the list's size a
    // true count for the loops below.
    std::erase_if(polyDots, [](auto& h) { return !h; });
    for (SpriteRenderer* r : gameObject().GetComponentsInChildren<SpriteRenderer>(true)) {
        if (r->gameObject().tag != "PolyDot") continue;
        // A tagged dot among the children that is not in the list yet is adopted, so it is reused
        // or removed instead of staying behind as a duplicate.
        bool listed = std::any_of(polyDots.begin(), polyDots.end(), [r](auto& h) { return h.Get() == r; });
        if (!listed) polyDots.push_back(r);
    }
    BlockShape s = ShapeInput();
    // Sizes as the shape step settles them.
    BlockGeometry g = BuildBlockGeometry(s, CurrentBlockGeometrySettings());
    // This step runs before ValidateShape stores the settled sizes, so the fields may still hold
    // the raw ones.
    s.circleRadius = g.circleRadius;
    s.boxSize = g.boxSize;
    std::vector<Vec2> positions = PolyDotPositions(s);
    if (positions.empty()) {
        for (auto& d : polyDots)
            if (d) Destroy(&d->gameObject());
        polyDots.clear();
        return;
    }
    SpriteAssets* sa = Sprites();
    // The list is fitted to the corner count and the rest reused: going from 4 dots to 6 corners
    // makes two, going from 6 to 4 destroys the last two.
    while (polyDots.size() < positions.size()) {
        GameObject& go = gameObject().world().CreateObject("PolyDot", &gameObject());
        auto& r = go.AddComponent<SpriteRenderer>();
        r.sprite = sa ? sa->polyDot : nullptr;
        r.SetSortingLayer("Blocks");
        r.sortingOrder = 3;
        polyDots.push_back(&r);
    }
    while (polyDots.size() > positions.size()) {
        if (polyDots.back()) Destroy(&polyDots.back()->gameObject());
        polyDots.pop_back();
    }
    for (size_t i = 0; i < positions.size(); ++i) {
        SpriteRenderer* r = polyDots[i].Get();
        GameObject& go = r->gameObject();
        // The tag is how a later rebuild recognises the dot, so new ones must get it too.
        go.tag = "PolyDot";
        go.SetLocalPosition(positions[i]);
        go.SetLocalRotation(0.f);
        go.SetAsLastSibling();
        r->color = color;
    }
}

void BlockController::ValidateEffector() {
    WakeSteps();
    if (useEffector) {
        // Inactive children are searched as well, so a force field that is switched off is found
        // again and not built twice.
        if (!effector2D) effector2D = gameObject().GetComponentInChildren<EffectorController>(true);
        if (!effector2D) {
            PrefabAssets* pa = Prefabs();
            if (pa && !pa->effector.empty())
                if (GameObject* go = Templates::Instantiate(pa->effector, {}, 0, &gameObject())) {
                    go->SetLocalPosition({});
                    effector2D = go->GetComponent<EffectorController>();
                }
        }
        // Runs on each rebuild, so a changed radius, power, colour or damper also reaches a
        // controller that already exists.
        if (EffectorController* e = effector2D.Get()) e->Setup(effectorRadius, effectorPower, color, damper);
    } else {
        for (EffectorController* e : gameObject().GetComponentsInChildren<EffectorController>(true))
            Destroy(&e->gameObject());
        if (EffectorController* e = effector2D.Get()) Destroy(&e->gameObject());
        effector2D.Reset();
    }
}

// Tests the widest combination first, so each later test can ignore the flags already ruled out.
// Move and effector with power -3 give MoveAttract; a power of 0 counts as attract. The last line
// also catches a block with no flag set, which ValidateOverlayArrows has turned away before
// calling.
Data::ArrowType BlockController::GetArrowType() const {
    using Data::ArrowType;
    bool repel = effectorPower > 0;
    if (useMove && useRotation && useEffector) return repel ? ArrowType::MoveRotateRepel : ArrowType::MoveRotateAttract;
    if (useMove && useRotation) return ArrowType::MoveRotate;
    if (useMove && useEffector) return repel ? ArrowType::MoveRepel : ArrowType::MoveAttract;
    if (useRotation && useEffector) return repel ? ArrowType::RotateRepel : ArrowType::RotateAttract;
    if (useMove) return ArrowType::Move;
    if (useRotation) return ArrowType::Rotate;
    return repel ? ArrowType::Repel : ArrowType::Attract;
}

void BlockController::ValidateOverlayArrows() {
    if (!useMove && !useRotation && !useEffector) {
        if (GameObject* a = arrow.Get()) Destroy(a);
        arrow.Reset();
        return;
    }
    Data::ArrowType type = GetArrowType();
    // An arrow of the right type is kept and only posed again below. If an earlier attempt made
    // none, the empty handle brings the next rebuild back here although arrowType already matches.
    if (type != arrowType || !arrow) {
        if (GameObject* a = arrow.Get()) Destroy(a);
        arrow.Reset();
        arrowType = type;
        PrefabAssets* pa = Prefabs();
        std::string path = pa ? pa->ArrowToPrefab(type) : std::string();
        if (path.empty() || !Templates::Exists(path)) {
            Log::Error("can't find arrow for type: " + std::string(Data::ArrowTypeName(type)));
            return;
        }
        arrow = Templates::Instantiate(path, gameObject().Position(), 0, &gameObject());
        if (!arrow) return;
    }
    GameObject& a = *arrow;
    if (useMove) {
        Vec2 n = direction.Normalized();
        // Radians to degrees, plus a quarter turn because the unturned arrow stands for straight
        // down: direction (0, -1) gives -90 + 90 = 0, and (1, 0) gives 90.
        float angle = std::atan2(n.y, n.x) * 57.29578f + 90;
        // A local direction turns with the block, so the angle is set relative to it; a world
        // direction must come out the same whatever the block's own rotation.
        if (localDirection) a.SetLocalRotation(angle);
        else a.SetRotation(angle);
    }
    // The arrow as drawn serves negative speeds; a speed of zero or more mirrors it across x.
    if (useRotation) a.SetLocalScale(rotateSpeed >= 0 ? Vec2{-1, 1} : Vec2{1, 1});
    if (useEffector) a.SetLocalPosition({});
}

// Exploding boxes are cut into their parts here; the burst is in BlockBurst.cpp.
void BlockController::ValidateExplode() {
    if (useExplode) {
        if (!explodeController) {
            PrefabAssets* pa = Prefabs();
            if (pa && !pa->explodeParts.empty())
                if (GameObject* go = Templates::Instantiate(pa->explodeParts, {}, 0, &gameObject())) {
                    go->name = "ExplodeParts";
                    go->SetLocalPosition({});
                    explodeController = go->GetComponent<ExplodePartsController>();
                }
        }
        if (ExplodePartsController* e = explodeController.Get()) {
            // Repeated on every rebuild because the size or colour may have changed. It has to
            // come before SetExplosionParts, since it builds the parts.
            e->SetSize(boxSize, colorIdx);
            e->SetExplosionParts();
        }
    } else if (ExplodePartsController* e = explodeController.Get()) {
        Destroy(&e->gameObject());
        explodeController.Reset();
    }
}

} // namespace Lumora::Game
