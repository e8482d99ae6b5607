#pragma once
// Level rotations are full 3D quaternions. A half turn about an axis in the
// plane (x or y) shows a 2D block turned over; the transform only turns about
// z, so the block's own record is mirrored instead and the turn about z is
// kept. The shape, spikes, burst points, pivot and motion are flipped so that
// the block looks and behaves as the rotation says.
#include "game/level/LevelData.h"

namespace Lumora::Game {

// The record as seen after its rotation, for a rotation that turns the plane
// over (Quat::MirrorsPlane): the block mirrored across its local x axis, plus
// the extra turn about z in degrees that goes with it (a circle is mirrored
// across its y axis and turned a half turn, which is the same for a circle and
// keeps its spiked arc in one piece).
struct MirroredBlock {
    BlockData record;
    float extraTurn = 0;
};
MirroredBlock MirrorAcrossLocalX(const BlockData& b);

} // namespace Lumora::Game
