/*
 * Lends out ready-made effect objects and takes them back for the next use.
 * RegisterEffectTemplates has to run before the service is created, because OnCreate fills the
 * pools from those templates. A caller gets an item through a static getter and plays or places
 * it; bursts then go back when their main emitter ends, light waves when their tween completes,
 * and captions when Return is called. Getters and returns go through the one service instance:
 * without it, getters give null and returns do nothing. The follow components at the end use no
 * pool and only move their object to a target.
 */
#include "game/effects/ObjectPool.h"

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Tween.h"
#include "engine/render/Camera.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/Sprite.h"

namespace Lumora {

using namespace Engine;

namespace {
EmitShape ToEmit(Game::ShapeType t) {
    switch (t) {
    case Game::ShapeType::Box: return EmitShape::Box;
    case Game::ShapeType::Circle: return EmitShape::Circle;
    case Game::ShapeType::Polygon: return EmitShape::Mesh;
    }
    // Reached only by a value outside the named cases, which then emits as a box.
    return EmitShape::Box;
}
// Writes every shape field on each use, because a pooled emitter still holds the last block's
// values. A box after a polygon, for example, gets its null mesh here.
void Shape(ParticleSystem* p, Game::ShapeType type, Vec2 scale, float radius, const std::shared_ptr<Mesh>& mesh) {
    if (!p) return;
    p->shape.shapeType = ToEmit(type);
    p->shape.mesh = mesh;
    p->shape.meshEmitFrom = MeshEmitFrom::Triangles;
    p->shape.alignToDirection = false;
    p->shape.scale = scale;
    p->shape.radius = radius;
}
void Tint(ParticleSystem* p, const Color& c) {
    if (p) p->main.startColor = MinMaxColor(c);
}
// Parent under a block, at its origin, unrotated.
void AttachTo(GameObject& self, GameObject& parent) {
    self.SetParent(&parent, false);
    self.SetLocalPosition({0, 0});
    self.SetLocalRotation(0.f);
    self.SetLocalScale({1, 1});
}
} // namespace

// ---------------------------------------------------------------- items

void SelfReturningFX::Update() {
    // An idle item stops here; without the flag it would return itself on every update.
    if (!_checking) return;
    // A missing emitter counts as finished, so the item still finds its way back.
    if (auto* p = ps.Get(); p && p->IsAlive()) return;
    _checking = false;
    ReturnToPool();
}

// Parent, shape and tint come before Emit, since particles are born with the values the emitter
// has at that moment.
void LightUpFX::Setup(GameObject& parent, Game::ShapeType shapeType, Vec2 scale, float radius,
                      std::shared_ptr<Mesh> mesh, Color tint) {
    AttachTo(gameObject(), parent);
    Shape(ps.Get(), shapeType, scale, radius, mesh);
    Shape(trail.Get(), shapeType, scale, radius, mesh);
    Tint(ps.Get(), tint);
    Tint(trail.Get(), tint);
    Tint(glow.Get(), tint);
    if (auto* p = ps.Get()) {
        p->Play();
        // The template's emission rate is 0, so Play alone gives no particles and Emit supplies
        // them.
        p->Emit(80);
    }
    if (auto* t = trail.Get()) t->Emit(20);
    if (auto* g = glow.Get()) g->Emit(1);
    // From here Update watches ps alone; the trail and glow do not delay the return.
    Arm();
}

void LightUpFX::ReturnToPool() { ObjectPool::ReturnLightUpFX(this); }

void CelebrationFX::Setup(GameObject& parent, Game::ShapeType shapeType, Vec2 scale, float radius,
                          std::shared_ptr<Mesh> mesh, Color /*tint: the fireworks keep their own colours*/) {
    if (auto* p = ps.Get()) p->Stop();
    if (auto* t = trail.Get()) t->Stop();
    AttachTo(gameObject(), parent);
    // Half as large again as the block: a circle of radius 2 emits from radius 3, and a polygon,
    // which comes with scale 1, gets 1.5.
    Shape(ps.Get(), shapeType, scale * 1.5f, radius * 1.5f, mesh);
    Shape(trail.Get(), shapeType, scale * 1.5f, radius * 1.5f, mesh);
    if (auto* p = ps.Get()) {
        p->Play();
        p->Emit(120);
    }
    if (auto* t = trail.Get()) {
        t->Play();
        t->Emit(30);
    }
    Arm();
}

void CelebrationFX::ReturnToPool() { ObjectPool::ReturnCelebrationFX(this); }

void ParticleFXBasic::Play() {
    // Looked up on each play, as this class has no Awake that fills ps. The template's burst
    // supplies the particles, so no Emit follows.
    ps = GetComponent<ParticleSystem>();
    if (auto* p = ps.Get()) {
        p->Clear();
        p->Play();
    }
    Arm();
}

void LitArea::Play() {
    // The light wave: grow and fade, then the end event hands the item back.
    gameObject().SetLocalScale({0.2f, 0.2f});
    // The tween ends later than this call, so it keeps a handle, which gives null if the item has
    // been destroyed meanwhile.
    Handle<LitArea> self(this);
    Tweens::ScaleTo(gameObject(), {6, 6}, 0.6f, Ease::OutCubic).OnComplete([self] {
        if (auto* a = self.Get()) a->AnimationComplete();
    });
}
void LitArea::AnimationComplete() { ObjectPool::ReturnLitArea(this); }

void TutorialText::Return() { ObjectPool::ReturnTutorialText(this); }

std::string TutorialText::TwoLines(const std::string& text) {
    if (text.find('\n') != std::string::npos) return text;
    // Positions are unsigned, so the loop below subtracts the smaller from the larger; a plain
    // difference could wrap. In "tap to jump now" the middle is 7 and the spaces are at 3, 6 and
    // 11, so the break replaces the one at 6. On a tie the earlier space stays.
    size_t mid = text.size() / 2, best = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == ' ' && (best == std::string::npos || (i > mid ? i - mid : mid - i) < (best > mid ? best - mid : mid - best)))
            best = i;
    if (best != std::string::npos) return text.substr(0, best) + "\n" + text.substr(best + 1);
    // No space (Chinese): break before the character that starts nearest the middle.
    size_t at = mid;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    // A single Latin word stays whole.
    if (at == 0 || at >= text.size() || static_cast<unsigned char>(text[at]) < 0xC0) return text;
    // Five characters of three bytes make 15 bytes with the middle at 7, inside the third
    // character. Stepping back to 6 puts two on the first line and three on the second, with none
    // cut apart.
    return text.substr(0, at) + "\n" + text.substr(at);
}

void TutorialText::KeepInView() {
    TextRenderer* tr = tutorialText.Get();
    Camera* cam = Camera::Main();
    if (!tr || !cam || tr->text.empty()) return;
    // _fitted is what this method last showed, so a different text means a new caption, and both
    // strings start over from it.
    if (tr->text != _fitted) _source = _fitted = tr->text; // a new caption, set from outside
    Rect view = cam->ViewRect();
    // Taken from the width and used on all four sides: a view 10 wide has a margin of 0.4 and
    // leaves 9.2 for the caption.
    float margin = view.Width() * 0.04f;
    Rect room{{view.min.x + margin, view.min.y + margin}, {view.max.x - margin, view.max.y - margin}};
    // Once a split has changed the text the two strings differ, so a caption on two lines is not
    // split again.
    if (_fitted == _source && tr->Size().x > room.Width()) {
        _fitted = TwoLines(_source);
        tr->text = _fitted;
    }
    // Measured after the split, so the shift fits the text as now shown.
    Rect b = tr->Bounds();
    // Gives the move along one axis. In a room from 0 to 10, a caption from -1 to 3 moves by 1 and
    // one from 8 to 12 by -2; one from 2 to 14 is too wide and moves by -3, so it sticks out by 1
    // at both ends.
    auto into = [](float lo, float hi, float roomLo, float roomHi) {
        if (hi - lo > roomHi - roomLo) return (roomLo + roomHi - lo - hi) / 2; // centred when it cannot fit
        return lo < roomLo ? roomLo - lo : hi > roomHi ? roomHi - hi : 0.f;
    };
    Vec2 shift{into(b.min.x, b.max.x, room.min.x, room.max.x), into(b.min.y, b.max.y, room.min.y, room.max.y)};
    if (shift.x != 0 || shift.y != 0) gameObject().SetPosition(gameObject().Position() + shift);
}

// ---------------------------------------------------------------- service

bool ObjectPool::OnCreate() {
    // If the base refuses, no pool is built.
    if (!SingletonLoad<ObjectPool>::OnCreate()) return false;
    GameObject& t = gameObject();
    litAreas = GetPool<LitArea>(litAreaPrefab, 10, t);
    lightUpFXs = GetPool<LightUpFX>(lightUpFXPrefab, 10, t);
    celebrationFXs = GetPool<CelebrationFX>(celebrationFXPrefab, 2, t);
    tutorialTexts = GetPool<TutorialText>(tutorialTextPrefab, 4, t);
    starPickupFXs = GetPool<ParticleFXBasic>(starPickupFXPrefab, 3, t);
    return true;
}

// Null without a service, as with the other getters, so callers must check.
LitArea* ObjectPool::GetLitArea() {
    auto* s = Instance();
    return s ? s->litAreas->GetObject() : nullptr;
}
LightUpFX* ObjectPool::GetLightUpFX() {
    auto* s = Instance();
    return s ? s->lightUpFXs->GetObject() : nullptr;
}
CelebrationFX* ObjectPool::GetCelebrationFX() {
    Log::Info("》》》释放烟花");
    auto* s = Instance();
    return s ? s->celebrationFXs->GetObject() : nullptr;
}
TutorialText* ObjectPool::GetTutorialText() {
    Log::Info(">>>tutorialText>>>");
    auto* s = Instance();
    return s ? s->tutorialTexts->GetObject() : nullptr;
}
ParticleFXBasic* ObjectPool::GetStarFX() {
    auto* s = Instance();
    if (!s) return nullptr;
    auto* fx = s->starPickupFXs->GetObject();
    // A star effect reaches its pool only through this action; without it, ReturnToPool does
    // nothing. The lambda captures nothing and finds the service again when it runs.
    if (fx) fx->Init([](ParticleFXBasic* item) { ReturnStarFX(item); });
    return fx;
}
void ObjectPool::ReturnLitArea(LitArea* b) {
    if (auto* s = Instance()) s->litAreas->ReturnObject(b);
}
void ObjectPool::ReturnLightUpFX(LightUpFX* fx) {
    if (auto* s = Instance()) s->lightUpFXs->ReturnObject(fx);
}
void ObjectPool::ReturnCelebrationFX(CelebrationFX* fx) {
    if (auto* s = Instance()) s->celebrationFXs->ReturnObject(fx);
}
void ObjectPool::ReturnTutorialText(TutorialText* t) {
    if (auto* s = Instance()) s->tutorialTexts->ReturnObject(t);
}
void ObjectPool::ReturnStarFX(ParticleFXBasic* fx) {
    if (auto* s = Instance()) s->starPickupFXs->ReturnObject(fx);
}

void ObjectPool::ReturnAllCelebrationFX() {
    // Searches the world's enabled components, not the pool's own list of used items.
    for (auto* fx : World::Current().EnabledComponents<CelebrationFX>()) ReturnCelebrationFX(fx);
}

namespace {
template <class T>
void KeepMeshRoomIn(HyperCasual::ObjectPool<T>* pool, size_t triangles) {
    if (!pool) return;
    // Covers lent items too, since they will be used again for other blocks. The glow is left out
    // because Setup gives it no mesh.
    for (auto* items : {&pool->unusedObjects, &pool->usedObjects})
        for (auto& h : *items)
            if (T* fx = h.Get())
                for (ParticleSystem* p : {fx->ps.Get(), fx->trail.Get()})
                    if (p) p->ReserveMeshTriangles(triangles);
}
} // namespace

void ObjectPool::KeepMeshRoom(size_t triangles) {
    auto* s = Instance();
    if (!s) return;
    KeepMeshRoomIn(s->lightUpFXs.get(), triangles);
    KeepMeshRoomIn(s->celebrationFXs.get(), triangles);
}

// ---------------------------------------------------------------- follow

void FollowObject::Update() {
    // When the target is gone, the object stays where it last was.
    if (auto* t = target.Get()) {
        gameObject().SetPosition(t->Position() + offset.xy());
        gameObject().SetLocalZ(t->Z() + offset.z);
    }
}

void FollowTarget::Start() {
    if (!target)
        target = World::Current().FindObject("Player"); // the ball's root keeps its template name
    // Starts on the target, so the first frames do not glide in from afar.
    if (auto* t = target.Get()) gameObject().SetPosition(t->Position());
}
void FollowTarget::LateUpdate() {
    // Covers a fixed share of the remaining way each frame, whatever the frame's length: at 0.09,
    // a gap of 10 shrinks to 9.1, then to about 8.28.
    if (auto* t = target.Get()) gameObject().SetPosition(Vec2::Lerp(gameObject().Position(), t->Position(), elasicPower));
}

void FollowUIElement::LateUpdate() {
    if (auto* t = target.Get()) {
        gameObject().SetPosition(t->Position());
        gameObject().SetLocalZ(zOffset);
    }
}

// ---------------------------------------------------------------- templates

namespace {
ParticleSystem& Emitter(GameObject& go, float life, float speed, float size, int max) {
    auto& p = go.AddComponent<ParticleSystem>();
    p.main.playOnAwake = false;
    p.main.looping = false;
    p.main.duration = 0.1f;
    p.main.startLifetime = {life * 0.6f, life};
    p.main.startSpeed = {speed * 0.4f, speed};
    p.main.startSize = {size * 0.5f, size};
    p.main.maxParticles = max;
    // In world space, particles already born stay behind when the block they came from moves.
    p.main.simulationSpace = SimulationSpace::World;
    p.main.drag = 1.5f;
    p.emission.rateOverTime = 0;
    p.colorOverLifetime.enabled = true;
    p.colorOverLifetime.color = Gradient(Color::White(), Color(1, 1, 1, 0));
    p.sizeOverLifetime.enabled = true;
    p.SetSortingLayer("Effects");
    return p;
}
} // namespace

// The names must match the prefab paths held in ObjectPool, or its pools cannot find their items.
void RegisterEffectTemplates() {
    Templates::Register("Effects/LightUpFX", [](GameObject& go) {
        auto& fx = go.AddComponent<LightUpFX>();
        Emitter(go, 0.7f, 3.5f, 0.22f, 200);
        auto& trailGo = go.world().CreateObject("Trail", &go);
        auto& trail = Emitter(trailGo, 1.1f, 1.2f, 0.4f, 60);
        trail.main.gravityModifier = -0.05f;
        auto& glowGo = go.world().CreateObject("Glow", &go);
        auto& glow = Emitter(glowGo, 0.45f, 0, 6.f, 4);
        // Replaces the range of 3 to 6 that Emitter derived, so each glow has the same size.
        glow.main.startSize = {5.f, 5.f};
        fx.trail = &trail;
        fx.glow = &glow;
    });
    Templates::Register("Effects/CelebrationFX", [](GameObject& go) {
        auto& fx = go.AddComponent<CelebrationFX>();
        auto& ps = Emitter(go, 1.6f, 9.f, 0.3f, 400);
        ps.main.gravityModifier = 0.25f;
        ps.main.startColor = MinMaxColor(Color(1, 0.85f, 0.3f), Color(0.3f, 0.9f, 1));
        // Unscaled time keeps the fireworks at full pace while game time is slowed or stopped.
        ps.main.useUnscaledTime = true;
        auto& trailGo = go.world().CreateObject("Trail", &go);
        auto& trail = Emitter(trailGo, 2.f, 4.f, 0.5f, 120);
        trail.main.startColor = MinMaxColor(Color(1, 0.4f, 0.8f), Color(1, 1, 1));
        trail.main.useUnscaledTime = true;
        fx.trail = &trail;
    });
    Templates::Register("Effects/StarPickupFX", [](GameObject& go) {
        go.AddComponent<ParticleFXBasic>();
        auto& ps = Emitter(go, 0.6f, 4.f, 0.3f, 60);
        ps.main.startColor = MinMaxColor(Color(1, 0.9f, 0.4f), Color(1, 1, 0.8f));
        // This burst is the effect's only source of particles, as the rate is 0 and Play emits
        // none itself.
        ps.emission.bursts.push_back({0, 40, 1, 0.1f});
        ps.shape.shapeType = EmitShape::Circle;
        ps.shape.radius = 0.3f;
        ps.texture = ProceduralTextures::Star();
    });
    Templates::Register("Effects/LitArea", [](GameObject& go) {
        go.AddComponent<LitArea>();
        auto& sr = go.AddComponent<SpriteRenderer>(Sprite::Create(ProceduralTextures::Ring(), 128));
        sr.color = Color(1, 1, 0.8f, 0.6f);
        sr.blend = BlendMode::Additive;
        sr.SetSortingLayer("Effects");
    });
    Templates::Register("Effects/TutorialText", [](GameObject& go) {
        auto& t = go.AddComponent<TutorialText>();
        auto& text = go.AddComponent<TextRenderer>();
        text.fontSize = 0.7f;
        text.outlineWidth = 0.04f;
        text.outlineColor = Color(0, 0, 0, 0.7f);
        text.SetSortingLayer("Effects");
        // KeepInView reaches the text through this handle and does nothing without it.
        t.tutorialText = &text;
    });
    Templates::Register("Singletons/ObjectPool", [](GameObject& go) { go.AddComponent<ObjectPool>(); });
}

} // namespace Lumora
