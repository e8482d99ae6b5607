#include "game/level/LevelData.h"

#include <tuple>

#include "engine/core/Log.h"

namespace Lumora::Game {

using JsonFields::Field;
using JsonFields::FloatValue;
using JsonFields::Json;
using JsonFields::OJson;

float RotationZDegrees(const Engine::Quat& q) { return q.ZDegrees(); }

void ReadValue(const Json& j, SpikeSetup& v) {
    // A side without a spike record has no spikes.
    if (j.is_null()) {
        v = {};
        return;
    }
    JsonFields::RequireObject(j);
    Field(j, "useSpikes", v.useSpikes);
    Field(j, "maxRange", v.maxRange);
    Field(j, "minRange", v.minRange);
}

constexpr auto Members(JsonFields::Tag<BlockData>) {
    using JsonFields::Member;
    using R = BlockData;
    return std::make_tuple(
        Member("name", &R::name),
        Member("position", &R::position),
        Member("rotation", &R::rotation),
        Member("colorIdx", &R::colorIdx),
        Member("mustBeListToWin", &R::mustBeListToWin),
        Member("isKinematic", &R::isKinematic),
        Member("shape", &R::shape),
        Member("circleRadius", &R::circleRadius),
        Member("boxSize", &R::boxSize),
        Member("polygonPoints", &R::polygonPoints),
        Member("useEffector", &R::useEffector),
        Member("effectorRadius", &R::effectorRadius),
        Member("effectorPower", &R::effectorPower),
        Member("useMove", &R::useMove),
        Member("direction", &R::direction),
        Member("localDirection", &R::localDirection),
        Member("useRotation", &R::useRotation),
        Member("rotateSpeed", &R::rotateSpeed),
        Member("usePivotRotation", &R::usePivotRotation),
        Member("pivotRotateSpeed", &R::pivotRotateSpeed),
        Member("pivotPos", &R::pivotPos),
        Member("topSpikes", &R::topSpikes),
        Member("botSpikes", &R::botSpikes),
        Member("leftSpikes", &R::leftSpikes),
        Member("rightSpikes", &R::rightSpikes),
        Member("useExplode", &R::useExplode),
        Member("explodePoints", &R::explodePoints),
        Member("showTutorialtext", &R::showTutorialtext),
        Member("tutorialText", &R::tutorialText),
        Member("tutorialFontSize", &R::tutorialFontSize),
        Member("tutorialTextOffset", &R::tutorialTextOffset),
        Member("tutorialTextPivot", &R::tutorialTextPivot),
        Member("tutorialImage", &R::tutorialImage),
        Member("tutorialEffect", &R::tutorialEffect),
        Member("doNotRevive", &R::doNotRevive));
}

void ReadValue(const Json& j, BlockData& v) { JsonFields::ReadMembers(j, v); }

constexpr auto Members(JsonFields::Tag<WallData>) {
    using JsonFields::Member;
    using R = WallData;
    return std::make_tuple(
        Member("name", &R::name),
        Member("position", &R::position),
        Member("rotation", &R::rotation),
        Member("size", &R::size),
        Member("disableOnJump", &R::disableOnJump));
}

void ReadValue(const Json& j, WallData& v) { JsonFields::ReadMembers(j, v); }

constexpr auto Members(JsonFields::Tag<ReviveZoneData>) {
    using JsonFields::Member;
    using R = ReviveZoneData;
    return std::make_tuple(
        Member("name", &R::name),
        Member("positions", &R::positions),
        Member("mode", &R::mode),
        Member("safeSpotPosition", &R::safeSpotPosition));
}

void ReadValue(const Json& j, ReviveZoneData& v) { JsonFields::ReadMembers(j, v); }

constexpr auto Members(JsonFields::Tag<GameLevelData>) {
    using JsonFields::Member;
    using R = GameLevelData;
    return std::make_tuple(
        Member("uid", &R::uid),
        Member("version", &R::version),
        Member("player", &R::player),
        Member("jumps1Star", &R::jumps1Star),
        Member("jumps2Star", &R::jumps2Star),
        Member("blockData", &R::blockData),
        Member("wallData", &R::wallData),
        Member("starData", &R::starData),
        Member("noReviveZonesData", &R::noReviveZonesData));
}

void ReadValue(const Json& j, GameLevelData& v) { JsonFields::ReadMembers(j, v); }

OJson ToJson(const SpikeSetup& v) {
    return OJson{{"useSpikes", v.useSpikes}, {"maxRange", FloatValue(v.maxRange)}, {"minRange", FloatValue(v.minRange)}};
}

OJson ToJson(const BlockData& v) { return JsonFields::WriteMembers(v); }

OJson ToJson(const WallData& v) { return JsonFields::WriteMembers(v); }

OJson ToJson(const ReviveZoneData& v) { return JsonFields::WriteMembers(v); }

OJson ToJson(const GameLevelData& v) { return JsonFields::WriteMembers(v); }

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
