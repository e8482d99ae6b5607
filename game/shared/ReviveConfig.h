#pragma once
#include "game/shared/ProcessState.h"
// How a failed ball looks for its revive spot. The revive itself comes in a later
// step of the game; until then nothing reads this but the ball's CanRevive.
namespace Lumora::Game {

class ReviveConfig {
public:
    enum class ReviveType : int { LastBlock = 0, ClosestBlock = 1 };
    static inline ReviveType reviveType = ReviveType::ClosestBlock;

private:
    // Back to these start values on ProcessState::ResetAll (tests, a restart).
    static inline const bool _kept = ::Lumora::ProcessState::Keep("ReviveConfig", reviveType);
};

} // namespace Lumora::Game
