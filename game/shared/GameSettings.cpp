/*
 * Evaluates easing curves, hands out the current settings sections and converts settings to and
 * from JSON. Each settings type has one Members table pairing JSON keys with fields; its ReadValue
 * and ToJson both run off that table, so reading and writing cannot drift apart. The asset is read
 * through from_json into a whole GameSettings, while SaveJson and LoadJson pass through the
 * smaller SavedSettings record. All section accessors go through Sections(), which falls back to
 * one shared default object when there is no instance.
 */
#include "game/shared/GameSettings.h"

#include <algorithm>
#include <tuple>

namespace Lumora::Data {

using JsonFields::Json;
using JsonFields::OJson;

// Needs the keys in ascending time order, because the segment is found by binary search.
float AnimationCurve::Evaluate(float t) const {
    // Has to come first: front() and back() are undefined on an empty vector.
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    // The two clamps also settle a curve with a single key, since any ordinary t is either at or
    // before its time or at or after it. Past them, t lies strictly between the first and last
    // times, so the search below finds neither begin() nor end() and next - 1 is valid.
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key later than t. With keys at 0, 1, 1 and 2, t = 1 skips both middle keys,
    // so the segment starts at the second of them; two keys at one time therefore act as a step to
    // the later value.
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    float dt = b.time - a.time;
    // Guards the division below. With ordered keys b.time is greater than t and a.time is not, so
    // dt is normally positive.
    if (dt <= 0) return b.value;
    // s is the position within the segment, from 0 at a to 1 at b. For keys at times 0 and 2 and t
    // = 0.5, s is 0.25.
    float s = (t - a.time) / dt, s2 = s * s, s3 = s2 * s;
    // Weights for the start value, start tangent, end value and end tangent. At s = 0.25, h01 is
    // -2 * 0.015625 + 3 * 0.0625 = 0.15625, so flat tangents and values 0 and 10 give 1.5625, well
    // below the linear 2.5.
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are slopes per unit of time, so they are scaled by dt to fit the 0 to 1 range of s.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

// Returns a mutable reference, so a change made through an accessor stays visible to later
// callers, on the fallback object as well.
GameSettings& GameSettings::Sections() {
    // Instance() is asked on every call, so the fallback is used only for calls where it gives
    // null.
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
    // The braces fill SavedSettings by position, so this order must match the order of its fields.
    // filePath and level are left out.
    return ToJson(SavedSettings{block, ingame, player, cameraFocus}).dump(2);
}

bool GameSettings::LoadJson(const std::string& json) {
    try {
        // Parsed into a separate record first: if this throws, none of the assignments below has
        // run and the current sections stay as they were. A section added to the export needs a
        // line here, one in SaveJson, a field in SavedSettings and an entry in its table.
        auto saved = JsonFields::ParseRecord<SavedSettings>(json);
        block = saved.block;
        ingame = saved.ingame;
        player = saved.player;
        cameraFocus = saved.cameraFocus;
        // Only ReadError is turned into false; any other exception goes on to the caller.
        return true;
    } catch (const JsonFields::ReadError& e) {
        Engine::Log::Error(std::string("Could not read the settings export: ") + e.what());
        return false;
    }
}

// ---- reading ----

constexpr auto Members(JsonFields::Tag<AnimationCurve::Keyframe>) {
    using R = AnimationCurve::Keyframe;
    using JsonFields::Member;
    // The Tag parameter carries no data; it picks the overload by type and lets argument-dependent
    // lookup find the table in this namespace.
    return std::make_tuple(Member("time", &R::time), Member("value", &R::value), Member("inTangent", &R::inTangent),
                           Member("outTangent", &R::outTangent));
}
void ReadValue(const JsonFields::Json& j, AnimationCurve::Keyframe& v) { JsonFields::ReadMembers(j, v); }
// Unlike the ToJson overloads below, this one is not declared in the header, so other files do not
// see it there.
JsonFields::OJson ToJson(const AnimationCurve::Keyframe& v) { return JsonFields::WriteMembers(v); }

constexpr auto Members(JsonFields::Tag<AnimationCurve>) {
    using R = AnimationCurve;
    using JsonFields::Member;
    return std::make_tuple(Member("keys", &R::keys));
}
// No sorting is done here, so the asset has to list its keys in the time order Evaluate relies on.
void ReadValue(const JsonFields::Json& j, AnimationCurve& v) { JsonFields::ReadMembers(j, v); }
JsonFields::OJson ToJson(const AnimationCurve& v) { return JsonFields::WriteMembers(v); }

constexpr auto Members(JsonFields::Tag<GameSettings::BlockSettings>) {
    using R = GameSettings::BlockSettings;
    using JsonFields::Member;
    // A new field needs an entry here as well as in the struct; without one it is neither read nor
    // written and keeps its default. Changing a quoted key cuts the link to values stored under
    // the old one.
    return std::make_tuple(Member("lineThickness", &R::lineThickness), Member("spikeThickness", &R::spikeThickness),
                           Member("spikeColliderThickness", &R::spikeColliderThickness), Member("uvScale", &R::uvScale),
                           Member("circlePartitions", &R::circlePartitions),
                           Member("polySpikesGraceArea", &R::polySpikesGraceArea),
                           Member("blockExplodeDelay", &R::blockExplodeDelay),
                           Member("pointsPlayerLightsUp", &R::pointsPlayerLightsUp),
                           Member("pointsBlockLightsUp", &R::pointsBlockLightsUp),
                           Member("pointsExplodingPlayerLightsUp", &R::pointsExplodingPlayerLightsUp),
                           Member("pointsExplodingBlockLightsUp", &R::pointsExplodingBlockLightsUp),
                           Member("pointsExplodingExplosion", &R::pointsExplodingExplosion));
}
void ReadValue(const JsonFields::Json& j, GameSettings::BlockSettings& v) { JsonFields::ReadMembers(j, v); }
JsonFields::OJson ToJson(const GameSettings::BlockSettings& v) { return JsonFields::WriteMembers(v); }

constexpr auto Members(JsonFields::Tag<GameSettings::InGameSettings>) {
    using R = GameSettings::InGameSettings;
    using JsonFields::Member;
    // Keys repeat the field names letter for letter, including levelsPrPage, so stored files must
    // use that spelling.
    return std::make_tuple(Member("reviveCheckMask", &R::reviveCheckMask),
                           Member("reviveYDistance", &R::reviveYDistance), Member("levelsPrPage", &R::levelsPrPage),
                           Member("tutorialDoubleJumpTextOffset", &R::tutorialDoubleJumpTextOffset),
                           Member("tutorialDoubleJumpTextPivot", &R::tutorialDoubleJumpTextPivot),
                           Member("tutorialDoubleJumpText", &R::tutorialDoubleJumpText),
                           Member("tutorialDoubleJumpFontSize", &R::tutorialDoubleJumpFontSize),
                           Member("hapticFeedbackPlayerDead", &R::hapticFeedbackPlayerDead),
                           Member("hapticFeedbackCompleteLevel", &R::hapticFeedbackCompleteLevel),
                           Member("hapticFeedbackLightUpBlock", &R::hapticFeedbackLightUpBlock),
                           Member("hapticFeedbackChangedSetting", &R::hapticFeedbackChangedSetting));
}
void ReadValue(const JsonFields::Json& j, GameSettings::InGameSettings& v) { JsonFields::ReadMembers(j, v); }
JsonFields::OJson ToJson(const GameSettings::InGameSettings& v) { return JsonFields::WriteMembers(v); }

constexpr auto Members(JsonFields::Tag<GameSettings::PlayerSettings>) {
    using R = GameSettings::PlayerSettings;
    using JsonFields::Member;
    return std::make_tuple(Member("jumpPower", &R::jumpPower), Member("gravityScale", &R::gravityScale),
                           Member("killPlayerY", &R::killPlayerY),
                           Member("reduceGravityWhenHoldingJump", &R::reduceGravityWhenHoldingJump),
                           Member("reduceGravityScale", &R::reduceGravityScale),
                           Member("maxReviveDistance", &R::maxReviveDistance),
                           Member("reviveInvulnerabilityDuration", &R::reviveInvulnerabilityDuration),
                           Member("blinkSpeed", &R::blinkSpeed), Member("slowDownTarget", &R::slowDownTarget));
}
void ReadValue(const JsonFields::Json& j, GameSettings::PlayerSettings& v) { JsonFields::ReadMembers(j, v); }
JsonFields::OJson ToJson(const GameSettings::PlayerSettings& v) { return JsonFields::WriteMembers(v); }

constexpr auto Members(JsonFields::Tag<GameSettings::CameraFocusSettings>) {
    using R = GameSettings::CameraFocusSettings;
    using JsonFields::Member;
    // blendCurve is the one nested record in this table, which is why the AnimationCurve overloads
    // exist beside those of the sections.
    return std::make_tuple(Member("playerBorder", &R::playerBorder), Member("playerZoomBorder", &R::playerZoomBorder),
                           Member("blockBorder", &R::blockBorder), Member("blockZoomBorder", &R::blockZoomBorder),
                           Member("blockExplodePartsBorder", &R::blockExplodePartsBorder),
                           Member("blockExplodePartsFocusDuration", &R::blockExplodePartsFocusDuration),
                           Member("blockExplodePartsFocusFadeDuration", &R::blockExplodePartsFocusFadeDuration),
                           Member("wallBorder", &R::wallBorder), Member("wallZoomBorder", &R::wallZoomBorder),
                           Member("blendTime", &R::blendTime), Member("blendCurve", &R::blendCurve),
                           Member("zPosition", &R::zPosition), Member("minOrthoSize", &R::minOrthoSize),
                           Member("dampeningX", &R::dampeningX), Member("dampeningY", &R::dampeningY),
                           Member("dampeningOrtho", &R::dampeningOrtho),
                           Member("zoomDirectionChangeSpeed", &R::zoomDirectionChangeSpeed),
                           Member("sortBlocksByPriority", &R::sortBlocksByPriority),
                           Member("framingMargin", &R::framingMargin),
                           Member("wholeLevelOrthoSize", &R::wholeLevelOrthoSize),
                           Member("zoomOutGameOverDuration", &R::zoomOutGameOverDuration),
                           Member("zoomOutWinDuration", &R::zoomOutWinDuration));
}
void ReadValue(const JsonFields::Json& j, GameSettings::CameraFocusSettings& v) { JsonFields::ReadMembers(j, v); }
JsonFields::OJson ToJson(const GameSettings::CameraFocusSettings& v) { return JsonFields::WriteMembers(v); }

constexpr auto Members(JsonFields::Tag<GameSettings::LevelSettings>) {
    using R = GameSettings::LevelSettings;
    using JsonFields::Member;
    // This section reaches JSON through the asset table at the end, not through the export record.
    return std::make_tuple(Member("safeColor", &R::safeColor), Member("unsafeColor", &R::unsafeColor),
                           Member("drawZonesHighlights", &R::drawZonesHighlights));
}
void ReadValue(const JsonFields::Json& j, GameSettings::LevelSettings& v) { JsonFields::ReadMembers(j, v); }
JsonFields::OJson ToJson(const GameSettings::LevelSettings& v) { return JsonFields::WriteMembers(v); }

constexpr auto Members(JsonFields::Tag<GameSettings::SavedSettings>) {
    using R = GameSettings::SavedSettings;
    using JsonFields::Member;
    // These keys are the top level of the export text. They match the section keys of the asset
    // table, but the two tables are separate and must be changed together to stay alike.
    return std::make_tuple(Member("block", &R::block), Member("ingame", &R::ingame), Member("player", &R::player),
                           Member("cameraFocus", &R::cameraFocus));
}
void ReadValue(const JsonFields::Json& j, GameSettings::SavedSettings& v) { JsonFields::ReadMembers(j, v); }
JsonFields::OJson ToJson(const GameSettings::SavedSettings& v) { return JsonFields::WriteMembers(v); }

// The data asset: the sections above plus the file it came from.
constexpr auto Members(JsonFields::Tag<GameSettings>) {
    using R = GameSettings;
    using JsonFields::Member;
    // filePath read here replaces the built-in path, so the asset decides where Save and Load look
    // afterwards.
    return std::make_tuple(Member("filePath", &R::filePath), Member("block", &R::block), Member("ingame", &R::ingame),
                           Member("player", &R::player), Member("cameraFocus", &R::cameraFocus),
                           Member("level", &R::level));
}

// Fills the given object directly, including filePath and level, which LoadJson leaves alone.
void from_json(const Json& j, GameSettings& s) { JsonFields::ReadMembers(j, s); }

// ---- writing ----

OJson ToJson(const GameSettings& s) { return JsonFields::WriteMembers(s); }

} // namespace Lumora::Data
