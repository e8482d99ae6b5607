#pragma once
// The level records: one JSON text per level, made with the level editor and
// shipped with the game. The components that build a level from them (GameLevel,
// BlockController, Wall, ReviveZone) alias these as their nested records.
//
// Member names in the JSON are the field names below, spelled as shown (note
// `showTutorialtext` with a lower-case "t"). A member the text lacks keeps the
// default shown here; unknown members are ignored.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "game/level/BlockKind.h"
#include "game/shared/JsonFields.h"
#include "game/shared/SharedTypes.h"

namespace Lumora::Game {

namespace JsonFields = Data::JsonFields;

enum class TutorialImages : int { None = 0, CenterTap = 1, LeftTap = 2, RightTap = 3 };
enum class TutorialEffect : int { None = 0, DoubleJump = 1 };
// ReviveZone's mode: where a ball that dies inside the zone comes back, if at all.
enum class ReviveZoneMode : int { SafeZone = 0, NoRevive = 1 };

// Level records that carry no rotation hold the all-zero quaternion; it is kept as
// read (so a record writes back unchanged) and means no rotation.
constexpr Engine::Quat kNoRotationRecord{0, 0, 0, 0};
// Rotation about z in degrees; the all-zero quaternion gives 0.
float RotationZDegrees(const Engine::Quat& q);

// Spikes along one side of a block. The fractions are clamped when the block is
// built, not here. (The block component adds the spike object it builds.)
struct SpikeSetup {
    bool useSpikes = false;
    float maxRange = 1;
    float minRange = 0;
    bool operator==(const SpikeSetup&) const = default;
};

struct BlockData {
    std::optional<std::string> name; // missing or empty: "Block"
    Engine::Vec2 position{};
    Engine::Quat rotation = kNoRotationRecord;
    int colorIdx = 0;
    bool mustBeListToWin = true;
    bool isKinematic = false;
    ShapeType shape = ShapeType::Box;
    float circleRadius = 0;
    Engine::Vec2 boxSize{};
    std::vector<Engine::Vec2> polygonPoints;
    bool useEffector = false;
    float effectorRadius = 0;
    float effectorPower = 0;
    bool useMove = false;
    Engine::Vec2 direction{};
    bool localDirection = false;
    bool useRotation = false;
    float rotateSpeed = 0;
    bool usePivotRotation = false;
    float pivotRotateSpeed = 0;
    Engine::Vec3 pivotPos{};
    SpikeSetup topSpikes;
    SpikeSetup botSpikes;
    SpikeSetup leftSpikes;
    SpikeSetup rightSpikes;
    bool useExplode = false;
    std::vector<Engine::Vec2> explodePoints;
    bool showTutorialtext = false;
    std::string tutorialText;
    float tutorialFontSize = 0;
    Engine::Vec2 tutorialTextOffset{};
    Engine::Vec2 tutorialTextPivot{};
    TutorialImages tutorialImage = TutorialImages::None;
    TutorialEffect tutorialEffect = TutorialEffect::None;
    bool doNotRevive = false;
    // The members the block kinds add (game/level/kinds/), flat in the same
    // JSON object; a block of no kind holds none.
    BlockKindValues kinds;

    // The name of the block's scene object.
    std::string ObjectName() const { return name && !name->empty() ? *name : "Block"; }
    float RotationZ() const { return RotationZDegrees(rotation); }
    bool operator==(const BlockData&) const = default;
};

struct WallData {
    std::optional<std::string> name; // missing or empty: "Wall"
    Engine::Vec2 position{};
    Engine::Quat rotation = kNoRotationRecord;
    Engine::Vec2 size{};
    bool disableOnJump = false;

    std::string ObjectName() const { return name && !name->empty() ? *name : "Wall"; }
    float RotationZ() const { return RotationZDegrees(rotation); }
    bool operator==(const WallData&) const = default;
};

struct ReviveZoneData {
    std::optional<std::string> name; // missing: "ReviveZone"; an empty name stays empty
    std::vector<Engine::Vec2> positions; // empty keeps the zone template's outline
    ReviveZoneMode mode = ReviveZoneMode::SafeZone;
    Engine::Vec2 safeSpotPosition{}; // world position

    std::string ObjectName() const { return name ? *name : "ReviveZone"; }
    bool operator==(const ReviveZoneData&) const = default;
};

// A black hole: a circle that puts out the light of every block that touches
// it. Still, or orbiting the point `pivotPos` (relative to its start) at
// `pivotRotateSpeed` degrees per second once play has begun.
struct BlackHoleData {
    std::optional<std::string> name; // missing or empty: "BlackHole"
    Engine::Vec2 position{};
    float radius = 1;
    Engine::Vec2 pivotPos{};
    float pivotRotateSpeed = 0;

    std::string ObjectName() const { return name && !name->empty() ? *name : "BlackHole"; }
    bool Orbits() const { return pivotRotateSpeed != 0 && pivotPos != Engine::Vec2{}; }
    bool operator==(const BlackHoleData&) const = default;
};

struct GameLevelData {
    std::string uid;
    int version = 0;
    Engine::Vec2 player{};
    int jumps1Star = 5;
    int jumps2Star = 3;
    std::vector<BlockData> blockData;
    std::vector<WallData> wallData;
    std::vector<Engine::Vec2> starData; // only the first three are used
    std::vector<ReviveZoneData> noReviveZonesData;
    // Written only when the level has any, so levels without keep their text.
    std::vector<BlackHoleData> blackHoleData;

    bool operator==(const GameLevelData&) const = default;
};

// Reading (throws JsonFields::ReadError naming the member at fault).
void ReadValue(const JsonFields::Json& j, SpikeSetup& v);
void ReadValue(const JsonFields::Json& j, BlockData& v);
void ReadValue(const JsonFields::Json& j, WallData& v);
void ReadValue(const JsonFields::Json& j, ReviveZoneData& v);
void ReadValue(const JsonFields::Json& j, BlackHoleData& v);
void ReadValue(const JsonFields::Json& j, GameLevelData& v);

// nlohmann hooks, so j.get<GameLevelData>() works too.
inline void from_json(const JsonFields::Json& j, SpikeSetup& v) { ReadValue(j, v); }
inline void from_json(const JsonFields::Json& j, BlockData& v) { ReadValue(j, v); }
inline void from_json(const JsonFields::Json& j, WallData& v) { ReadValue(j, v); }
inline void from_json(const JsonFields::Json& j, ReviveZoneData& v) { ReadValue(j, v); }
inline void from_json(const JsonFields::Json& j, BlackHoleData& v) { ReadValue(j, v); }
inline void from_json(const JsonFields::Json& j, GameLevelData& v) { ReadValue(j, v); }

// Writing, in declaration order. An absent name is written as null.
JsonFields::OJson ToJson(const SpikeSetup& v);
JsonFields::OJson ToJson(const BlockData& v);
JsonFields::OJson ToJson(const WallData& v);
JsonFields::OJson ToJson(const ReviveZoneData& v);
JsonFields::OJson ToJson(const BlackHoleData& v);
JsonFields::OJson ToJson(const GameLevelData& v);

// Reads one level text. A text that is not a valid level record is logged as an
// error naming `sourceName` and the parser's message; the result is then empty.
std::optional<GameLevelData> ParseGameLevelData(std::string_view text, std::string_view sourceName);
// The level as indented JSON, as the level editor stores it.
std::string WriteGameLevelData(const GameLevelData& level);

} // namespace Lumora::Game
