/*
 * Keeps a trigger circle centred on the ball and hands the colliders it meets to
 * PlayerController::OnAuraCollision, which decides what lights up. The isActivated flag gates both
 * following and reporting; ActivateAura sets it, but HideAura leaves it alone, so GameOver clears
 * it separately.
 */
#include "game/player/LightUpAura.h"

#include "engine/physics/Physics2D.h"
#include "engine/render/Sprite.h"
#include "game/player/PlayerController.h"

namespace Lumora::Game {

using namespace Engine;

void LightUpAura::ActivateAura(const std::vector<Color>& colors) {
    _colors = colors;
    isActivated = true;
    // Moved before the collider is toggled, so the fresh enter reports belong to the ball's
    // present position.
    if (auto* p = player.Get()) gameObject().SetPosition(p->gameObject().Position());
    if (auto* c = GetComponent<CircleCollider2D>()) {
        c->SetEnabled(false);
        c->SetEnabled(true);
    }
    if (auto* sr = GetComponent<SpriteRenderer>()) sr->sprite = auraSprite;
    if (auto* fx = auraParticles.Get()) fx->SetActive(true);
}

void LightUpAura::HideAura() {
    if (auto* sr = GetComponent<SpriteRenderer>()) sr->sprite = nullptr;
    if (auto* fx = auraParticles.Get()) fx->SetActive(false);
}

void LightUpAura::Update() {
    if (!isActivated) return;
    if (auto* p = player.Get()) gameObject().SetPosition(p->gameObject().Position());
}

void LightUpAura::OnTriggerEnter2D(Collider2D& other) {
    if (!isActivated) return;
    if (auto* p = player.Get()) p->OnAuraCollision(*this, other);
}

} // namespace Lumora::Game
