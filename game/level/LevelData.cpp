#include "game/level/LevelData.h"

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

void ReadValue(const Json& j, BlockData& v) {
    JsonFields::RequireObject(j);
    Field(j, "name", v.name);
    Field(j, "position", v.position);
    Field(j, "rotation", v.rotation);
    Field(j, "colorIdx", v.colorIdx);
    Field(j, "mustBeListToWin", v.mustBeListToWin);
    Field(j, "isKinematic", v.isKinematic);
    Field(j, "shape", v.shape);
    Field(j, "circleRadius", v.circleRadius);
    Field(j, "boxSize", v.boxSize);
    Field(j, "polygonPoints", v.polygonPoints);
    Field(j, "useEffector", v.useEffector);
    Field(j, "effectorRadius", v.effectorRadius);
    Field(j, "effectorPower", v.effectorPower);
    Field(j, "useMove", v.useMove);
    Field(j, "direction", v.direction);
    Field(j, "localDirection", v.localDirection);
    Field(j, "useRotation", v.useRotation);
    Field(j, "rotateSpeed", v.rotateSpeed);
    Field(j, "usePivotRotation", v.usePivotRotation);
    Field(j, "pivotRotateSpeed", v.pivotRotateSpeed);
    Field(j, "pivotPos", v.pivotPos);
    Field(j, "topSpikes", v.topSpikes);
    Field(j, "botSpikes", v.botSpikes);
    Field(j, "leftSpikes", v.leftSpikes);
    Field(j, "rightSpikes", v.rightSpikes);
    Field(j, "useExplode", v.useExplode);
    Field(j, "explodePoints", v.explodePoints);
    Field(j, "showTutorialtext", v.showTutorialtext);
    Field(j, "tutorialText", v.tutorialText);
    Field(j, "tutorialFontSize", v.tutorialFontSize);
    Field(j, "tutorialTextOffset", v.tutorialTextOffset);
    Field(j, "tutorialTextPivot", v.tutorialTextPivot);
    Field(j, "tutorialImage", v.tutorialImage);
    Field(j, "tutorialEffect", v.tutorialEffect);
    Field(j, "doNotRevive", v.doNotRevive);
}

void ReadValue(const Json& j, WallData& v) {
    JsonFields::RequireObject(j);
    Field(j, "name", v.name);
    Field(j, "position", v.position);
    Field(j, "rotation", v.rotation);
    Field(j, "size", v.size);
    Field(j, "disableOnJump", v.disableOnJump);
}

void ReadValue(const Json& j, ReviveZoneData& v) {
    JsonFields::RequireObject(j);
    Field(j, "name", v.name);
    Field(j, "positions", v.positions);
    Field(j, "mode", v.mode);
    Field(j, "safeSpotPosition", v.safeSpotPosition);
}

void ReadValue(const Json& j, GameLevelData& v) {
    JsonFields::RequireObject(j);
    Field(j, "uid", v.uid);
    Field(j, "version", v.version);
    Field(j, "player", v.player);
    Field(j, "jumps1Star", v.jumps1Star);
    Field(j, "jumps2Star", v.jumps2Star);
    Field(j, "blockData", v.blockData);
    Field(j, "wallData", v.wallData);
    Field(j, "starData", v.starData);
    Field(j, "noReviveZonesData", v.noReviveZonesData);
}

namespace {
OJson NameValue(const std::optional<std::string>& name) { return name ? OJson(*name) : OJson(nullptr); }
} // namespace

OJson ToJson(const SpikeSetup& v) {
    return OJson{{"useSpikes", v.useSpikes}, {"maxRange", FloatValue(v.maxRange)}, {"minRange", FloatValue(v.minRange)}};
}

OJson ToJson(const BlockData& v) {
    using JsonFields::EnumValue;
    using JsonFields::ToJson;
    using JsonFields::ToJsonList;
    OJson j;
    j["name"] = NameValue(v.name);
    j["position"] = ToJson(v.position);
    j["rotation"] = ToJson(v.rotation);
    j["colorIdx"] = v.colorIdx;
    j["mustBeListToWin"] = v.mustBeListToWin;
    j["isKinematic"] = v.isKinematic;
    j["shape"] = EnumValue(v.shape);
    j["circleRadius"] = FloatValue(v.circleRadius);
    j["boxSize"] = ToJson(v.boxSize);
    j["polygonPoints"] = ToJsonList(v.polygonPoints);
    j["useEffector"] = v.useEffector;
    j["effectorRadius"] = FloatValue(v.effectorRadius);
    j["effectorPower"] = FloatValue(v.effectorPower);
    j["useMove"] = v.useMove;
    j["direction"] = ToJson(v.direction);
    j["localDirection"] = v.localDirection;
    j["useRotation"] = v.useRotation;
    j["rotateSpeed"] = FloatValue(v.rotateSpeed);
    j["usePivotRotation"] = v.usePivotRotation;
    j["pivotRotateSpeed"] = FloatValue(v.pivotRotateSpeed);
    j["pivotPos"] = ToJson(v.pivotPos);
    j["topSpikes"] = Game::ToJson(v.topSpikes);
    j["botSpikes"] = Game::ToJson(v.botSpikes);
    j["leftSpikes"] = Game::ToJson(v.leftSpikes);
    j["rightSpikes"] = Game::ToJson(v.rightSpikes);
    j["useExplode"] = v.useExplode;
    j["explodePoints"] = ToJsonList(v.explodePoints);
    j["showTutorialtext"] = v.showTutorialtext;
    j["tutorialText"] = v.tutorialText;
    j["tutorialFontSize"] = FloatValue(v.tutorialFontSize);
    j["tutorialTextOffset"] = ToJson(v.tutorialTextOffset);
    j["tutorialTextPivot"] = ToJson(v.tutorialTextPivot);
    j["tutorialImage"] = EnumValue(v.tutorialImage);
    j["tutorialEffect"] = EnumValue(v.tutorialEffect);
    j["doNotRevive"] = v.doNotRevive;
    return j;
}

OJson ToJson(const WallData& v) {
    using JsonFields::ToJson;
    OJson j;
    j["name"] = NameValue(v.name);
    j["position"] = ToJson(v.position);
    j["rotation"] = ToJson(v.rotation);
    j["size"] = ToJson(v.size);
    j["disableOnJump"] = v.disableOnJump;
    return j;
}

OJson ToJson(const ReviveZoneData& v) {
    using JsonFields::ToJson;
    OJson j;
    j["name"] = NameValue(v.name);
    j["positions"] = JsonFields::ToJsonList(v.positions);
    j["mode"] = JsonFields::EnumValue(v.mode);
    j["safeSpotPosition"] = ToJson(v.safeSpotPosition);
    return j;
}

OJson ToJson(const GameLevelData& v) {
    OJson j;
    j["uid"] = v.uid;
    j["version"] = v.version;
    j["player"] = JsonFields::ToJson(v.player);
    j["jumps1Star"] = v.jumps1Star;
    j["jumps2Star"] = v.jumps2Star;
    j["blockData"] = JsonFields::ToJsonList(v.blockData);
    j["wallData"] = JsonFields::ToJsonList(v.wallData);
    j["starData"] = JsonFields::ToJsonList(v.starData);
    j["noReviveZonesData"] = JsonFields::ToJsonList(v.noReviveZonesData);
    return j;
}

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
