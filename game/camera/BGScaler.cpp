#include "game/camera/BGScaler.h"

#include <cmath>

#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"

namespace Lumora {

using namespace Engine;

namespace {
void SetDrawSize(SpriteRenderer* r, Vec2 size) {
    if (r && !(r->size == size)) r->size = size;
}
} // namespace

void MirrorBG::UpdateBG() {
    if (!sr) sr = gameObject().GetComponent<SpriteRenderer>();
    SpriteRenderer* from = target.Get();
    if (!from) return;
    GameObject& self = gameObject();
    GameObject* parent = self.Parent();
    // Each value is written only when it changed, so a still camera costs compares.
    Vec2 position = from->gameObject().Position();
    if (!(self.Position() == position)) self.SetPosition(position);
    // Draw order inside the background layer comes from z: the copy keeps its
    // fixed depth whatever its parent's.
    float z = -5 - (parent ? parent->Z() : 0);
    if (self.LocalZ() != z) self.SetLocalZ(z);
    SetDrawSize(sr.Get(), from->size);
    // World scale 1: the inverse of the parents' scale.
    Vec2 parentScale = parent ? parent->LossyScale() : Vec2{1, 1};
    Vec2 local{parentScale.x != 0 ? 1 / parentScale.x : 1, parentScale.y != 0 ? 1 / parentScale.y : 1};
    if (!(self.LocalScale() == local)) self.SetLocalScale(local);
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
