#include "game/level/LevelData.h"

#include <tuple>

#include "engine/core/Log.h"

namespace Lumora::Game {

using JsonFields::Json;
using JsonFields::OJson;

float RotationZDegrees(const Engine::Quat& q) { return q.ZDegrees(); }

LUMORA_MEMBERS(SpikeSetup, useSpikes, maxRange, minRange)

void ReadValue(const Json& j, SpikeSetup& v) {
    // A side without a spike record has no spikes.
    if (j.is_null()) {
        v = {};
        return;
    }
    JsonFields::ReadMembers(j, v);
}

LUMORA_MEMBERS(BlockData,
    name, position, rotation, colorIdx, mustBeListToWin, isKinematic, shape, circleRadius, boxSize, polygonPoints,
    useEffector, effectorRadius, effectorPower, useMove, direction, localDirection, useRotation, rotateSpeed,
    usePivotRotation, pivotRotateSpeed, pivotPos, topSpikes, botSpikes, leftSpikes, rightSpikes, useExplode,
    explodePoints, showTutorialtext, tutorialText, tutorialFontSize, tutorialTextOffset, tutorialTextPivot,
    tutorialImage, tutorialEffect, doNotRevive)

// The plain members, then each kind's from the same object.
void ReadValue(const Json& j, BlockData& v) {
    JsonFields::ReadMembers(j, v);
    for (const BlockKind* kind : BlockKinds()) kind->Read(j, v.kinds);
}

OJson ToJson(const BlockData& v) {
    OJson j = JsonFields::WriteMembers(v);
    for (const BlockKind* kind : BlockKinds()) kind->Write(j, v.kinds);
    return j;
}

LUMORA_MEMBER_TABLE(WallData, name, position, rotation, size, disableOnJump)

LUMORA_MEMBER_TABLE(ReviveZoneData, name, positions, mode, safeSpotPosition)

LUMORA_MEMBER_TABLE(BlackHoleData, name, position, radius, pivotPos, pivotRotateSpeed)

LUMORA_MEMBERS(GameLevelData,
    uid, version, player, jumps1Star, jumps2Star, blockData, wallData, starData, noReviveZonesData, blackHoleData)

void ReadValue(const Json& j, GameLevelData& v) { JsonFields::ReadMembers(j, v); }

OJson ToJson(const GameLevelData& v) {
    OJson j = JsonFields::WriteMembers(v);
    if (v.blackHoleData.empty()) j.erase("blackHoleData");
    return j;
}

OJson ToJson(const SpikeSetup& v) { return JsonFields::WriteMembers(v); }

std::optional<GameLevelData> ParseGameLevelData(std::string_view text, std::string_view sourceName) {
    try {
        return JsonFields::ParseRecord<GameLevelData>(text);
    } catch (const JsonFields::ReadError& e) {
        Engine::Log::Error("Could not read level " + std::string(sourceName) + ": " + e.what());
    }
    return std::nullopt;
}

std::string WriteGameLevelData(const GameLevelData& level) { return ToJson(level).dump(2); }

} // namespace Lumora::Game
