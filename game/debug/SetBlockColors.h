#pragma once
// A level designer's tool on a level's root: gives the level's blocks the
// colours 0, 1, 2, 3, 4, 0, ... in order, or shakes up the plain ones (blocks
// that neither move, spin, burst nor push) with random shapes, offsets from
// where they first stood, and rotations. Every change rebuilds the block.
// Random values come from the tool's own generator, so a sequence of calls
// repeats exactly.
#include <random>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"

namespace Lumora::Game {
class BlockController;
}

namespace Lumora::Debug {

class SetBlockColors : public Engine::Component {
public:
    static constexpr int kColorCount = 5;

    void SetColours();
    // Above 0.66 a circle of radius 1 to 2, above 0.33 a box, else a polygon.
    void SetRandomSizes();
    // 7 to 15 units away in x and in y, either way, from the first position.
    void SetRandomOffsets();
    void SetRandomRotation();

    static bool IsPlain(const Game::BlockController& block);

private:
    std::vector<Game::BlockController*> Blocks();
    float Random(float lo, float hi);
    std::mt19937 _random{7};
    std::vector<std::pair<Engine::Handle<Game::BlockController>, Engine::Vec2>> _firstPositions;
};

} // namespace Lumora::Debug
