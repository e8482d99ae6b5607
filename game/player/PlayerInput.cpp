// Taps and arrow keys become jump requests; holding the pointer eases gravity on the way up.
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

// ---- every frame: input and gravity ----

void PlayerController::Update() {
    // Through the first tenth of a second of a level, neither input nor the gravity update below
    // runs.
    if (Time::timeSinceLevelLoad() < 0.1) return;
    if (state == State::Fail) return;
    if (WinConditionChecker::GameOver()) return;
    if (!canInteract) return;
    // An open popup has the keys and taps: the pause freezes the game too, and a
    // key press must not thaw it under the popup.
    if (LevelHost* host = LevelHost::Current(); host && host->InputCaptured()) return;

    // One request at most per frame, with the tap ahead of the keys. A tap passes 0, which leaves
    // the side to the pointer; a key names its side.
    if (Input::GetPointerDown() && !Input::IsPointerOverUI())
        TryToJump(0);
    else if (Input::GetKeyDown(Key::Right))
        TryToJump(+1);
    else if (Input::GetKeyDown(Key::Left))
        TryToJump(-1);

    Rigidbody2D* rb = _rigidBody.Get();
    if (!rb) return;
    const auto& ps = GameSettings::Player();
    // With a gravityScale of 2.5, falling or not holding gives 3.75. If the setting is off, a held
    // rise keeps whatever scale was set last.
    if (Input::GetPointer() && rb->Velocity().y > 0) {
        if (ps.reduceGravityWhenHoldingJump) rb->SetGravityScale(ps.gravityScale * ps.reduceGravityScale);
    } else {
        rb->SetGravityScale(ps.gravityScale * 1.5f);
    }
}

bool PlayerController::inputOnRightSide() const {
    if (GameDataBase::PlayerData().usePlayerCenterJumping)
        return PointerWorldPosition().x > gameObject().Position().x;
    // Integer half: a 1081 wide screen splits at 540, and a pointer exactly on the split counts as
    // left.
    int halfWidth = static_cast<int>(Input::ScreenSize().x) / 2;
    return Input::PointerPosition().x > static_cast<float>(halfWidth);
}

Vec2 PlayerController::PointerWorldPosition() const {
    // With no main camera the ball's own position comes back, so the centre test above answers
    // left.
    if (Camera* cam = Camera::Main()) return cam->ScreenToWorldPoint(Input::PointerPosition());
    return gameObject().Position();
}

void PlayerController::TryToJump(int overrideJumpDirection) {
    // Under inifinteJumps the count still drops with each jump and can go below zero, hence tests
    // against <= 0 rather than == 0.
    if (_jumpsRemaining <= 0 && !inifinteJumps) {
        ShowNoJumpsMessage();
        return;
    }
    int direction = overrideJumpDirection != 0 ? overrideJumpDirection : (inputOnRightSide() ? 1 : -1);
    _jumpDirection = direction;
    // LandOnWall sets the blocked side: a wall normal of (1, 0) means the wall is on the left, so
    // -1 is refused. The refusal costs no jump, and 0 blocks nothing because direction is 1 or -1.
    if (direction == _blockedJumpDirection) {
        SoundManager::PlaySound("CantJump");
        return;
    }
    TriggerJump();
}

void PlayerController::ShowNoJumpsMessage() {
    GameObject* text = jumpMaxText.Get();
    if (!text) return;
    text->SetPosition(gameObject().Position() + Vec2{0, 2.5f});
    text->SetRotation(0);
    text->SetActive(true);
}

// Only records the request; the velocity changes in HandleJump, on the next FixedUpdate that sees
// _jump.
void PlayerController::TriggerJump() {
    _blockedJumpDirection = 0;
    if (TutorialText* hint = _tutorialText.Get()) {
        std::string shown;
        if (TextRenderer* t = hint->tutorialText.Get()) shown = t->text;
        Log::Info(">>>_tutorialText> " + shown);
        ObjectPool::ReturnTutorialText(hint);
        _tutorialText = nullptr;
    }
    // HandleTutorial stops time while its hint shows, and this jump is what starts it again.
    if (Time::timeScale() == 0) Time::SetTimeScale(1);

    _jump = true;
    LevelEvents::ballJumped.Invoke(_jumpDirection);
    // Kept from the moment of the request, since the pointer may have moved by the physics step.
    // Only straight jumping reads it.
    _jumpClickPosition = (PointerWorldPosition() - gameObject().Position()).Normalized();
    // Spent before HandleJump runs, so PlayJumpSound sees the count left after this jump.
    _jumpsRemaining -= 1;
    if (ParticleSystem* fx = jumpFX.Get()) fx->Emit(10);
}

} // namespace Lumora::Game
