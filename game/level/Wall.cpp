/*
 * Puts a wall's level data on its object and gives the tiled picture and the collider the same
 * size, so what is drawn matches what is hit.
 */
#include "game/level/Wall.h"

#include "engine/physics/Physics2D.h"
#include "engine/render/Sprite.h"

namespace Lumora::Game {

using namespace Engine;

void Wall::Setup() {
    if (!sr) sr = GetComponent<SpriteRenderer>();
    if (!boxCol) boxCol = GetComponent<BoxCollider2D>();
    if (SpriteRenderer* r = sr.Get()) {
        r->drawMode = SpriteDrawMode::Tiled;
        r->size = size;
    }
    if (BoxCollider2D* c = boxCol.Get()) c->SetSize(size);
}

void Wall::Load(const WallData& data) {
    gameObject().name = data.ObjectName();
    gameObject().SetLocalPosition(data.position);
    gameObject().SetLocalRotation(data.RotationZ());
    size = data.size;
    disableOnJump = data.disableOnJump;
    // Awake may already have applied an older size, so the loaded one has to be pushed again.
    Setup();
}

Rect Wall::worldRect() const {
    Vec2 pos = gameObject().Position();
    Vec2 s = sr ? sr->Bounds().Size() : size;
    return {pos - s * 0.5f, pos + s * 0.5f};
}

} // namespace Lumora::Game
