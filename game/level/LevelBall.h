#pragma once
// The ball as the level world sees it, and the camera framing it carries. The
// level builds the ball from its template, lets it out of its portal, revives
// it, and the win checker stops it; blocks pull themselves into the framing.
// The player layer implements LevelBall (PlayerController) and the camera layer
// LevelFraming (CameraFocus), so level code never includes either.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/level/BallLanding.h"
#include "game/shared/Event.h"
#include "game/shared/ReviveConfig.h"
#include "game/shared/SharedTypes.h"
#include "game/shared/ProcessState.h"

namespace Lumora::Engine {
class Collider2D;
struct Collision2D;
} // namespace Lumora::Engine

namespace Lumora::Game {

class LevelBall;

// What the level asks of the camera framing: jump to the whole-level view, zoom
// out (before the first tap and after the attempt), keep a collider in view.
class LevelFraming : public Engine::Component {
public:
    bool zoomOut = true;

    // Jumps the camera to the whole-level framing, without easing.
    virtual void Init() = 0;
    // Keeps the collider in view for `duration` more seconds of real time.
    virtual void AddTempTarget(Engine::Collider2D& collider, float duration) = 0;

    // Adds the framing component to a ball's focus object; the camera layer sets
    // it at start-up. Without it a ball has no framing.
    static inline std::function<LevelFraming*(Engine::GameObject& focusObject, LevelBall& ball)> attach;

private:
    // Back to these start values on ProcessState::ResetAll (tests, a restart).
    static inline const bool _kept = ::Lumora::ProcessState::Keep("LevelFraming", attach);
};

class LevelBall : public Engine::Component {
public:
    enum class State : int { Normal = 0, Fail = 1, Win = 2 };
    using StateEvent = Event<State>;
    // Raised by every ChangeState, also when the state stays the same.
    static inline StateEvent StateChangedEvent;

    State state = State::Normal;
    bool canInteract = false;
    Engine::Handle<LevelFraming> camFocus;
    Engine::Handle<Engine::GameObject> dummyPlayer; // set at spawn by the level
    Engine::Handle<Engine::GameObject> portal;
    // Raised once for every surface the flying ball lands on, after its outcome
    // (ride, launch, kill) is applied; the ball's own state is already the
    // outcome's when listeners run. Per ball: it goes with the ball.
    Event<const BallLanding&> landed;

    bool PlayerDead() const { return state == State::Fail; }
    bool PlayerWon() const { return state == State::Win; }
    void ChangeState(State newState) {
        state = newState;
        StateChangedEvent.Invoke(newState);
    }

    // The square that bounds the ball, for camera framing.
    virtual Engine::Rect worldRect() const = 0;
    virtual void PlayPortalAnimation() = 0;
    virtual void DelayPortalAnim(float delay) = 0;
    // Whether the ball can come back, and where (written to pos).
    virtual bool CanRevive(Engine::Vec3& pos, ReviveConfig::ReviveType reviveType) = 0;
    virtual void RevivePlayer(bool startAnimation) = 0;
    virtual void ActivateBoosters(const std::vector<BoosterType>& activeBoosters) = 0;
    virtual void GameOver(const std::string& failType) = 0;
    // Lets go of the block or wall it rides (a bursting block drops its rider).
    virtual void ReleaseBlock() = 0;
    // True when the contact is with spikes that hurt the ball now.
    virtual bool CheckCollisionForSpikes(const Engine::Collision2D& collision) const = 0;
    // The pickup of a collectible trigger, by the ball or on its behalf by the dummy.
    virtual void PickUpCollectible(Engine::Collider2D& other) = 0;

private:
    // Back to these start values on ProcessState::ResetAll (tests, a restart).
    static inline const bool _kept = ::Lumora::ProcessState::Keep("LevelBall", StateChangedEvent);
};

} // namespace Lumora::Game
