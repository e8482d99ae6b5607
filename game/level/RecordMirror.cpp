#include "game/level/RecordMirror.h"

#include <algorithm>
#include <utility>

namespace Lumora::Game {

namespace {

// A stretch counted along a side from one end, counted from the other end.
SpikeSetup Reversed(SpikeSetup s) {
    const float min = s.minRange, max = s.maxRange;
    s.minRange = 1 - max;
    s.maxRange = 1 - min;
    return s;
}

void FlipY(std::vector<Engine::Vec2>& points) {
    for (Engine::Vec2& p : points) p.y = -p.y;
    // Corners and burst points go clockwise; flipping reverses the turn.
    std::reverse(points.begin(), points.end());
}

} // namespace

MirroredBlock MirrorAcrossLocalX(const BlockData& b) {
    MirroredBlock m{b, 0};
    BlockData& r = m.record;
    if (r.shape == ShapeType::Circle) {
        // Across y: the clockwise arc from the top runs the other way round.
        r.topSpikes = Reversed(r.topSpikes);
        m.extraTurn = 180;
        if (r.localDirection) r.direction.x = -r.direction.x;
        r.pivotPos.x = -r.pivotPos.x;
    } else {
        FlipY(r.polygonPoints);
        FlipY(r.explodePoints);
        std::swap(r.topSpikes, r.botSpikes);
        r.leftSpikes = Reversed(r.leftSpikes);
        r.rightSpikes = Reversed(r.rightSpikes);
        if (r.localDirection) r.direction.y = -r.direction.y;
        r.pivotPos.y = -r.pivotPos.y;
    }
    r.rotateSpeed = -r.rotateSpeed;
    r.pivotRotateSpeed = -r.pivotRotateSpeed;
    return m;
}

} // namespace Lumora::Game
