#include "game/level/GameLevelAssets.h"

#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#include "game/level/Chapters.h"
#include "game/level/LevelData.h"
#include "game/progress/PlayerData.h"
#include "game/shared/ProcessState.h"

namespace Lumora::Data {

namespace {
// The player data clamps its level indices to the catalogue; it learns the
// count from here, as progress sits below the level world. Kept once set, so
// a reset of the process puts it back after a test replaced it.
const bool kCountSourceSet = [] {
    PlayerData::levelCountSource = [] {
        auto* assets = GameLevelAssets::Instance();
        return assets ? assets->LevelCount() : 0;
    };
    return ProcessState::Keep("GameLevelAssets hooks", PlayerData::levelCountSource);
}();
// Checks by text. Keyed by the text's ownership, not its address: an entry
// of a text that is gone can never be taken for a new text at the same place.
using CheckCache = std::map<std::weak_ptr<const Engine::TextResource>, std::shared_ptr<const Game::LevelCheck>,
                            std::owner_less<>>;
CheckCache& Checks() {
    static CheckCache cache;
    return cache;
}
} // namespace

std::shared_ptr<const Game::LevelCheck> GameLevelAssets::Checked(const TextAsset& text) {
    if (!text) return nullptr;
    auto& cache = Checks();
    if (auto it = cache.find(text); it != cache.end()) return it->second;
    auto check = std::make_shared<const Game::LevelCheck>(Game::CheckLevelText(text->text, text->path));
    RememberCheck(text, check);
    return check;
}

void GameLevelAssets::RememberCheck(const TextAsset& text, std::shared_ptr<const Game::LevelCheck> check) {
    if (!text || !check) return;
    auto& cache = Checks();
    std::erase_if(cache, [](const auto& entry) { return entry.first.expired(); });
    cache[text] = std::move(check);
}

TextAsset GameLevelAssets::LoadTextAsset(std::string_view path) {
    // "GameLevels/A.json" and "GameLevels/A" name the same text; keep the form the
    // folder listing uses so that entries compare equal.
    std::string p(path);
    for (const char* ext : {".json", ".txt"}) {
        std::string_view e(ext);
        if (p.size() > e.size() && p.compare(p.size() - e.size(), e.size(), e) == 0) {
            p.resize(p.size() - e.size());
            break;
        }
    }
    auto text = Engine::Resources::LoadText(p);
    if (!text) {
        Engine::Log::Warning("Level text not found: " + std::string(path));
        return nullptr;
    }
    auto slash = p.rfind('/');
    std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    return std::make_shared<const Engine::TextResource>(Engine::TextResource{name, p, std::move(*text)});
}

void GameLevelAssets::UpdateAllLevels() {
    auto contains = [](const std::vector<TextAsset>& list, const TextAsset& t) {
        return std::any_of(list.begin(), list.end(), [&](const TextAsset& o) { return SameText(o, t); });
    };

    std::erase_if(allLevels, [](const TextAsset& t) { return !t; });

    std::vector<TextAsset> found;
    for (auto& res : Engine::Resources::LoadAllTexts(LevelsFolder))
        found.push_back(std::make_shared<const Engine::TextResource>(std::move(res)));

    // Levels deleted from the folder leave the catalogue; new ones go to the end.
    std::erase_if(allLevels, [&](const TextAsset& t) { return !contains(found, t); });
    std::erase_if(found, [&](const TextAsset& t) { return contains(allLevels, t); });
    allLevels.insert(allLevels.end(), found.begin(), found.end());

    // Keep the first occurrence of each text.
    for (size_t i = allLevels.size(); i-- > 1;) {
        bool earlier = std::any_of(allLevels.begin(), allLevels.begin() + static_cast<std::ptrdiff_t>(i),
                                   [&](const TextAsset& o) { return SameText(o, allLevels[i]); });
        if (earlier) allLevels.erase(allLevels.begin() + static_cast<std::ptrdiff_t>(i));
    }

    // The chapters give the play order by uid.
    if (Chapters* chapters = Chapters::Instance()) {
        std::vector<std::string> uids = Uids();
        std::vector<TextAsset> ordered;
        ordered.reserve(allLevels.size());
        for (size_t i : chapters->Place(uids)) ordered.push_back(allLevels[i]);
        allLevels = std::move(ordered);
    }
}

std::vector<std::string> GameLevelAssets::Uids() const {
    std::vector<std::string> uids;
    uids.reserve(allLevels.size());
    for (const TextAsset& t : allLevels) {
        auto check = Checked(t);
        uids.push_back(check && check->level ? check->level->uid : std::string());
    }
    return uids;
}

std::vector<std::string> GameLevelAssets::OrderOfUnstampedSaves() {
    std::vector<std::string> order;
    auto text = Engine::Resources::LoadText("Data/UnstampedSaveOrder");
    if (!text) return order;
    try {
        auto j = JsonFields::Json::parse(*text);
        JsonFields::RequireObject(j);
        JsonFields::Field(j, "levels", order);
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("Data/UnstampedSaveOrder could not be read: ") + e.what());
        order.clear();
    }
    return order;
}

TextAsset GameLevelAssets::GetByUid(std::string_view uid) const {
    for (const auto& entry : allLevels) {
        if (!entry) continue;
        auto level = Game::ParseGameLevelData(entry->text, entry->path);
        if (level && level->uid == uid) return entry;
    }
    return nullptr;
}

void from_json(const JsonFields::Json& j, GameLevelAssets& assets) {
    // Entries are resource paths; a path with no text behind it is an empty entry.
    // A ReadError here reaches the asset loader, which logs it.
    std::vector<std::optional<std::string>> paths;
    JsonFields::RequireObject(j);
    JsonFields::Field(j, "allLevels", paths);
    assets.allLevels.clear();
    for (auto& p : paths) assets.allLevels.push_back(p && !p->empty() ? GameLevelAssets::LoadTextAsset(*p) : nullptr);
}

JsonFields::OJson ToJson(const GameLevelAssets& assets) {
    JsonFields::OJson list = JsonFields::OJson::array();
    for (auto& t : assets.allLevels) list.push_back(t ? JsonFields::OJson(t->path) : JsonFields::OJson(nullptr));
    return JsonFields::OJson{{"allLevels", list}};
}

} // namespace Lumora::Data
