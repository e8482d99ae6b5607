#pragma once
// What each reader of outside input promises for any bytes at all. The fuzz
// targets abort when a promise breaks; tests/fuzz/FuzzFindingsTest.cpp replays
// the inputs the fuzzers once broke it with. Each check returns what broke, or nothing.
#include <string>
#include <string_view>

#include "game/flow/TapScript.h"
#include "game/level/LevelData.h"
#include "game/level/LevelValidator.h"
#include "game/progress/PlayerData.h"
#include "game/progress/SaveFiles.h"

namespace Lumora::InputContracts {

// Level texts: the parser and the validator give findings, never throw; a
// playable level written back by the editor's writer reads as the same record.
inline std::string CheckLevel(std::string_view text) {
    Game::LevelCheck check;
    try {
        check = Game::CheckLevelText(text, "fuzz.json");
    } catch (const std::exception& e) {
        return std::string("the level check threw: ") + e.what();
    }
    for (const auto& f : check.findings)
        if (f.ToString().empty()) return "a finding says nothing";
    if (!check.Playable()) return {};
    auto again = Game::CheckLevelText(Game::WriteGameLevelData(*check.level), "fuzz.json");
    if (!again.Playable() || !(*again.level == *check.level)) return "the written level reads differently";
    return {};
}

// Save files: Base64, JSON and the record refuse bad content with a read error
// only; an accepted record has every count in range and saves to a file that
// loads as the same record, the entries it does not know included.
inline std::string CheckSave(std::string_view raw) {
    using Data::PlayerData;
    if (raw.size() > Data::FileManager::kMaxFileBytes) return {}; // refused before reading
    auto decoded = Data::FileManager::TryDecrypt(raw, nullptr);
    if (!decoded) return {};
    PlayerData pd;
    try {
        pd = Data::JsonFields::ParseRecord<PlayerData>(*decoded);
    } catch (const Data::JsonFields::ReadError&) {
        return {};
    } catch (const std::exception& e) {
        return std::string("the record reader threw something other than a read error: ") + e.what();
    }
    for (auto& [level, h] : pd.levelHighscores)
        if (h.score < 0 || h.score > PlayerData::kMaxScore || h.stars < 0 || h.stars > 3) return "a high score out of range";
    for (auto& [level, share] : pd.completionPercentages)
        if (share < 0 || share > 100) return "a completion share out of range";
    for (auto& [b, e] : pd.boosterScores)
        if (e.mandatoryCharges < 0 || e.regularCharges < 0 || e.mandatoryCharges > PlayerData::kMaxCharges ||
            e.regularCharges > PlayerData::kMaxCharges)
            return "a booster count out of range";
    std::string saved = Data::FileManager::EncryptString(ToJson(pd).dump(2));
    auto back = Data::JsonFields::ParseRecord<PlayerData>(*Data::FileManager::TryDecrypt(saved, nullptr));
    if (ToJson(back).dump() != ToJson(pd).dump()) return "the saved record loads differently";
    return {};
}

// Tap and interface scripts: malformed text gives a message naming the line;
// what parses is in frame order with frames that are never negative.
inline std::string CheckTap(std::string_view text) {
    std::string error;
    if (auto taps = TapScript::Parse(text, error)) {
        long long last = -1;
        for (const Tap& t : taps->taps) {
            if (t.frame < 0 || t.frame < last) return "taps out of order";
            last = t.frame;
            if (taps->At(t.frame).empty()) return "a tap not found at its frame";
        }
    } else if (error.empty()) {
        return "a tap script refused without a message";
    }
    error.clear();
    if (auto script = UIScript::Parse(text, error)) {
        long long last = -1;
        for (const ScriptAction& a : script->actions) {
            if (a.frame < 0 || a.frame < last) return "script actions out of order";
            last = a.frame;
        }
        if (script->LastFrame() != last) return "the script's last frame is not its last action's";
    } else if (error.rfind("line ", 0) != 0) {
        return "an interface script refused without naming the line";
    }
    return {};
}

} // namespace Lumora::InputContracts
