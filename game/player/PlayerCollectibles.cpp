// Boosters and collectibles in play.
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
#include "game/progress/PlayerData.h"
#include "game/shared/GameSettings.h"

namespace Lumora::Game {

using namespace Engine;
using Data::GameDataBase;
using Data::GameSettings;
using Sound::SoundManager;

// ---- boosters and collectibles ----

void PlayerController::ActivateBoosters(const std::vector<BoosterType>& activeBoosters) {
    // Boosters are switched off for now (AreBoostersActive is false): the ball
    // keeps the list and nothing else changes.
    currentActiveBoosters = activeBoosters;
}

void PlayerController::ActivateCollectible(CollectibleEffect effect, Vec3 pickupPos) {
    (void)pickupPos;
    if (PlayerLitArea* area = litArea.Get()) area->gameObject().SetActive(false);
    inifinteJumps = false;

    Handle<PlayerController> self(this);
    switch (effect) {
    case CollectibleEffect::InfiniteJumps:
        inifinteJumps = true;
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
        GameDataBase::PlayerData().starsCollectedInLevel += 1;
        WaitFor(0.2f, [] { GameDataBase::PlayerData().ValueWasUpdated(); });
        break;
    case CollectibleEffect::LightWave:
        if (LitArea* wave = ObjectPool::GetLitArea()) {
            wave->gameObject().SetPosition(gameObject().Position());
            wave->gameObject().SetParent(nullptr);
            wave->Play();
        }
        break;
    case CollectibleEffect::HomingJumps:
    case CollectibleEffect::None:
        break;
    }
}

} // namespace Lumora::Game
