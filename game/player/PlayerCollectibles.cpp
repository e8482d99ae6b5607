// Boosters and collectibles in play, and the Magic Hat's aura.
#include "game/player/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/Text.h"
#include "game/analytics/SendDeltaEvent.h"
#include "game/audio/HapticFeedback.h"
#include "game/audio/SoundManager.h"
#include "game/effects/ObjectPool.h"
#include "game/level/BlockController.h"
#include "game/level/BlockParts.h"
#include "game/level/CollectibleController.h"
#include "game/level/GameLevel.h"
#include "game/level/LevelEvents.h"
#include "game/level/LevelHost.h"
#include "game/level/PlayerLitArea.h"
#include "game/level/Wall.h"
#include "game/level/WinConditionChecker.h"
#include "game/player/AnimationController.h"
#include "game/player/LightUpAura.h"
#include "game/player/PlayerSupport.h"
#include "game/level/PrefabAssets.h"
#include "game/level/SpriteAssets.h"
#include "engine/core/Templates.h"
#include "game/progress/PlayerData.h"
#include "game/shared/GameSettings.h"

namespace Lumora::Game {

using namespace Engine;
using Data::GameDataBase;
using Data::GameSettings;
using Sound::SoundManager;

// ---- boosters and collectibles ----

void PlayerController::ActivateBoosters(const std::vector<BoosterType>& activeBoosters) {
    currentActiveBoosters = activeBoosters;
    auto has = [&](BoosterType b) {
        return std::find(activeBoosters.begin(), activeBoosters.end(), b) != activeBoosters.end();
    };
    // Only builds the aura; it stays inactive until PlayPortalAnimation calls ActivateAura.
    if (has(BoosterType::MagicHat)) {
        magicHatActive = true;
        CreateLightUpAura();
    }
    if (has(BoosterType::MetalBoots)) {
        isSpikeImmune = true;
        // Once per level: the spikes present now stop touching the ball at all.
        if (CircleCollider2D* mine = _collider.Get()) {
            for (auto* spike : World::Current().EnabledComponents<SpikeController>())
                if (auto* c = spike->GetComponent<Collider2D>()) Physics2D::IgnoreCollision(mine, c);
            for (auto* spike : World::Current().EnabledComponents<SpikeRoundController>())
                if (auto* c = spike->GetComponent<Collider2D>()) Physics2D::IgnoreCollision(mine, c);
        }
    }
    if (has(BoosterType::SpringShoes)) {
        // Both values are set: _jumpsRemaining counts at once, while jumpsAmmount is what the
        // entrance copies back into it, so the third jump also survives a revive.
        jumpsAmmount = 3;
        _jumpsRemaining = 3;
        // Shoes with boots give outfit 3, shoes alone 2, boots alone 1. With neither, the outfit
        // is left as it is.
        ActivateVisualStyle(has(BoosterType::MetalBoots) ? 3 : 2);
    } else if (has(BoosterType::MetalBoots)) {
        ActivateVisualStyle(1);
    }
}

void PlayerController::ActivateVisualStyle(int index) {
    // An index outside 1 to 3 keeps the current list. Objects of an outfit chosen earlier are not
    // switched off here.
    if (index == 1) boosterVisualObjects = visualStyleObjects1;
    else if (index == 2) boosterVisualObjects = visualStyleObjects2;
    else if (index == 3) boosterVisualObjects = visualStyleObjects12;
    // Rebuilt from the objects that are alive and carry a SpriteRenderer, so this list can be
    // shorter than boosterVisualObjects and the two must not be paired by index.
    boosterVisualSprites = {};
    for (auto& h : boosterVisualObjects)
        if (GameObject* go = h.Get()) {
            go->SetActive(true);
            if (auto* sr = go->GetComponent<SpriteRenderer>()) boosterVisualSprites.emplace_back(sr);
        }
}

void PlayerController::CreateLightUpAura() {
    // One aura per ball: a repeated call keeps the existing one while its handle is alive.
    if (_lightUpAura) return;
    CircleCollider2D* mine = _collider.Get();
    GameObject& go = gameObject().world().CreateObject("LightUpAura", gameObject().Parent());
    go.layer = gameObject().layer;
    go.SetLocalScale({LightUpAura::kScale, LightUpAura::kScale});
    // Local coordinates match the ball's because both objects share the same parent.
    go.SetLocalPosition(gameObject().LocalPosition());
    // Its own kinematic body, so resting (static) blocks are reported too.
    auto& rb = go.AddComponent<Rigidbody2D>();
    rb.SetBodyType(RigidbodyType2D::Kinematic);
    rb.useFullKinematicContacts = true;
    auto& c = go.AddComponent<CircleCollider2D>();
    // The ball's own collider offset is copied so that both circles have the same centre; without
    // a collider the offset is zero and the radius below falls back to kRadius.
    c.SetOffset(mine ? mine->Offset() : Vec2{});
    c.SetTrigger(true);
    // In the aura's local units: a ball radius of 0.5 gives 0.5 * 8 = 4, and the ring below
    // becomes 8 by 8. The object's scale of 0.9 comes on top of these figures, so changing kScale
    // changes the aura's size as well as kRadiusFactor does.
    float reach = (mine ? mine->Radius() : kRadius) * LightUpAura::kRadiusFactor;
    c.SetRadius(reach);
    auto& sr = go.AddComponent<SpriteRenderer>();
    // The ring is drawn as wide as the aura reaches.
    sr.drawMode = SpriteDrawMode::Sliced;
    sr.size = {2 * reach, 2 * reach};
    sr.SetSortingLayer("Player");
    sr.color = Color(0.78f, 0.55f, 1.0f, 0.45f);
    sr.blend = BlendMode::Additive;
    auto& aura = go.AddComponent<LightUpAura>();
    aura.player = this;
    auto* prefabs = Data::PrefabAssets::Instance();
    // The particles are optional. They become a child of the aura, so they move with it, and start
    // inactive because ActivateAura is what shows them.
    if (prefabs && !prefabs->auraParticles.empty())
        if (GameObject* fx = Templates::Instantiate(prefabs->auraParticles, {}, 0, &go)) {
            fx->SetLocalPosition({0, 0});
            fx->SetActive(false);
            aura.auraParticles = fx;
        }
    // Only stored, not put on the renderer: the ring stays without a sprite until ActivateAura
    // assigns it.
    if (auto* sprites = Data::SpriteAssets::Instance()) aura.auraSprite = sprites->aura;
    _lightUpAura = &aura;
}

// Called from the aura's trigger. Bombs, moving, kinematic and effector blocks are passed over, as
// is anything without a BlockController. The IsLit test also keeps a block that is already lit
// from being hit again and from repeating the sound.
void PlayerController::OnAuraCollision(LightUpAura& aura, Collider2D& collider) {
    // The liveness test comes before the collider is dereferenced, since a destroyed one could
    // still be reported.
    if (!aura.isActivated || !Engine::IsAlive(&collider)) return;
    BlockController* block = collider.gameObject().GetComponent<BlockController>();
    if (!block || block->IsBomb() || block->isKinematic || block->useMove || block->useEffector || block->IsLit())
        return;
    block->PlayerHit();
    SoundManager::PlaySound("MagicAura");
}

// Applies one pickup. Whatever its kind, both lasting effects are ended first: a Star taken during
// infinite jumps switches them off, and a new InfiniteJumps pickup hides the Taser's lit area.
void PlayerController::ActivateCollectible(CollectibleEffect effect, Vec3 pickupPos) {
    (void)pickupPos;
    if (PlayerLitArea* area = litArea.Get()) area->gameObject().SetActive(false);
    inifinteJumps = false;

    // The callbacks below hold a handle instead of a bare this, so each can check that the ball
    // still exists when its wait ends.
    Handle<PlayerController> self(this);
    switch (effect) {
    case CollectibleEffect::InfiniteJumps:
        inifinteJumps = true;
        // The 3 seconds are game time: the wait stretches in slow motion and stands still while
        // the time scale is 0.
        WaitFor(3, [self] {
            if (PlayerController* p = self.Get()) p->inifinteJumps = false;
        });
        break;
    case CollectibleEffect::Taser:
        if (litArea) litArea->gameObject().SetActive(true);
        WaitFor(3, [self] {
            if (PlayerController* p = self.Get())
                if (p->litArea) p->litArea->gameObject().SetActive(false);
        });
        break;
    case CollectibleEffect::Star:
        // The count rises at once, but ValueWasUpdated follows 0.2 game seconds later, so its
        // listeners hear of the star after that delay.
        GameDataBase::PlayerData().starsCollectedInLevel += 1;
        WaitFor(0.2f, [] { GameDataBase::PlayerData().ValueWasUpdated(); });
        break;
    case CollectibleEffect::LightWave:
        // The pool may hand out nothing, and then the pickup has no visible effect. The wave
        // starts at the ball but is not made its child, so it does not travel with it.
        if (LitArea* wave = ObjectPool::GetLitArea()) {
            wave->gameObject().SetPosition(gameObject().Position());
            wave->gameObject().SetParent(nullptr);
            wave->Play();
        }
        break;
    // These kinds do nothing beyond the reset at the top.
    case CollectibleEffect::HomingJumps:
    case CollectibleEffect::None:
        break;
    }
}

} // namespace Lumora::Game
