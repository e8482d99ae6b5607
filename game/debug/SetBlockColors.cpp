/*
 * Edits the look and placement of a level's blocks in place. Each operation gathers the blocks
 * afresh, changes their fields or transform, then calls ValidateEntireBlock on each changed block.
 * Colours go to every block found, while the random operations pass over those that fail IsPlain.
 * They all draw from one generator, so the order of calls and of blocks decides the values.
 */
#include "game/debug/SetBlockColors.h"

#include <algorithm>
#include <cmath>

#include "game/level/BlockController.h"
#include "game/level/GameLevel.h"

namespace Lumora::Debug {

using namespace Engine;
using Game::BlockController;
using Game::ShapeType;

// A GameLevel on the same object supplies its own list, whose order then decides the colours;
// empty handles are dropped. Without one, the child blocks are used.
std::vector<BlockController*> SetBlockColors::Blocks() {
    std::vector<BlockController*> out;
    if (auto* level = GetComponent<Game::GameLevel>()) {
        for (auto& b : level->blocks)
            if (BlockController* block = b.Get()) out.push_back(block);
    } else {
        for (BlockController* block : gameObject().GetComponentsInChildren<BlockController>()) out.push_back(block);
    }
    return out;
}

float SetBlockColors::Random(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(_random); }

// A single one of these flags is enough to exclude a block from the random operations.
bool SetBlockColors::IsPlain(const BlockController& block) {
    return !block.useMove && !block.useRotation && !block.usePivotRotation && !block.useExplode && !block.useEffector;
}

void SetBlockColors::SetColours() {
    int i = 0;
    for (BlockController* block : Blocks()) {
        block->colorIdx = i++ % kColorCount;
        block->ValidateEntireBlock();
    }
}

void SetBlockColors::SetRandomSizes() {
    for (BlockController* block : Blocks()) {
        if (!IsPlain(*block)) continue;
        float pick = Random(0, 1);
        if (pick > 0.66f) {
            block->shape = ShapeType::Circle;
            block->circleRadius = Random(1, 2);
        } else if (pick > 0.33f) {
            block->shape = ShapeType::Box;
            block->boxSize = {Random(2, 5), Random(0.8f, 1.6f)};
        } else {
            block->shape = ShapeType::Polygon;
            // A convex five-cornered outline, counter-clockwise.
            std::vector<Vec3> corners;
            float radius = Random(1, 2);
            for (int k = 0; k < 5; ++k) {
                // Corners sit 72 degrees apart and shift by at most 12, so neighbours stay 48 to
                // 96 degrees apart. They therefore keep their order, and sharing one radius puts
                // them on a circle, which makes the outline convex.
                float a = (k * 72.f + Random(-12, 12)) * 3.14159265f / 180.f;
                corners.push_back({std::cos(a) * radius, std::sin(a) * radius, 0});
            }
            block->SetPolyPoints(corners);
        }
        block->ValidateEntireBlock();
    }
}

void SetBlockColors::SetRandomOffsets() {
    for (BlockController* block : Blocks()) {
        if (!IsPlain(*block)) continue;
        // The position is recorded the first time a block is shifted and reused afterwards.
        // Offsets thus start from the same place on every call and do not add up.
        auto it = std::find_if(_firstPositions.begin(), _firstPositions.end(),
                               [&](const auto& e) { return e.first.Get() == block; });
        if (it == _firstPositions.end()) {
            _firstPositions.emplace_back(block, block->gameObject().LocalPosition());
            it = std::prev(_firstPositions.end());
        }
        auto away = [this] { return Random(7, 15) * (Random(0, 1) < 0.5f ? -1.f : 1.f); };
        // Braces evaluate left to right, so x is drawn before y and the sequence stays repeatable.
        block->gameObject().SetLocalPosition(it->second + Vec2{away(), away()});
        block->ValidateEntireBlock();
    }
}

void SetBlockColors::SetRandomRotation() {
    for (BlockController* block : Blocks()) {
        if (!IsPlain(*block)) continue;
        block->gameObject().SetLocalRotation(Random(0, 360));
        block->ValidateEntireBlock();
    }
}

} // namespace Lumora::Debug
