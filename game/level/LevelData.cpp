// Reading and writing the level records through their member tables
// (LevelMembers.h).
#include "game/level/LevelData.h"

#include "engine/core/Log.h"
#include "game/level/LevelMembers.h"

namespace Lumora::Game {

using JsonFields::Json;
using JsonFields::OJson;

float RotationZDegrees(const Engine::Quat& q) { return q.ZDegrees(); }

void ReadValue(const Json& j, SpikeSetup& v) {
    // A side without a spike record has no spikes.
    if (j.is_null()) {
        // Resets the whole record, so reading into one that already held spikes leaves none of the
        // old values.
        v = {};
        return;
    }
    JsonFields::ReadMembers(j, v);
}

// The plain members, then each kind's from the same object.
void ReadValue(const Json& j, BlockData& v) {
    JsonFields::ReadMembers(j, v);
    // Every kind is offered the same object and fills its own part of v.kinds, so a new kind needs
    // no change here once BlockKinds() lists it.
    for (const BlockKind* kind : BlockKinds()) kind->Read(j, v.kinds);
}

OJson ToJson(const BlockData& v) {
    OJson j = JsonFields::WriteMembers(v);
    // The kinds write into the object that already holds the plain members, so a kind's member
    // name must not match a plain one.
    for (const BlockKind* kind : BlockKinds()) kind->Write(j, v.kinds);
    return j;
}

void ReadValue(const Json& j, WallData& v) { JsonFields::ReadMembers(j, v); }
void ReadValue(const Json& j, ReviveZoneData& v) { JsonFields::ReadMembers(j, v); }
void ReadValue(const Json& j, BlackHoleData& v) { JsonFields::ReadMembers(j, v); }
void ReadValue(const Json& j, GameLevelData& v) { JsonFields::ReadMembers(j, v); }

OJson ToJson(const SpikeSetup& v) { return JsonFields::WriteMembers(v); }
OJson ToJson(const WallData& v) { return JsonFields::WriteMembers(v); }
OJson ToJson(const ReviveZoneData& v) { return JsonFields::WriteMembers(v); }
OJson ToJson(const BlackHoleData& v) { return JsonFields::WriteMembers(v); }

OJson ToJson(const GameLevelData& v) {
    OJson j = JsonFields::WriteMembers(v);
    // The reader keeps its default, an empty list, when the member is absent, so the record still
    // reads back equal. CompactLevelText also counts on the member being absent here.
    if (v.blackHoleData.empty()) j.erase("blackHoleData");
    return j;
}

std::optional<GameLevelData> ParseGameLevelData(std::string_view text, std::string_view sourceName) {
    try {
        // Only ReadError becomes a logged message and an empty result; another exception type
        // would pass on to the caller.
        return JsonFields::ParseRecord<GameLevelData>(text);
    } catch (const JsonFields::ReadError& e) {
        Engine::Log::Error("Could not read level " + std::string(sourceName) + ": " + e.what());
    }
    return std::nullopt;
}

// Indents by two spaces and keeps members at their defaults, unlike the one-line text of
// CompactLevelText.
std::string WriteGameLevelData(const GameLevelData& level) { return ToJson(level).dump(2); }

} // namespace Lumora::Game
