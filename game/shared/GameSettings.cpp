#include "game/shared/GameSettings.h"

#include <algorithm>
#include <tuple>

namespace Lumora::Data {

using JsonFields::Json;
using JsonFields::OJson;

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

LUMORA_MEMBER_TABLE(AnimationCurve::Keyframe, time, value, inTangent, outTangent)

LUMORA_MEMBER_TABLE(AnimationCurve, keys)

LUMORA_MEMBER_TABLE(GameSettings::BlockSettings,
    lineThickness, spikeThickness, spikeColliderThickness, uvScale, circlePartitions, polySpikesGraceArea,
    blockExplodeDelay, pointsPlayerLightsUp, pointsBlockLightsUp, pointsExplodingPlayerLightsUp,
    pointsExplodingBlockLightsUp, pointsExplodingExplosion)

LUMORA_MEMBER_TABLE(GameSettings::InGameSettings,
    reviveCheckMask, reviveYDistance, levelsPrPage, tutorialDoubleJumpTextOffset, tutorialDoubleJumpTextPivot,
    tutorialDoubleJumpText, tutorialDoubleJumpFontSize, hapticFeedbackPlayerDead, hapticFeedbackCompleteLevel,
    hapticFeedbackLightUpBlock, hapticFeedbackChangedSetting)

LUMORA_MEMBER_TABLE(GameSettings::PlayerSettings,
    jumpPower, gravityScale, killPlayerY, reduceGravityWhenHoldingJump, reduceGravityScale, maxReviveDistance,
    reviveInvulnerabilityDuration, blinkSpeed, slowDownTarget)

LUMORA_MEMBER_TABLE(GameSettings::CameraFocusSettings,
    playerBorder, playerZoomBorder, blockBorder, blockZoomBorder, blockExplodePartsBorder,
    blockExplodePartsFocusDuration, blockExplodePartsFocusFadeDuration, wallBorder, wallZoomBorder, blendTime,
    blendCurve, zPosition, minOrthoSize, dampeningX, dampeningY, dampeningOrtho, zoomDirectionChangeSpeed,
    sortBlocksByPriority, framingMargin, wholeLevelOrthoSize, zoomOutGameOverDuration, zoomOutWinDuration)

LUMORA_MEMBER_TABLE(GameSettings::LevelSettings, safeColor, unsafeColor, drawZonesHighlights)

LUMORA_MEMBER_TABLE(GameSettings::SavedSettings, block, ingame, player, cameraFocus)

// The data asset: the sections above plus the file it came from.
LUMORA_MEMBERS(GameSettings, filePath, block, ingame, player, cameraFocus, level)

void from_json(const Json& j, GameSettings& s) { JsonFields::ReadMembers(j, s); }

// ---- writing ----

OJson ToJson(const GameSettings& s) { return JsonFields::WriteMembers(s); }

} // namespace Lumora::Data
