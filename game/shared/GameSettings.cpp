#include "game/shared/GameSettings.h"

#include <algorithm>

namespace Lumora::Data {

using JsonFields::Field;
using JsonFields::FloatValue;
using JsonFields::Json;
using JsonFields::OJson;
using JsonFields::RequireObject;

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float s = (t - a.time) / dt, s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

GameSettings& GameSettings::Sections() {
    if (auto* s = Instance()) return *s;
    static GameSettings defaults;
    static bool reported = false;
    if (!reported) {
        reported = true;
        Engine::Log::Error("No GameSettings asset; using the default settings");
    }
    return defaults;
}

std::string GameSettings::SaveJson() const {
    return ToJson(SavedSettings{block, ingame, player, cameraFocus}).dump(2);
}

bool GameSettings::LoadJson(const std::string& json) {
    try {
        auto saved = JsonFields::ParseRecord<SavedSettings>(json);
        block = saved.block;
        ingame = saved.ingame;
        player = saved.player;
        cameraFocus = saved.cameraFocus;
        return true;
    } catch (const JsonFields::ReadError& e) {
        Engine::Log::Error(std::string("Could not read the settings export: ") + e.what());
        return false;
    }
}

// ---- reading ----

void ReadValue(const Json& j, AnimationCurve::Keyframe& v) {
    RequireObject(j);
    Field(j, "time", v.time);
    Field(j, "value", v.value);
    Field(j, "inTangent", v.inTangent);
    Field(j, "outTangent", v.outTangent);
}

void ReadValue(const Json& j, AnimationCurve& v) {
    RequireObject(j);
    Field(j, "keys", v.keys);
}

void ReadValue(const Json& j, GameSettings::BlockSettings& v) {
    RequireObject(j);
    Field(j, "lineThickness", v.lineThickness);
    Field(j, "spikeThickness", v.spikeThickness);
    Field(j, "spikeColliderThickness", v.spikeColliderThickness);
    Field(j, "uvScale", v.uvScale);
    Field(j, "circlePartitions", v.circlePartitions);
    Field(j, "polySpikesGraceArea", v.polySpikesGraceArea);
    Field(j, "blockExplodeDelay", v.blockExplodeDelay);
    Field(j, "pointsPlayerLightsUp", v.pointsPlayerLightsUp);
    Field(j, "pointsBlockLightsUp", v.pointsBlockLightsUp);
    Field(j, "pointsExplodingPlayerLightsUp", v.pointsExplodingPlayerLightsUp);
    Field(j, "pointsExplodingBlockLightsUp", v.pointsExplodingBlockLightsUp);
    Field(j, "pointsExplodingExplosion", v.pointsExplodingExplosion);
}

void ReadValue(const Json& j, GameSettings::InGameSettings& v) {
    RequireObject(j);
    Field(j, "reviveCheckMask", v.reviveCheckMask);
    Field(j, "reviveYDistance", v.reviveYDistance);
    Field(j, "levelsPrPage", v.levelsPrPage);
    Field(j, "tutorialDoubleJumpTextOffset", v.tutorialDoubleJumpTextOffset);
    Field(j, "tutorialDoubleJumpTextPivot", v.tutorialDoubleJumpTextPivot);
    Field(j, "tutorialDoubleJumpText", v.tutorialDoubleJumpText);
    Field(j, "tutorialDoubleJumpFontSize", v.tutorialDoubleJumpFontSize);
    Field(j, "hapticFeedbackPlayerDead", v.hapticFeedbackPlayerDead);
    Field(j, "hapticFeedbackCompleteLevel", v.hapticFeedbackCompleteLevel);
    Field(j, "hapticFeedbackLightUpBlock", v.hapticFeedbackLightUpBlock);
    Field(j, "hapticFeedbackChangedSetting", v.hapticFeedbackChangedSetting);
}

void ReadValue(const Json& j, GameSettings::PlayerSettings& v) {
    RequireObject(j);
    Field(j, "jumpPower", v.jumpPower);
    Field(j, "gravityScale", v.gravityScale);
    Field(j, "killPlayerY", v.killPlayerY);
    Field(j, "reduceGravityWhenHoldingJump", v.reduceGravityWhenHoldingJump);
    Field(j, "reduceGravityScale", v.reduceGravityScale);
    Field(j, "maxReviveDistance", v.maxReviveDistance);
    Field(j, "reviveInvulnerabilityDuration", v.reviveInvulnerabilityDuration);
    Field(j, "blinkSpeed", v.blinkSpeed);
    Field(j, "slowDownTarget", v.slowDownTarget);
}

void ReadValue(const Json& j, GameSettings::CameraFocusSettings& v) {
    RequireObject(j);
    Field(j, "playerBorder", v.playerBorder);
    Field(j, "playerZoomBorder", v.playerZoomBorder);
    Field(j, "blockBorder", v.blockBorder);
    Field(j, "blockZoomBorder", v.blockZoomBorder);
    Field(j, "blockExplodePartsBorder", v.blockExplodePartsBorder);
    Field(j, "blockExplodePartsFocusDuration", v.blockExplodePartsFocusDuration);
    Field(j, "blockExplodePartsFocusFadeDuration", v.blockExplodePartsFocusFadeDuration);
    Field(j, "wallBorder", v.wallBorder);
    Field(j, "wallZoomBorder", v.wallZoomBorder);
    Field(j, "blendTime", v.blendTime);
    Field(j, "blendCurve", v.blendCurve);
    Field(j, "zPosition", v.zPosition);
    Field(j, "minOrthoSize", v.minOrthoSize);
    Field(j, "dampeningX", v.dampeningX);
    Field(j, "dampeningY", v.dampeningY);
    Field(j, "dampeningOrtho", v.dampeningOrtho);
    Field(j, "zoomDirectionChangeSpeed", v.zoomDirectionChangeSpeed);
    Field(j, "sortBlocksByPriority", v.sortBlocksByPriority);
    Field(j, "zoomOutGameOverDuration", v.zoomOutGameOverDuration);
    Field(j, "zoomOutWinDuration", v.zoomOutWinDuration);
}

void ReadValue(const Json& j, GameSettings::LevelSettings& v) {
    RequireObject(j);
    Field(j, "safeColor", v.safeColor);
    Field(j, "unsafeColor", v.unsafeColor);
    Field(j, "drawZonesHighlights", v.drawZonesHighlights);
}

void ReadValue(const Json& j, GameSettings::SavedSettings& v) {
    RequireObject(j);
    Field(j, "block", v.block);
    Field(j, "ingame", v.ingame);
    Field(j, "player", v.player);
    Field(j, "cameraFocus", v.cameraFocus);
}

void from_json(const Json& j, GameSettings& s) {
    RequireObject(j);
    Field(j, "filePath", s.filePath);
    Field(j, "block", s.block);
    Field(j, "ingame", s.ingame);
    Field(j, "player", s.player);
    Field(j, "cameraFocus", s.cameraFocus);
    Field(j, "level", s.level);
}

// ---- writing ----

OJson ToJson(const AnimationCurve& v) {
    OJson keys = OJson::array();
    for (auto& k : v.keys)
        keys.push_back(OJson{{"time", FloatValue(k.time)},
                             {"value", FloatValue(k.value)},
                             {"inTangent", FloatValue(k.inTangent)},
                             {"outTangent", FloatValue(k.outTangent)}});
    return OJson{{"keys", keys}};
}

OJson ToJson(const GameSettings::BlockSettings& v) {
    OJson j;
    j["lineThickness"] = FloatValue(v.lineThickness);
    j["spikeThickness"] = FloatValue(v.spikeThickness);
    j["spikeColliderThickness"] = FloatValue(v.spikeColliderThickness);
    j["uvScale"] = FloatValue(v.uvScale);
    j["circlePartitions"] = v.circlePartitions;
    j["polySpikesGraceArea"] = FloatValue(v.polySpikesGraceArea);
    j["blockExplodeDelay"] = FloatValue(v.blockExplodeDelay);
    j["pointsPlayerLightsUp"] = v.pointsPlayerLightsUp;
    j["pointsBlockLightsUp"] = v.pointsBlockLightsUp;
    j["pointsExplodingPlayerLightsUp"] = v.pointsExplodingPlayerLightsUp;
    j["pointsExplodingBlockLightsUp"] = v.pointsExplodingBlockLightsUp;
    j["pointsExplodingExplosion"] = v.pointsExplodingExplosion;
    return j;
}

OJson ToJson(const GameSettings::InGameSettings& v) {
    using JsonFields::EnumValue;
    OJson j;
    j["reviveCheckMask"] = v.reviveCheckMask;
    j["reviveYDistance"] = FloatValue(v.reviveYDistance);
    j["levelsPrPage"] = v.levelsPrPage;
    j["tutorialDoubleJumpTextOffset"] = JsonFields::ToJson(v.tutorialDoubleJumpTextOffset);
    j["tutorialDoubleJumpTextPivot"] = JsonFields::ToJson(v.tutorialDoubleJumpTextPivot);
    j["tutorialDoubleJumpText"] = v.tutorialDoubleJumpText;
    j["tutorialDoubleJumpFontSize"] = FloatValue(v.tutorialDoubleJumpFontSize);
    j["hapticFeedbackPlayerDead"] = EnumValue(v.hapticFeedbackPlayerDead);
    j["hapticFeedbackCompleteLevel"] = EnumValue(v.hapticFeedbackCompleteLevel);
    j["hapticFeedbackLightUpBlock"] = EnumValue(v.hapticFeedbackLightUpBlock);
    j["hapticFeedbackChangedSetting"] = EnumValue(v.hapticFeedbackChangedSetting);
    return j;
}

OJson ToJson(const GameSettings::PlayerSettings& v) {
    OJson j;
    j["jumpPower"] = JsonFields::ToJson(v.jumpPower);
    j["gravityScale"] = FloatValue(v.gravityScale);
    j["killPlayerY"] = FloatValue(v.killPlayerY);
    j["reduceGravityWhenHoldingJump"] = v.reduceGravityWhenHoldingJump;
    j["reduceGravityScale"] = FloatValue(v.reduceGravityScale);
    j["maxReviveDistance"] = FloatValue(v.maxReviveDistance);
    j["reviveInvulnerabilityDuration"] = FloatValue(v.reviveInvulnerabilityDuration);
    j["blinkSpeed"] = FloatValue(v.blinkSpeed);
    j["slowDownTarget"] = FloatValue(v.slowDownTarget);
    return j;
}

OJson ToJson(const GameSettings::CameraFocusSettings& v) {
    OJson j;
    j["playerBorder"] = FloatValue(v.playerBorder);
    j["playerZoomBorder"] = FloatValue(v.playerZoomBorder);
    j["blockBorder"] = FloatValue(v.blockBorder);
    j["blockZoomBorder"] = FloatValue(v.blockZoomBorder);
    j["blockExplodePartsBorder"] = FloatValue(v.blockExplodePartsBorder);
    j["blockExplodePartsFocusDuration"] = FloatValue(v.blockExplodePartsFocusDuration);
    j["blockExplodePartsFocusFadeDuration"] = FloatValue(v.blockExplodePartsFocusFadeDuration);
    j["wallBorder"] = FloatValue(v.wallBorder);
    j["wallZoomBorder"] = FloatValue(v.wallZoomBorder);
    j["blendTime"] = FloatValue(v.blendTime);
    j["blendCurve"] = ToJson(v.blendCurve);
    j["zPosition"] = FloatValue(v.zPosition);
    j["minOrthoSize"] = FloatValue(v.minOrthoSize);
    j["dampeningX"] = FloatValue(v.dampeningX);
    j["dampeningY"] = FloatValue(v.dampeningY);
    j["dampeningOrtho"] = FloatValue(v.dampeningOrtho);
    j["zoomDirectionChangeSpeed"] = FloatValue(v.zoomDirectionChangeSpeed);
    j["sortBlocksByPriority"] = v.sortBlocksByPriority;
    j["zoomOutGameOverDuration"] = FloatValue(v.zoomOutGameOverDuration);
    j["zoomOutWinDuration"] = FloatValue(v.zoomOutWinDuration);
    return j;
}

OJson ToJson(const GameSettings::LevelSettings& v) {
    OJson j;
    j["safeColor"] = JsonFields::ToJson(v.safeColor);
    j["unsafeColor"] = JsonFields::ToJson(v.unsafeColor);
    j["drawZonesHighlights"] = v.drawZonesHighlights;
    return j;
}

OJson ToJson(const GameSettings::SavedSettings& v) {
    OJson j;
    j["block"] = ToJson(v.block);
    j["ingame"] = ToJson(v.ingame);
    j["player"] = ToJson(v.player);
    j["cameraFocus"] = ToJson(v.cameraFocus);
    return j;
}

OJson ToJson(const GameSettings& s) {
    OJson j;
    j["filePath"] = s.filePath;
    j["block"] = ToJson(s.block);
    j["ingame"] = ToJson(s.ingame);
    j["player"] = ToJson(s.player);
    j["cameraFocus"] = ToJson(s.cameraFocus);
    j["level"] = ToJson(s.level);
    return j;
}

} // namespace Lumora::Data
