#pragma once
// A simple follower that a scene may place: its object eases towards the middle
// of the ball, the nearest unlit block and the last lit block touched. The game
// scene does not place one (CameraFocus frames the level); tools and test
// scenes may. A scene singleton: found in the scene, never created.
//
// Costs: finding the ball and the nearest unlit block scans the scene's blocks,
// so it happens only before the first frame and when PlayerTouched is called;
// a frame's work is one blend of a position.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/shared/Singletons.h"

namespace Lumora::Game {
class BlockController;
}

namespace Lumora {

class CameraFollow : public Singletons::SingletonScene<CameraFollow> {
public:
    static constexpr float kBlendPerFrame = 0.01f;

    Engine::Handle<Engine::GameObject> target; // the ball's object when not set
    Engine::Handle<Game::BlockController> lastTouched, nextBlock;

    // Called when the ball lands on a block: a lit block becomes lastTouched,
    // and the nearest unlit block is looked for again.
    void PlayerTouched(Game::BlockController& block);
    // The rectangle followed: the target's point grown to take in nextBlock and
    // lastTouched when they are set.
    Engine::Rect FollowRect() const;

    bool OnCreate() override;
    void Start() override;
    void LateUpdate() override;

private:
    void FindNextBlock();
    void MoveTowards(float t);
};

} // namespace Lumora
