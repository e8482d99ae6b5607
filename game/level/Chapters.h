#pragma once
// The chapters of the level catalogue: the data asset "Chapters"
// (resources/Chapters.json) lists the game in chapters, each with its levels by
// uid, in play order. The catalogue (GameLevelAssets::UpdateAllLevels) takes
// that order: the levels the chapters list come first, chapter by chapter;
// a level of the folder that no chapter lists follows them, in folder order,
// in no chapter (and is warned about). A listed uid that no level has is
// warned about and skipped; a uid listed twice counts where it is first listed.
//
// File form:
//   { "chapters": [
//       { "id": "first-light",                          // stable, lower case
//         "name": { "en": "First Light", "zh": "初光" }, // the list's heading
//         "sky": { "top": "#1a2355", "bottom": "#05060e" }, // the background's gradient
//         "levels": [ "lm-001", "lm-002", ... ] } ] }
// Colours are "#rrggbb". A chapter without "sky" keeps the game's usual sky.
// Unknown members are ignored; a chapter without an id or name is an error
// of the asset (logged by the loader; the game then has no chapters).
//
// Cost: Place() parses no level text itself (it reads the catalogue's checked
// records, parsed once per run) and is linear in the levels; the look-ups
// below are O(1) or O(log chapters).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "game/shared/JsonFields.h"
#include "game/shared/SingletonAsset.h"

namespace Lumora::Data {

// The background's gradient of a chapter, top of the screen to bottom.
struct ChapterSky {
    Engine::Color top;
    Engine::Color bottom;
    bool operator==(const ChapterSky&) const = default;
};

struct Chapter {
    std::string id;
    std::string nameEn;
    std::string nameZh;
    std::optional<ChapterSky> sky;
    std::vector<std::string> levels; // uids, in play order

    // The name in a language ("zh", else English).
    const std::string& Name(std::string_view language) const { return language == "zh" ? nameZh : nameEn; }
};

class Chapters : public Singletons::SingletonAsset<Chapters> {
public:
    std::vector<Chapter> chapters;

    // Where the catalogue put each chapter: its first level index (from 0) and
    // how many of its levels the catalogue has. Filled by Place.
    struct Span {
        int first = 0;
        int count = 0;
    };

    // The play order for levels with these uids (one per catalogue entry, in
    // folder order; an empty uid for a text that does not read): the entries'
    // indices, the listed ones first. Remembers the spans and each level's
    // chapter for the look-ups below. Warnings name the uids at fault.
    std::vector<size_t> Place(const std::vector<std::string>& uids);

    // The chapter (index into `chapters`) of level `levelIdx` (from 0), or -1
    // for a level in no chapter, or past the catalogue.
    int ChapterOf(int levelIdx) const;
    const std::vector<Span>& Spans() const { return _spans; }
    // The sky of a level's chapter; none for a level in no chapter or one of a
    // chapter without a sky.
    std::optional<ChapterSky> SkyOf(int levelIdx) const;

private:
    std::vector<Span> _spans;
    std::vector<int> _chapterOfLevel;
};

void from_json(const JsonFields::Json& j, Chapters& chapters);

// "#rrggbb" as a colour; nothing for any other text.
std::optional<Engine::Color> ParseHexColor(std::string_view text);

} // namespace Lumora::Data
