#pragma once
// The virtual-camera controller: the hook a scripted camera rig would hang on.
// It hears the level's phases and lit blocks (Game::LevelEvents), but its
// master switch is off and nothing turns it on: every operation returns at
// once, it has no physics-step work and GetOrthoSize() is 0. The main
// camera is placed by CameraFocus alone. Created on demand (the game manager
// touches it when it cleans up a level) and lives for the run.
#include "engine/core/Object.h"
#include "game/level/LevelEvents.h"
#include "game/shared/Singletons.h"

namespace Lumora::Game {
class GameLevel;
class BlockController;
} // namespace Lumora::Game

namespace Lumora {

class VirtualCameraController : public Singletons::SingletonCreate<VirtualCameraController> {
public:
    static constexpr bool ISENABLED = false;
    bool isInit = false;

    static void InitController(Game::GameLevel& level);
    static void AnnounceGameState(GameState state);
    static void AnnounceBlockLit(Game::BlockController& block);
    // Orthographic size the rig asks for; 0 while the switch is off.
    static float GetOrthoSize();

    bool OnCreate() override;
    void OnDestroy() override;

private:
    int _levelStarting = 0, _stateChanged = 0, _blockLit = 0;
};

} // namespace Lumora
