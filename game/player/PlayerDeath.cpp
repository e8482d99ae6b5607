// The end of an attempt: the ball dies, the camera zooms out, the revive offer follows.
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

namespace {

// Waits in real time because GameOver has set the time scale to 0 by the time this starts; a wait
// in game time would not end.
Routine OpenReviveAfter(float seconds) {
    co_await WaitForSecondsRealtime(seconds);
    // The level may have been left in the meantime.
    if (LevelHost* host = LevelHost::Current())
        if (host->CurrentLevel()) host->OpenRevive();
}

} // namespace

// ---- end of the attempt ----

void PlayerController::GameOver(const std::string& failType) {
    // Only the first cause of death counts. The state changes before any effect or event below, so
    // a second spike contact, or a call made from a listener, returns here and the failure is
    // reported once.
    if (state != State::Normal) return;
    _lastFailType = failType;
    ChangeState(State::Fail);
    HapticFeedback::Generate(GameSettings::InGame().hapticFeedbackPlayerDead);

    if (LightUpAura* aura = _lightUpAura.Get()) {
        aura->isActivated = false;
        aura->HideAura();
    }

    SetActive(jumpMaxText, false);
    if (ParticleSystem* fx = deathFX.Get()) fx->Play();
    SoundManager::PlaySound("Death");

    // Only the visual child is switched off. The ball's own object stays active, since the routine
    // started at the end runs on it.
    if (AnimationController* a = animC.Get()) a->gameObject().SetActive(false);
    if (LevelFraming* focus = camFocus.Get()) focus->zoomOut = true;

    // With the body and collider off, the ball stays where it died and meets nothing more.
    if (Rigidbody2D* rb = _rigidBody.Get()) rb->SetSimulated(false);
    if (CircleCollider2D* c = _collider.Get()) c->SetEnabled(false);

    Log::Info("Player dead!");

    GameLevel* level = _gameLevelRef.Get();
    if (level) level->ZoomOutCamera();
    // Raised before wonLastGame and the completion percentage are stored, so listeners should not
    // read those as this attempt's result.
    LevelEvents::gameStateChanged.Invoke(GameState::EndLevel);
    auto& pd = GameDataBase::PlayerData();
    pd.wonLastGame = false;

    // Every failed attempt is reported; one that ends before the first landing
    // gives the ball's start as its last position.
    Vec2 lastPosition = gameObject().Position();
    if (BlockController* last = _lastTouchedBlock.Get())
        lastPosition = last->gameObject().Position();
    else if (GameObject* start = level ? level->playerStart.Get() : nullptr)
        lastPosition = start->Position();
    Analytics::SendDeltaEvent::MissionFailed(failType, lastPosition);

    // Freezes game time; whatever has to move on from here, the revive offer included, must count
    // real time.
    Time::SetTimeScale(0);

    if (level) {
        // Rounded up, so a single lit block never shows as 0: 1 of 30 is 3.33 and becomes 4. Up to
        // 100 blocks, 100 means all are lit (29 of 30 gives 97); in larger levels it can come
        // early, as 199 of 200 is 99.5 and becomes 100.
        int blockCount = static_cast<int>(level->blocks.size());
        // A level without blocks has nothing to share out (and no division by zero).
        int percentage = blockCount > 0
                             ? static_cast<int>(std::ceil(static_cast<double>(level->LitBlockCount()) * 100.0 /
                                                          static_cast<double>(blockCount)))
                             : 0;
        pd.SetCompletionPercentage(percentage, level->levelIdx);
    }

    StartRoutine(OpenReviveAfter(GameSettings::CameraFocus().zoomOutWinDuration));
}

} // namespace Lumora::Game
