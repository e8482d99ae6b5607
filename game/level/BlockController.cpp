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
    return {};
}

std::optional<ArrowType> ArrowTypeFromName(std::string_view name) {
    for (int i = 0; i <= static_cast<int>(ArrowType::MoveRotateRepel); ++i)
        if (ArrowTypeName(static_cast<ArrowType>(i)) == name) return static_cast<ArrowType>(i);
    return std::nullopt;
}

} // namespace Lumora::Data

namespace Lumora::Game {

using namespace Engine;
using Data::GameSettings;
using Data::PrefabAssets;
using Data::SpriteAssets;

namespace {

// How firmly a dynamic block is held to its place: a spring of this natural
// frequency (Hz) with this damping ratio. A landing ball pushes the block a few
// hundredths of a unit; it settles back within a fraction of a second.
constexpr float kRestFrequency = 3.0f;
constexpr float kRestDamping = 0.9f;

// What a fresh CircleCollider2D starts with.
constexpr float kDefaultCircleColliderRadius = 0.5f;

SpriteAssets* Sprites() { return SpriteAssets::Instance(); }
PrefabAssets* Prefabs() { return PrefabAssets::Instance(); }

bool LiveAndActive(const Handle<BlockController>& h) {
    BlockController* b = h.Get();
    return b && b->gameObject().ActiveInHierarchy();
}

} // namespace

BlockController::BlockController() {
    Release(polyDots);
    Release(connectedBlocks);
    Release(collisionStayBlocks);
    Release(polySpikes);
    Release(joints);
}

// ---------------------------------------------------------------- properties

Rigidbody2D* BlockController::rb2d() {
    if (!_rb2d) _rb2d = GetComponent<Rigidbody2D>();
    return _rb2d.Get();
}

void BlockController::isLit(bool value) {
    if (_isLit == value) return;
    _isLit = value;
    OnLitStateChanged.Invoke();
}

Rect BlockController::worldRect() const {
    Vec2 pos = gameObject().Position();
    Vec2 size{};
    if (SpriteRenderer* r = sr.Get()) size = r->Bounds().Size();
    else size = BlockWorldRect(gameObject().LocalToWorld(), boxSize).Size();
    return {pos - size * 0.5f, pos + size * 0.5f};
}

bool BlockController::IsBomb() const {
    ExplodePartsController* e = explodeController.Get();
    return e && !e->LiveParts().empty();
}

bool BlockController::HasSpikes() const {
    return gameObject().GetComponentInChildren<SpikeController>(true) != nullptr ||
           gameObject().GetComponentInChildren<SpikeRoundController>(true) != nullptr;
}

// ---------------------------------------------------------------- lifecycle

void BlockController::Awake() {
    col = GetComponent<Collider2D>();
    joints.clear(); // the engine has no joints: no block is ever jointed
    connectedBlocks.clear();
    isLit(false);
    ValidateEntireBlock();
    ToggleEffector(false);
    if (Rigidbody2D* rb = rb2d()) rb->interpolate = true;
    restPosition = gameObject().Position();
    restRotation = gameObject().Rotation();
}

void BlockController::Start() {
    for (auto& body : joints) {
        if (!body) continue;
        BlockController* other = body->GetComponent<BlockController>();
        if (!other || other == this) continue;
        connectedBlocks.push_back(other);
        Handle<BlockController> self(this);
        int id = other->OnLitStateChanged.Add([self] {
            if (BlockController* b = self.Get()) b->ConnectedBlockLitStateChanged();
        });
        connectedSubscriptions.emplace_back(other, id);
    }
    WinConditionChecker::Add(this);
    ToggleEffector(false);
    restPosition = gameObject().Position();
    restRotation = gameObject().Rotation();
    hasRest = true;
}

void BlockController::OnDestroy() {
    for (auto& [other, id] : connectedSubscriptions)
        if (BlockController* b = other.Get()) b->OnLitStateChanged.Remove(id);
    connectedSubscriptions.clear();
    ComponentBase::OnDestroy();
}

void BlockController::LateUpdate() {
    if (EffectorController* e = effector2D.Get()) e->gameObject().SetPosition(gameObject().Position());
}

// Straight motion and spin run from the first touch on. A kinematic block is
// moved by sweeps; a dynamic one follows its moving place through its velocity,
// with a damped spring that pulls it back there after a push.
void BlockController::FixedUpdate() {
    Rigidbody2D* rb = rb2d();
    if (!rb) return;
    float dt = Time::fixedDeltaTime();
    Vec2 v{};
    float spin = 0;
    if (isMoving && useMove) {
        v = direction;
        if (localDirection) v = gameObject().Up() * direction.y + gameObject().Right() * direction.x;
    }
    if (isMoving && useRotation) spin = rotateSpeed;
    // An orbiting block is moved by its orbit alone (Update).
    if (usePivotRotation) return;
    if (rb->IsKinematic()) {
        if (v != Vec2{}) rb->MovePosition(rb->Position() + v * dt);
        if (spin != 0) rb->MoveRotation(rb->Rotation() + spin * dt);
        return;
    }
    // Parts of a burst fly free; nothing holds them to where they were cut.
    if (!rb->IsDynamic() || !hasRest || isExplosionPart) return;
    restPosition += v * dt;
    restRotation += spin * dt;
    const float w = 2 * kPi * kRestFrequency;
    Vec2 rel = rb->Velocity() - v;
    rel += ((restPosition - rb->Position()) * (w * w) - rel * (2 * kRestDamping * w)) * dt;
    rb->SetVelocity(v + rel);
    float relAv = rb->AngularVelocity() - spin;
    relAv += (Mathf::DeltaAngle(rb->Rotation(), restRotation) * (w * w) - relAv * (2 * kRestDamping * w)) * dt;
    rb->SetAngularVelocity(spin + relAv);
}

// ---------------------------------------------------------------- loading

void BlockController::Load(const BlockData& record) {
    // A rotation that turns the plane over shows the block mirrored.
    const MirroredBlock seen = record.rotation.MirrorsPlane() ? MirrorAcrossLocalX(record) : MirroredBlock{record, 0};
    const BlockData& b = seen.record;
    gameObject().name = b.ObjectName();
    gameObject().SetLocalPosition(b.position);
    gameObject().SetLocalRotation(b.RotationZ() + seen.extraTurn);

    colorIdx = b.colorIdx;
    mustBeListToWin = b.mustBeListToWin;
    isKinematic = b.isKinematic;
    shape = b.shape;
    circleRadius = b.circleRadius;
    boxSize = b.boxSize;
    useEffector = b.useEffector;
    effectorRadius = b.effectorRadius;
    effectorPower = b.effectorPower;
    useMove = b.useMove;
    direction = b.direction;
    localDirection = b.localDirection;
    useRotation = b.useRotation;
    rotateSpeed = b.rotateSpeed;
    usePivotRotation = b.usePivotRotation;
    pivotRotationSpeed = b.pivotRotateSpeed;
    // Copies without strips: the rebuild makes fresh ones.
    bool clamped = false;
    for (auto [mine, rec] : {std::pair{&topSpikes, &b.topSpikes}, std::pair{&botSpikes, &b.botSpikes},
                             std::pair{&leftSpikes, &b.leftSpikes}, std::pair{&rightSpikes, &b.rightSpikes}}) {
        if (SpikeController* old = mine->spikes.Get()) Destroy(&old->gameObject());
        *mine = SpikeSetup(*rec);
        clamped = ValidateSpikeRanges(*mine) || clamped;
    }
    if (clamped)
        Log::Warning("Block " + gameObject().name + ": spike range outside 0..1 or inverted, clamped");
    useExplode = b.useExplode;
    showTutorialText = b.showTutorialtext;
    tutorialText = b.tutorialText;
    tutorialFontSize = b.tutorialFontSize;
    tutorialTextOffset = b.tutorialTextOffset;
    tutorialTextPivot = b.tutorialTextPivot;
    tutorialImage = b.tutorialImage;
    tutorialEffect = b.tutorialEffect;
    doNotRevive = b.doNotRevive;

    ValidateEntireBlock();
    if (shape == ShapeType::Polygon && shapeMesh) {
        std::vector<Vec3> pts;
        for (Vec2 p : b.polygonPoints) pts.emplace_back(p, 0.f);
        shapeMesh->SetPoints(pts);
    }
    if (useExplode && explodeController) {
        std::vector<Vec2> burstPoints = b.explodePoints;
        SanitiseBurstPoints(burstPoints);
        explodeController->SetPoints(burstPoints);
    }
    ToggleEffector(false);
    ValidateEntireBlock();
    if (usePivotRotation && pivotRotator) {
        if (GameObject* p = pivotRotator->pivot.Get()) p->SetLocalPosition(b.pivotPos.xy());
        pivotRotator->Refresh();
    }
    restPosition = gameObject().Position();
    restRotation = gameObject().Rotation();
}

BlockController::BlockData BlockController::SaveBlock() {
    BlockData b;
    b.name = gameObject().name;
    b.position = gameObject().LocalPosition();
    b.rotation = Quat::FromZDegrees(gameObject().Rotation());
    b.colorIdx = colorIdx;
    b.mustBeListToWin = mustBeListToWin;
    b.isKinematic = isKinematic;
    b.shape = shape;
    b.circleRadius = circleRadius;
    b.boxSize = boxSize;
    if (shape == ShapeType::Polygon && shapeMesh)
        for (const Vec3& p : shapeMesh->GetPolygonPoints()) b.polygonPoints.push_back(p.xy());
    b.useEffector = useEffector;
    b.effectorRadius = effectorRadius;
    b.effectorPower = effectorPower;
    b.useMove = useMove;
    b.direction = direction;
    b.localDirection = localDirection;
    b.useRotation = useRotation;
    b.rotateSpeed = rotateSpeed;
    b.usePivotRotation = usePivotRotation;
    b.pivotRotateSpeed = pivotRotationSpeed;
    if (usePivotRotation && pivotRotator) b.pivotPos = pivotRotator->pivotPosition;
    b.topSpikes = topSpikes.Record();
    b.botSpikes = botSpikes.Record();
    b.leftSpikes = leftSpikes.Record();
    b.rightSpikes = rightSpikes.Record();
    b.useExplode = useExplode;
    if (useExplode && explodeController)
        for (auto& e : explodeController->GetEdges()) b.explodePoints.push_back(e.start);
    b.showTutorialtext = showTutorialText;
    b.tutorialText = tutorialText;
    b.tutorialFontSize = tutorialFontSize;
    b.tutorialTextOffset = tutorialTextOffset;
    b.tutorialTextPivot = tutorialTextPivot;
    b.tutorialImage = tutorialImage;
    b.tutorialEffect = tutorialEffect;
    b.doNotRevive = doNotRevive;
    return b;
}

// ---------------------------------------------------------------- rebuild

void BlockController::ValidateEntireBlock() {
    ValidateColor();
    ValidateShapeMesh();
    ValidateShape();
    ValidateEffector();
    ValidateOverlayArrows();
    ValidateSpikes();
    ValidateExplode();
    ValidatePivotRotate();
    LightToggle(false);
    ToggleEffector(false);
}

void BlockController::ValidateColor() {
    SpriteAssets* sa = Sprites();
    int count = sa ? sa->ColorCount(0) : 0;
    colorIdx = std::clamp(colorIdx, 0, std::max(count - 1, 0));
    color = sa ? sa->GetColorFromScheme(0, colorIdx) : Color::White();
    if (shape != ShapeType::Box) {
        useExplode = false;
    } else if (useExplode) {
        for (SpikeSetup* s : {&topSpikes, &botSpikes, &leftSpikes, &rightSpikes}) s->useSpikes = false;
        useMove = false;
        useRotation = false;
        useEffector = false;
    }
    ApplyBodyType();
}

void BlockController::ApplyBodyType() {
    Rigidbody2D* rb = rb2d();
    if (!rb) return;
    rb->SetBodyType(isKinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
    rb->useFullKinematicContacts = true;
    rb->interpolate = true;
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
    if (meshes.size() > 1) {
        shapeMesh.Reset();
        for (ShapeMesh* m : meshes) Destroy(&m->gameObject());
    } else if (meshes.size() == 1) {
        shapeMesh = meshes.front();
    }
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
    ValidatePolyDots();
}

template <class T>
T* BlockController::EnsureColliderType() {
    if (auto* mine = dynamic_cast<T*>(col.Get())) return mine;
    for (Collider2D* c : gameObject().GetComponents<Collider2D>()) Destroy(c);
    T& made = gameObject().AddComponent<T>();
    col = &made;
    return &made;
}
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
    circleRadius = g.circleRadius;
    boxSize = g.boxSize;
    if (LineMesher* lm = lineMesher.Get(); lm && g.outline) lm->SetMesh(*g.outline, colorIdx);
    if (SpriteRenderer* r = sr.Get()) r->size = g.spriteSize;
    BuildGlow(g);
    ApplyGlow();
}

void BlockController::ValidatePolyDots() {
    std::erase_if(polyDots, [](auto& h) { return !h; });
    for (SpriteRenderer* r : gameObject().GetComponentsInChildren<SpriteRenderer>(true)) {
        if (r->gameObject().tag != "PolyDot") continue;
        bool listed = std::any_of(polyDots.begin(), polyDots.end(), [r](auto& h) { return h.Get() == r; });
        if (!listed) polyDots.push_back(r);
    }
    BlockShape s = ShapeInput();
    // Sizes as the shape step settles them.
    BlockGeometry g = BuildBlockGeometry(s, CurrentBlockGeometrySettings());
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
        go.tag = "PolyDot";
        go.SetLocalPosition(positions[i]);
        go.SetLocalRotation(0.f);
        go.SetAsLastSibling();
        r->color = color;
    }
}

void BlockController::ValidateEffector() {
    if (useEffector) {
        if (!effector2D) effector2D = gameObject().GetComponentInChildren<EffectorController>(true);
        if (!effector2D) {
            PrefabAssets* pa = Prefabs();
            if (pa && !pa->effector.empty())
                if (GameObject* go = Templates::Instantiate(pa->effector, {}, 0, &gameObject())) {
                    go->SetLocalPosition({});
                    effector2D = go->GetComponent<EffectorController>();
                }
        }
        if (EffectorController* e = effector2D.Get()) e->Setup(effectorRadius, effectorPower, color, damper);
    } else {
        for (EffectorController* e : gameObject().GetComponentsInChildren<EffectorController>(true))
            Destroy(&e->gameObject());
        if (EffectorController* e = effector2D.Get()) Destroy(&e->gameObject());
        effector2D.Reset();
    }
}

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
        float angle = std::atan2(n.y, n.x) * 57.29578f + 90;
        if (localDirection) a.SetLocalRotation(angle);
        else a.SetRotation(angle);
    }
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
            e->SetSize(boxSize, colorIdx);
            e->SetExplosionParts();
        }
    } else if (ExplodePartsController* e = explodeController.Get()) {
        Destroy(&e->gameObject());
        explodeController.Reset();
    }
}

// ---------------------------------------------------------------- look

namespace {

// How far the halo reaches past the outline, and how strong it is.
constexpr float kGlowReach = 0.65f;
constexpr float kGlowAlpha = 0.55f;

// Rings around an outline: full at the outline, fading to nothing `reach`
// further out, with a soft shoulder in between; the inside is filled. Vertex
// alpha carries the falloff, so the halo is one seamless mesh for any shape.
std::shared_ptr<Mesh> HaloMesh(const std::vector<Vec2>& loop, const std::vector<Vec2>& outward, Vec2 centre,
                               float reach) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Glow";
    const size_t n = loop.size();
    if (n < 3) return mesh;
    const float ts[] = {0.f, 0.3f, 1.f};
    const float as[] = {1.f, 0.42f, 0.f};
    std::vector<Vec2> v{centre};
    std::vector<Color> c{Color::White()};
    for (int ring = 0; ring < 3; ++ring)
        for (size_t i = 0; i < n; ++i) {
            v.push_back(loop[i] + outward[i] * (reach * ts[ring]));
            c.push_back(Color(1, 1, 1, as[ring]));
        }
    std::vector<int> tris;
    auto at = [n](int ring, size_t i) { return 1 + ring * static_cast<int>(n) + static_cast<int>(i % n); };
    // Corners repeat their outline point; the slivers that makes are left out.
    auto add = [&](int a, int b, int d) {
        if (std::fabs(Vec2::Cross(v[b] - v[a], v[d] - v[a])) > 1e-6f) tris.insert(tris.end(), {a, b, d});
    };
    for (size_t i = 0; i < n; ++i) {
        add(0, at(0, i), at(0, i + 1));
        for (int ring = 0; ring < 2; ++ring) {
            add(at(ring, i), at(ring + 1, i), at(ring + 1, i + 1));
            add(at(ring, i), at(ring + 1, i + 1), at(ring, i + 1));
        }
    }
    mesh->SetVertices(std::move(v));
    mesh->SetColors(std::move(c));
    mesh->SetTriangles(std::move(tris));
    return mesh;
}

} // namespace

void BlockController::BuildGlow(const BlockGeometry& g) {
    MeshRenderer* r = glow.Get();
    if (!r) return;
    std::vector<Vec2> loop, outward;
    Vec2 centre{};
    const int arc = 6;
    switch (shape) {
    case ShapeType::Box: {
        // Rounded corners: each corner repeated along a quarter arc.
        Vec2 h = boxSize * 0.5f;
        const Vec2 corners[] = {{h.x, h.y}, {h.x, -h.y}, {-h.x, -h.y}, {-h.x, h.y}};
        for (int k = 0; k < 4; ++k)
            for (int j = 0; j <= arc; ++j) {
                float ang = (90.f - 90.f * k) - 90.f * j / arc; // clockwise from the corner's first side
                loop.push_back(corners[k]);
                outward.push_back(Vec2::Rotate({1, 0}, ang));
            }
        break;
    }
    case ShapeType::Circle: {
        for (int i = 0; i < 32; ++i) {
            Vec2 d = Vec2::Rotate({0, 1}, -360.f * i / 32);
            loop.push_back(d * circleRadius);
            outward.push_back(d);
        }
        break;
    }
    case ShapeType::Polygon: {
        for (Vec2 p : g.collider.path) centre += p;
        if (!g.collider.path.empty()) centre = centre / static_cast<float>(g.collider.path.size());
        for (Vec2 p : g.collider.path) {
            loop.push_back(p);
            outward.push_back((p - centre).Normalized());
        }
        break;
    }
    }
    if (auto* mf = r->GetComponent<MeshFilter>()) mf->mesh = HaloMesh(loop, outward, centre, kGlowReach);
}

void BlockController::ApplyGlow() {
    MeshRenderer* g = glow.Get();
    if (!g) return;
    g->material().color = color.WithAlpha(kGlowAlpha);
    g->material().blend = BlendMode::Additive;
    g->SetEnabled(_isLit);
}

void BlockController::LightToggle(bool triggerOnLitChanged) {
    if (triggerOnLitChanged) OnLitStateChanged.Invoke();
    SpriteAssets* sa = Sprites();
    if (LineMesher* lm = lineMesher.Get())
        if (Material* m = lm->mat()) m->mainTexture = sa ? (_isLit ? sa->outlineLit : sa->outlineUnlit) : nullptr;
    if (SpriteRenderer* r = sr.Get()) r->color = color;
    if (sa)
        if (const SpriteAssets::BlockSprites* bs = sa->GetBlockSprite(shape)) {
            auto sprite = _isLit ? bs->lit : bs->unlit;
            if (SpriteRenderer* r = sr.Get()) r->sprite = sprite;
            if (ShapeMesh* m = shapeMesh.Get()) m->SetSprite(sprite);
        }
    ApplyGlow();
}

void BlockController::PlayLitEffect() {
    colorIdx = colorIdx < 4 ? colorIdx + 1 : 0;
    SpriteRenderer* r = sr.Get();
    if (!r) return;
    SpriteAssets* sa = Sprites();
    Color c = sa ? sa->GetColorFromScheme(0, colorIdx) : Color::White();
    r->color = c;
    if (LineMesher* lm = lineMesher.Get()) lm->SetColor(c);
    if (ShapeMesh* m = shapeMesh.Get()) m->SetColor(c);
    std::erase_if(polyDots, [](auto& h) { return !h; });
    for (auto& d : polyDots) d->color = c;
    if (MeshRenderer* g = glow.Get()) g->material().color = c.WithAlpha(kGlowAlpha);
}

void BlockController::SetPolyPoints(const std::vector<Vec3>& p) {
    ValidateEntireBlock();
    if (ShapeMesh* m = shapeMesh.Get()) m->SetPoints(p);
}

// ---------------------------------------------------------------- force field

void BlockController::ToggleEffector(bool isActive) {
    EffectorController* e = effector2D.Get();
    if (!e) return;
    if (Collider2D* mine = col.Get())
        if (CircleCollider2D* field = e->col.Get()) Physics2D::IgnoreCollision(field, mine, true);
    if (isActive) {
        GameObject* parent = nullptr;
        if (GameLevel* level = CurrentLevel()) parent = &level->gameObject();
        else parent = gameObject().Parent();
        if (e->gameObject().Parent() != parent) e->gameObject().SetParent(parent, true);
        e->gameObject().SetPosition(gameObject().Position());
    }
    e->gameObject().SetActive(isActive);
}

// ---------------------------------------------------------------- lighting

void BlockController::PlayerHit() {
    if (showTutorialText) {
        Log::Info(">>>tutorialText>>" + tutorialText);
        if (GameLevel* level = CurrentLevel())
            level->ShowTutorial(tutorialText, tutorialFontSize, tutorialTextOffset, tutorialTextPivot, tutorialImage,
                                this);
    }
    GivePointsToPlayer(GameSettings::Block().pointsPlayerLightsUp);
    Collide(false);
}

void BlockController::PlayerRelease() {
    if (!showTutorialText) return;
    if (GameLevel* level = CurrentLevel()) level->HideTutorial(this);
}

void BlockController::GivePointsToPlayer(int points) {
    if (isExplosionPart || points == 0 || hasGivenPointsToPlayer) return;
    hasGivenPointsToPlayer = true;
    auto& pd = Data::GameDataBase::PlayerData();
    pd.ingamePoints(pd.ingamePoints() + points);
    LevelEvents::pointsGiven.Invoke(points);
}

bool BlockController::Collide(bool focusLitBlock) {
    if (IsBomb() && !_isLit) StartDelayedExplosion();
    bool result = false;
    if (!_isLit) {
        isLit(true);
        // Light the whole cluster of touching blocks before going on.
        auto touching = collisionStayBlocks;
        for (auto& h : touching)
            if (LiveAndActive(h) && !h->IsLit()) h->Collide(true);

        HapticFeedback::Generate(GameSettings::InGame().hapticFeedbackLightUpBlock);
        LevelHost* host = LevelHost::Current();
        bool last = host && host->CurrentLevel() && host->IsLastBlock();
        GivePointsToPlayer(GameSettings::Block().pointsBlockLightsUp);

        LightUpFX* fx = ObjectPool::GetLightUpFX();
        if (auto* arp = Data::ArpeggioPlayer::Instance()) arp->PlayKey();
        LevelEvents::blockLit.Invoke(*this);

        if (focusLitBlock)
            if (GameLevel* level = CurrentLevel())
                if (LevelBall* p = level->player.Get())
                    if (LevelFraming* focus = p->camFocus.Get(); focus && col)
                        focus->AddTempTarget(*col, GameSettings::CameraFocus().blockExplodePartsFocusDuration);

        auto play = [this](auto* burst) {
            if (!burst) return;
            switch (shape) {
            case ShapeType::Box: burst->PlayBox(gameObject(), boxSize); break;
            case ShapeType::Circle: burst->PlayCircle(gameObject(), circleRadius); break;
            case ShapeType::Polygon:
                burst->PlayPolygon(gameObject(), shapeMesh ? shapeMesh->GetMesh() : nullptr);
                break;
            }
        };
        play(fx);
        if (last) {
            CelebrationFX* celebration = ObjectPool::GetCelebrationFX();
            play(celebration);
            // The fireworks stay where the block was.
            if (celebration) celebration->gameObject().SetParent(nullptr, true);
        }
        int solidLit = Layers::NameToLayer("SolidLit");
        if (solidLit >= 0) gameObject().layer = solidLit;
        LightToggle(true);
        result = true;
    }
    isMoving = true;
    ToggleEffector(true);
    return result;
}

void BlockController::ConnectedBlockLitStateChanged() {
    bool anyLit = std::any_of(connectedBlocks.begin(), connectedBlocks.end(),
                              [](auto& h) { return h && h->IsLit(); });
    if (!anyLit) return;
    auto partners = connectedBlocks;
    for (auto& h : partners)
        if (h && !h->IsLit()) h->Collide(true);
    Collide(true);
}

// ---------------------------------------------------------------- contacts

void BlockController::DropDeadStayBlocks() { std::erase_if(collisionStayBlocks, [](auto& h) { return !LiveAndActive(h); }); }

void BlockController::OnCollisionEnter2D(const Collision2D& collision) {
    GameObject* other = collision.gameObject;
    if (!other || !other->IsAlive() || collision.contactCount < 1) return;
    if (BlockController* b = other->GetComponent<BlockController>()) {
        bool listed = std::any_of(collisionStayBlocks.begin(), collisionStayBlocks.end(),
                                  [b](auto& h) { return h.Get() == b; });
        if (!listed) {
            collisionStayBlocks.push_back(b);
            DropDeadStayBlocks();
        }
        if (_isLit || b->IsLit()) Collide(true);
    }
    if (other->IsAlive() && other->GetComponent<PlayerDummy>()) PlayerHit();
}

void BlockController::OnCollisionExit2D(const Collision2D& collision) {
    GameObject* other = collision.gameObject;
    if (!other || !other->IsAlive()) return;
    BlockController* b = other->GetComponent<BlockController>();
    if (!b) return;
    auto it = std::find_if(collisionStayBlocks.begin(), collisionStayBlocks.end(), [b](auto& h) { return h.Get() == b; });
    if (it == collisionStayBlocks.end()) return;
    collisionStayBlocks.erase(it);
    DropDeadStayBlocks();
}

void BlockController::TriggerCheck(Collider2D& other) {
    GameObject& go = other.gameObject();
    if (go.GetComponent<BlackHoleController>()) {
        isLit(false);
        LightToggle(true);
    }
    if (go.IsAlive() && go.GetComponent<PlayerLitArea>()) Collide(true);
}

void BlockController::OnTriggerEnter2D(Collider2D& other) { TriggerCheck(other); }
void BlockController::OnTriggerStay2D(Collider2D& other) { TriggerCheck(other); }
void BlockController::OnTriggerExit2D(Collider2D& other) { TriggerCheck(other); }

} // namespace Lumora::Game
