#pragma once
// The level catalogue: the level texts in play order. Entry i (from 0) is level
// number i + 1. At start-up UpdateAllLevels brings the list in line with the level
// folder: hand-ordered entries keep their places, new texts go to the end; then
// the chapters (Chapters.h) put the levels they list first, in their order.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Resources.h"
#include "game/level/LevelValidator.h"
#include "game/progress/ABTestConfig.h" // LevelOptimizationConfig2
#include "game/shared/JsonFields.h"
#include "game/shared/SingletonAsset.h"
#include "game/shared/ProcessState.h"

namespace Lumora::Data {

// A reference to a text resource; null is an empty entry (a text that is gone).
// Two references name the same text when their resource paths are equal.
using TextAsset = std::shared_ptr<const Engine::TextResource>;

class GameLevelAssets : public Singletons::SingletonAsset<GameLevelAssets> {
public:
    // The levels in play order. In the data asset each entry is a resource path
    // ("GameLevels/Level 1").
    std::vector<TextAsset> allLevels;

    static inline const std::string LevelsFolderDefault = "GameLevels/";
    // The folder the catalogue mirrors; the game manager sets it before each refresh.
    static inline std::string LevelsFolder = LevelsFolderDefault;

    void UpdateAllLevels();
    // The first level whose record has this uid, or null. Texts that do not parse
    // are logged and skipped.
    TextAsset GetByUid(std::string_view uid) const;

    int LevelCount() const { return static_cast<int>(allLevels.size()); }
    // The uid of every entry, in order (empty for an entry that does not read).
    std::vector<std::string> Uids() const;
    // The level order of the builds whose saves name no order (the data asset
    // "Data/UnstampedSaveOrder"): what their saves' level indices meant. Never
    // edited; empty when the asset is missing (indices are then kept).
    static std::vector<std::string> OrderOfUnstampedSaves();

    // The text's level record, read and checked on first use (findings name
    // the text's path) and kept while the text lives, so a run's check, the
    // first load and every restart share one parse. Null for a null text.
    static std::shared_ptr<const Game::LevelCheck> Checked(const TextAsset& text);
    // Keeps a check already made of `text` (a level file checked before the
    // catalogue took it in), for Checked to hand out.
    static void RememberCheck(const TextAsset& text, std::shared_ptr<const Game::LevelCheck> check);

    // The text at a resource path, or null (logged) when there is none.
    static TextAsset LoadTextAsset(std::string_view path);
    static bool SameText(const TextAsset& a, const TextAsset& b) { return a && b && a->path == b->path; }

private:
    // Back to these start values on ProcessState::ResetAll (tests, a restart).
    static inline const bool _kept = ::Lumora::ProcessState::Keep("GameLevelAssets", LevelsFolder);
};

void from_json(const JsonFields::Json& j, GameLevelAssets& assets);
JsonFields::OJson ToJson(const GameLevelAssets& assets);

} // namespace Lumora::Data
