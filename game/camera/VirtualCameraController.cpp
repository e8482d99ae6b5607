#include "game/camera/VirtualCameraController.h"

namespace Lumora {

using Game::LevelEvents;

bool VirtualCameraController::OnCreate() {
    if (!SingletonCreate::OnCreate()) return false;
    _levelStarting = LevelEvents::levelStarting.Add([](Game::GameLevel& level) { InitController(level); });
    _stateChanged = LevelEvents::gameStateChanged.Add([](GameState s) { AnnounceGameState(s); });
    _blockLit = LevelEvents::blockLit.Add([](Game::BlockController& b) { AnnounceBlockLit(b); });
    return true;
}

void VirtualCameraController::OnDestroy() {
    LevelEvents::levelStarting.Remove(_levelStarting);
    LevelEvents::gameStateChanged.Remove(_stateChanged);
    LevelEvents::blockLit.Remove(_blockLit);
}

// The switch is off (a compile-time constant), so the rig's work never runs:
// these are the seams where it would.
void VirtualCameraController::InitController(Game::GameLevel&) {}
void VirtualCameraController::AnnounceGameState(GameState) {}
void VirtualCameraController::AnnounceBlockLit(Game::BlockController&) {}
float VirtualCameraController::GetOrthoSize() { return 0; }

} // namespace Lumora
