/*
 * Eases its own object towards the centre of a box around up to three points. OnCreate, Start and
 * PlayerTouched choose what to follow, and LateUpdate only moves a small share of the way.
 * Positions are read through the handles at each move, so a moving block is followed without a new
 * search.
 */
#include "game/camera/CameraFollow.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/level/BlockController.h"
#include "game/player/PlayerController.h"

namespace Lumora {

using namespace Engine;
using Game::BlockController;

namespace {
Rect Grow(Rect r, Vec2 p) {
    return {{std::min(r.min.x, p.x), std::min(r.min.y, p.y)}, {std::max(r.max.x, p.x), std::max(r.max.y, p.y)}};
}
} // namespace

bool CameraFollow::OnCreate() {
    if (!SingletonScene::OnCreate()) return false;
    if (!target) {
        for (auto* player : World::Current().EnabledComponents<Game::PlayerController>()) {
            target = &player->gameObject();
            break;
        }
    }
    return true;
}

void CameraFollow::Start() {
    FindNextBlock();
    MoveTowards(1);
}

void CameraFollow::LateUpdate() { MoveTowards(kBlendPerFrame); }

void CameraFollow::PlayerTouched(BlockController& block) {
    // Touching an unlit block leaves the earlier lastTouched in place.
    if (block.IsLit()) lastTouched = &block;
    FindNextBlock();
}

void CameraFollow::FindNextBlock() {
    nextBlock = nullptr;
    GameObject* t = target.Get();
    int unlit = 0;
    float best = std::numeric_limits<float>::infinity();
    for (BlockController* b : World::Current().EnabledComponents<BlockController>()) {
        if (b->IsLit()) continue;
        ++unlit;
        // Without a target the loop goes on only to count for the log, and nextBlock stays null.
        if (!t) continue;
        float d = Vec2::Distance(b->gameObject().Position(), t->Position());
        if (d < best) {
            best = d;
            nextBlock = b;
        }
    }
    Log::Info("CameraFollow: " + std::to_string(unlit) + " unlit blocks");
}

Rect CameraFollow::FollowRect() const {
    GameObject* t = target.Get();
    Vec2 p = t ? t->Position() : gameObject().Position();
    Rect r{p, p};
    if (BlockController* b = nextBlock.Get()) r = Grow(r, b->gameObject().Position());
    if (BlockController* b = lastTouched.Get()) r = Grow(r, b->gameObject().Position());
    return r;
}

void CameraFollow::MoveTowards(float t) {
    if (!target) return;
    // This is the middle of the box, not the mean of the points: x values 0, 2 and 10 give 5, not
    // 4.
    Vec2 to = FollowRect().Center();
    gameObject().SetPosition(Vec2::Lerp(gameObject().Position(), to, t)); // z is kept: positions are 2D
}

} // namespace Lumora
