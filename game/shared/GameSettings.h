#pragma once
// The game's tuning values, one data asset ("GameSettings" at the resource root)
// that designers edit. Code reads it through the five section accessors. Every
// default below is what a fresh settings asset starts with; the shipped asset wins
// where it differs.
//
// Save/Load keep a design-time copy of four sections in a text file beside the
// project (filePath, relative to the project root); the running game never uses it.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/shared/JsonFields.h"
#include "game/shared/SharedTypes.h"
#include "game/shared/SingletonAsset.h"

namespace Lumora::Data {

// An easing curve through keyframes, cubic Hermite between neighbours.
// Written as {"keys": [{"time", "value", "inTangent", "outTangent"}, ...]}.
struct AnimationCurve {
    struct Keyframe {
        float time = 0, value = 0, inTangent = 0, outTangent = 0;
        bool operator==(const Keyframe&) const = default;
    };
    std::vector<Keyframe> keys;

    // Smooth ease in and out from (t0, v0) to (t1, v1): flat tangents at both ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1) {
        return {{{t0, v0, 0, 0}, {t1, v1, 0, 0}}};
    }
    // Clamped to the first and last key outside their range; 0 without keys.
    float Evaluate(float t) const;
    bool operator==(const AnimationCurve&) const = default;
};

template <class T>
class GameSettingsBase : public Singletons::SingletonAsset<T> {
public:
    std::string filePath = "Assets/_Game/Resources/GameSettings.txt";

    virtual std::string SaveJson() const = 0;
    // False (logged, nothing changed) when the text is not a valid settings export.
    virtual bool LoadJson(const std::string& json) = 0;

    // Writes SaveJson() to projectRoot/filePath, replacing the file atomically.
    bool Save(const std::filesystem::path& projectRoot = DefaultProjectRoot()) const;
    // Reads projectRoot/filePath and passes it to LoadJson.
    bool Load(const std::filesystem::path& projectRoot = DefaultProjectRoot());

    // The source tree this build came from.
    static std::filesystem::path DefaultProjectRoot();
};

class GameSettings : public GameSettingsBase<GameSettings> {
public:
    struct BlockSettings {
        float lineThickness = 0.8f;
        float spikeThickness = 0.8f;
        float spikeColliderThickness = 0.2f;
        float uvScale = 0.25f;
        int circlePartitions = 32;
        float polySpikesGraceArea = 0.2f;
        float blockExplodeDelay = 1;
        int pointsPlayerLightsUp = 30;
        int pointsBlockLightsUp = 15;
        int pointsExplodingPlayerLightsUp = 30; // not read by the game
        int pointsExplodingBlockLightsUp = 15;  // not read by the game
        int pointsExplodingExplosion = 15;      // not read by the game
        bool operator==(const BlockSettings&) const = default;
    };

    struct InGameSettings {
        int reviveCheckMask = 0;     // physics layer bits; not read by the game
        float reviveYDistance = 2;   // not read by the game
        int levelsPrPage = 10;       // not read by the game
        Engine::Vec2 tutorialDoubleJumpTextOffset{2, 2};
        Engine::Vec2 tutorialDoubleJumpTextPivot{0, 0}; // not read by the game
        std::string tutorialDoubleJumpText;
        float tutorialDoubleJumpFontSize = 5; // not read by the game
        UIFeedbackType hapticFeedbackPlayerDead = UIFeedbackType::ImpactLight;
        UIFeedbackType hapticFeedbackCompleteLevel = UIFeedbackType::ImpactLight;
        UIFeedbackType hapticFeedbackLightUpBlock = UIFeedbackType::ImpactLight;
        UIFeedbackType hapticFeedbackChangedSetting = UIFeedbackType::ImpactLight;
        bool operator==(const InGameSettings&) const = default;
    };

    struct PlayerSettings {
        Engine::Vec2 jumpPower{7.2f, 18};
        float gravityScale = 2.5f;
        float killPlayerY = 10;
        bool reduceGravityWhenHoldingJump = false;
        float reduceGravityScale = 0.5f;
        float maxReviveDistance = 10;
        float reviveInvulnerabilityDuration = 5;
        float blinkSpeed = 0.2f; // not read by the game
        float slowDownTarget = 0.5f;
        bool operator==(const PlayerSettings&) const = default;
    };

    struct CameraFocusSettings {
        float playerBorder = 5;
        float playerZoomBorder = 1;
        float blockBorder = 0;
        float blockZoomBorder = 0;
        float blockExplodePartsBorder = 1;
        float blockExplodePartsFocusDuration = 3;
        float blockExplodePartsFocusFadeDuration = 0.5f;
        float wallBorder = 0; // not read by the game
        float wallZoomBorder = 0;
        float blendTime = 1.8f;
        AnimationCurve blendCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
        float zPosition = -10;
        float minOrthoSize = 10;
        float dampeningX = 0.8f;
        float dampeningY = 0.9f;
        float dampeningOrtho = 0.95f;
        float zoomDirectionChangeSpeed = 20;
        bool sortBlocksByPriority = false;
        // In play the view always holds the ball, the block it stands on and the
        // nearest unlit block, each with this margin, inside the part of the
        // screen the interface leaves free.
        float framingMargin = 1;
        // A level whose whole view needs no larger orthographic size than this is
        // shown whole throughout play.
        float wholeLevelOrthoSize = 14;
        // Used crosswise to their names: the win waits zoomOutGameOverDuration + 1 s,
        // the death waits zoomOutWinDuration.
        float zoomOutGameOverDuration = 1;
        float zoomOutWinDuration = 2;
        bool operator==(const CameraFocusSettings&) const = default;
    };

    // Only for the editing view of levels; the running game draws no zone outlines.
    struct LevelSettings {
        Engine::Color safeColor{0, 1, 0, 1};
        Engine::Color unsafeColor{1, 0, 0, 1};
        bool drawZonesHighlights = true;
        bool operator==(const LevelSettings&) const = default;
    };

    // The export record of Save/Load: every section but `level`.
    struct SavedSettings {
        BlockSettings block;
        InGameSettings ingame;
        PlayerSettings player;
        CameraFocusSettings cameraFocus;
    };

    BlockSettings block;
    InGameSettings ingame;
    PlayerSettings player;
    CameraFocusSettings cameraFocus;
    LevelSettings level;

    // The sections of Instance(). Without a settings asset they are the defaults
    // (logged once), so the game carries on.
    static BlockSettings& Block() { return Sections().block; }
    static InGameSettings& InGame() { return Sections().ingame; }
    static PlayerSettings& Player() { return Sections().player; }
    static CameraFocusSettings& CameraFocus() { return Sections().cameraFocus; }
    static LevelSettings& Level() { return Sections().level; }

    std::string SaveJson() const override;
    bool LoadJson(const std::string& json) override;

private:
    static GameSettings& Sections();
};

// Reading (throws JsonFields::ReadError naming the member at fault) and writing.
void ReadValue(const JsonFields::Json& j, AnimationCurve::Keyframe& v);
void ReadValue(const JsonFields::Json& j, AnimationCurve& v);
void ReadValue(const JsonFields::Json& j, GameSettings::BlockSettings& v);
void ReadValue(const JsonFields::Json& j, GameSettings::InGameSettings& v);
void ReadValue(const JsonFields::Json& j, GameSettings::PlayerSettings& v);
void ReadValue(const JsonFields::Json& j, GameSettings::CameraFocusSettings& v);
void ReadValue(const JsonFields::Json& j, GameSettings::LevelSettings& v);
void ReadValue(const JsonFields::Json& j, GameSettings::SavedSettings& v);
JsonFields::OJson ToJson(const AnimationCurve& v);
JsonFields::OJson ToJson(const GameSettings::BlockSettings& v);
JsonFields::OJson ToJson(const GameSettings::InGameSettings& v);
JsonFields::OJson ToJson(const GameSettings::PlayerSettings& v);
JsonFields::OJson ToJson(const GameSettings::CameraFocusSettings& v);
JsonFields::OJson ToJson(const GameSettings::LevelSettings& v);
JsonFields::OJson ToJson(const GameSettings::SavedSettings& v);

// The data asset: the five sections plus filePath. Members the asset lacks keep
// their defaults.
void from_json(const JsonFields::Json& j, GameSettings& s);
JsonFields::OJson ToJson(const GameSettings& s);

} // namespace Lumora::Data

// ---- GameSettingsBase ----

#include "engine/core/Log.h"
#include "engine/io/Files.h"

template <class T>
std::filesystem::path Lumora::Data::GameSettingsBase<T>::DefaultProjectRoot() {
#ifdef LUMORA_SOURCE_RESOURCES
    return std::filesystem::path(LUMORA_SOURCE_RESOURCES).parent_path();
#else
    return std::filesystem::current_path();
#endif
}

template <class T>
bool Lumora::Data::GameSettingsBase<T>::Save(const std::filesystem::path& projectRoot) const {
    return Engine::Files::WriteFileAtomic(projectRoot / filePath, SaveJson());
}

template <class T>
bool Lumora::Data::GameSettingsBase<T>::Load(const std::filesystem::path& projectRoot) {
    auto path = projectRoot / filePath;
    auto text = Engine::Files::ReadFile(path);
    if (!text) {
        Engine::Log::Error("Could not read settings file " + path.string());
        return false;
    }
    return LoadJson(*text);
}
