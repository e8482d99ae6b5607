// Lighting: the ball landing, points, the spread through touching blocks, the force field switching on.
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
#include "game/level/BlockSupport.h"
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

namespace Lumora::Game {

using namespace Engine;
using Data::GameSettings;

using namespace BlockSupport;

// ---------------------------------------------------------------- force field

void BlockController::ToggleEffector(bool isActive) {
    EffectorController* e = effector2D.Get();
    if (!e) return;
    // The field must not act on the block it belongs to. The pair is excluded on every call,
    // before the field can become active.
    if (Collider2D* mine = col.Get())
        if (CircleCollider2D* field = e->col.Get()) Physics2D::IgnoreCollision(field, mine, true);
    if (isActive) {
        GameObject* parent = nullptr;
        if (GameLevel* level = CurrentLevel()) parent = &level->gameObject();
        else parent = gameObject().Parent();
        // The field hangs under the level, or beside the block when there is no level, so it is
        // not the block's child. Its position is therefore set from the block here, before
        // activation, and it never comes on at an old place. Switching off leaves parent and
        // position as they are.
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
    // Must come before Collide: the first award that isn't zero sets hasGivenPointsToPlayer, so a
    // landing pays the player's rate and the block rate inside Collide adds nothing. With a player
    // rate of 0 the flag stays clear and Collide pays instead.
    GivePointsToPlayer(GameSettings::Block().pointsPlayerLightsUp);
    Collide(false);
}

void BlockController::PlayerRelease() {
    if (!showTutorialText) return;
    if (GameLevel* level = CurrentLevel()) level->HideTutorial(this);
}

void BlockController::GivePointsToPlayer(int points) {
    if (isExplosionPart || points == 0 || hasGivenPointsToPlayer) return;
    // Set before the event, so a listener that leads back here cannot pay twice. The total is also
    // updated first, so listeners read the new sum.
    hasGivenPointsToPlayer = true;
    auto& pd = Data::GameDataBase::PlayerData();
    pd.ingamePoints(pd.ingamePoints() + points);
    LevelEvents::pointsGiven.Invoke(points);
}

// Returns true only when this call lit the block; a block already lit just gets its motion and
// field started again.
bool BlockController::Collide(bool focusLitBlock) {
    // Tested before isLit(true) below, which would make the condition false.
    if (IsBomb() && !_isLit) StartDelayedExplosion();
    bool result = false;
    if (!_isLit) {
        isLit(true);
        // Light the whole cluster of touching blocks before going on.
        auto touching = collisionStayBlocks;
        // The block is already marked lit, which ends the recursion. With A, B and C all touching,
        // A lights B, B skips A and lights C, and A's loop then finds C lit. The loop walks a copy
        // because nested calls may change the list.
        for (auto& h : touching)
            if (LiveAndActive(h) && !h->IsLit()) h->Collide(true);

        HapticFeedback::Generate(GameSettings::InGame().hapticFeedbackLightUpBlock);
        LevelHost* host = LevelHost::Current();
        // Asked once the touching blocks are lit, but before blockLit is raised for this one.
        bool last = host && host->CurrentLevel() && host->IsLastBlock();
        GivePointsToPlayer(GameSettings::Block().pointsBlockLightsUp);

        LightUpFX* fx = ObjectPool::GetLightUpFX();
        if (auto* arp = Data::ArpeggioPlayer::Instance()) arp->PlayKey();
        LevelEvents::blockLit.Invoke(*this);

        // A landing passes false; blocks lit by spread or by a link pass true and become a
        // temporary camera target.
        if (focusLitBlock)
            if (GameLevel* level = CurrentLevel())
                if (LevelBall* p = level->player.Get())
                    if (LevelFraming* focus = p->camFocus.Get(); focus && col)
                        focus->AddTempTarget(*col, GameSettings::CameraFocus().blockExplodePartsFocusDuration);

        // Generic so that one switch serves both effect types; a null effect is skipped.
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
        // A negative index means the layer is not defined, and the block then keeps its own.
        int solidLit = Layers::NameToLayer("SolidLit");
        if (solidLit >= 0) gameObject().layer = solidLit;
        // Picks sprite, outline texture and glow from _isLit, so it has to follow isLit(true).
        LightToggle(true);
        result = true;
    }
    isMoving = true;
    // FixedUpdate rests while there is no motion, so setting isMoving alone would not start a
    // resting block.
    WakeSteps();
    ToggleEffector(true);
    return result;
}

void BlockController::ConnectedBlockLitStateChanged() {
    bool anyLit = std::any_of(connectedBlocks.begin(), connectedBlocks.end(),
                              [](auto& h) { return h && h->IsLit(); });
    // One lit partner is enough to light the whole group; with none lit, nothing happens.
    if (!anyLit) return;
    auto partners = connectedBlocks;
    for (auto& h : partners)
        if (h && !h->IsLit()) h->Collide(true);
    Collide(true);
}

} // namespace Lumora::Game
