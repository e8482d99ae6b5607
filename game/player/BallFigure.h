#pragma once
// The figure inside the ball, built for each skin from its look: the core with
// its markings, the face with two eyes, the skin's shape detail, and the three
// booster outfits (hidden until a booster dresses the ball). One state machine
// poses every skin's figure from the parameters AnimationController feeds it:
//
//   Fly    in the air, blinking now and then       Rise   going up fast (Blend > 2)
//   Fall   dropping fast (Blend < -10)             Brace  about to hit something (Brace < 1)
//   Land   the landing squish, then Sit (blinking), Doze once landed for a while (LandForce > 400)
//   Wall   standing on a wall                      Spin   the double jump's turn
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/Animator.h"
#include "game/player/BallLook.h"

namespace Lumora {
class AnimationController;
}

namespace Lumora::Game {

class PlayerController;

// Shared by every ball; built once.
std::shared_ptr<Engine::AnimatorController> BallFigureController();

// Builds the figure under the visual child and hands its parts to the
// animation controller (colours) and the ball (outfits).
void BuildBallFigure(Engine::GameObject& visual, AnimationController& ac, PlayerController& pc, const BallLook& look);

} // namespace Lumora::Game
