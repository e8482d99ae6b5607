#include "game/camera/BGScaler.h"

#include <cmath>

#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"

namespace Lumora {

using namespace Engine;

namespace {
void SetDrawSize(SpriteRenderer* r, Vec2 size) {
    if (r) r->size = size;
}
} // namespace

void MirrorBG::UpdateBG() {
    if (!sr) sr = gameObject().GetComponent<SpriteRenderer>();
    SpriteRenderer* from = target.Get();
    if (!from) return;
    GameObject& self = gameObject();
    self.SetPosition(from->gameObject().Position());
    // The draw order inside the background layer comes from z: keep the copy
    // at the fixed depth whatever its parent's.
    if (GameObject* parent = self.Parent()) self.SetLocalZ(-5 - parent->Z());
    else self.SetLocalZ(-5);
    SetDrawSize(sr.Get(), from->size);
    self.SetLocalScale(Vec2{1, 1});
    Vec2 world = self.LossyScale();
    if (world.x != 0 && world.y != 0) self.SetLocalScale(Vec2{1 / world.x, 1 / world.y});
}

Vec2 BGScaler::ViewSize(float orthographicSize, Vec2 screen) {
    if (!(orthographicSize > 0) || !std::isfinite(orthographicSize) || !(screen.x > 0) || !(screen.y > 0)) return {};
    float h = 2 * orthographicSize;
    return {h * screen.x / screen.y, h};
}

void BGScaler::Fit() {
    Camera* cam = Camera::Main();
    Vec2 view = cam ? ViewSize(cam->orthographicSize, cam->PixelSize()) : Vec2{};
    if (view.x <= 0) {
        if (!sr) sr = gameObject().GetComponent<SpriteRenderer>();
        SetDrawSize(sr.Get(), kFallbackSize);
        return;
    }
    if (!sr) sr = gameObject().GetComponent<SpriteRenderer>();
    SetDrawSize(sr.Get(), view);
    if (MirrorBG* m = mirrorBG.Get()) m->UpdateBG();
    if (BGCover* c = cover.Get()) c->Cover(view);
    if (lCollider) PlaceColliders(view);
}

void BGScaler::PlaceColliders(Vec2 view) {
    // Rebuilding a shape costs a body update: only when the view changed size.
    if (view == _collidersFor) return;
    _collidersFor = view;
    float w = view.x, h = view.y;
    if (BoxCollider2D* c = lCollider.Get()) {
        c->SetSize({1, h});
        c->SetOffset({w / 2 + c->Size().x / 2, 0});
    }
    if (BoxCollider2D* c = rCollider.Get()) {
        c->SetSize({1, h});
        c->SetOffset({-(w / 2 + c->Size().x / 2), 0});
    }
    if (BoxCollider2D* c = tCollider.Get()) {
        c->SetSize({w, 1});
        c->SetOffset({0, h / 2 + c->Size().y / 2});
    }
    if (BoxCollider2D* c = bCollider.Get()) {
        c->SetSize({w, 1});
        c->SetOffset({0, -(h / 2 + c->Size().y / 2)});
    }
}

} // namespace Lumora
