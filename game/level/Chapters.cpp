/*
 * Reads the chapter list from JSON and merges it with the level catalogue's uids into one play
 * order. Parsing throws a ReadError that gains its path as it passes outward through the nested
 * readers. Place then turns the parsed chapters into spans and a chapter index per play position,
 * which ChapterOf and SkyOf read. Place therefore has to run after the chapters are read, and
 * again whenever they change.
 */
#include "game/level/Chapters.h"

#include <map>

#include "engine/core/Log.h"

namespace Lumora::Data {

namespace JF = JsonFields;

std::optional<Engine::Color> ParseHexColor(std::string_view text) {
    // Exactly six digits follow the '#', so the value built below fits in 24 bits and cannot
    // overflow.
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    unsigned value = 0;
    for (char c : text.substr(1)) {
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return std::nullopt;
        // Each digit shifts the earlier ones up four bits: "#1a2355" ends as 0x1a2355.
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return Engine::Color::FromHex(value);
}

namespace {

Engine::Color ReadColor(const JF::Json& j, const char* key) {
    std::string text;
    JF::Field(j, key, text);
    auto c = ParseHexColor(text);
    // Text left empty fails the length check too, so it ends here as an error, not as a default
    // colour.
    if (!c) throw JF::ReadError(key, "expected a colour \"#rrggbb\", found \"" + text + "\"");
    return *c;
}

void ReadChapter(const JF::Json& j, Chapter& c) {
    JF::RequireObject(j);
    JF::Field(j, "id", c.id);
    if (c.id.empty()) throw JF::ReadError("id", "a chapter needs an id");
    auto name = j.find("name");
    if (name == j.end()) throw JF::ReadError("name", "a chapter needs a name in en and zh");
    try {
        JF::RequireObject(*name);
        JF::Field(*name, "en", c.nameEn);
        JF::Field(*name, "zh", c.nameZh);
    } catch (const JF::ReadError& e) {
        throw e.Within("name");
    }
    if (c.nameEn.empty() || c.nameZh.empty()) throw JF::ReadError("name", "a chapter needs a name in en and zh");
    if (auto sky = j.find("sky"); sky != j.end() && !sky->is_null()) {
        try {
            JF::RequireObject(*sky);
            // Both colours are read before the assignment, so a bad one leaves the sky unset, not
            // half filled.
            c.sky = ChapterSky{ReadColor(*sky, "top"), ReadColor(*sky, "bottom")};
        } catch (const JF::ReadError& e) {
            throw e.Within("sky");
        }
    }
    JF::Field(j, "levels", c.levels);
}

} // namespace

void from_json(const JF::Json& j, Chapters& chapters) {
    JF::RequireObject(j);
    chapters.chapters.clear();
    auto list = j.find("chapters");
    if (list == j.end() || list->is_null()) return;
    if (!list->is_array()) throw JF::ReadError("chapters", "expected a list");
    // Sized up front so that each entry is read in place; a throw midway leaves the later chapters
    // blank.
    chapters.chapters.resize(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        try {
            ReadChapter((*list)[i], chapters.chapters[i]);
        } catch (const JF::ReadError& e) {
            throw e.Within("chapters[" + std::to_string(i) + "]");
        }
    }
}

std::vector<size_t> Chapters::Place(const std::vector<std::string>& uids) {
    // First entry of each uid; later entries of the same uid are other texts
    // that happen to share it and stay unlisted.
    std::map<std::string_view, size_t> entryOf;
    // The keys are views into uids, which outlives the map. An empty uid gets no key, so no
    // chapter can claim that entry.
    for (size_t i = 0; i < uids.size(); ++i)
        if (!uids[i].empty()) entryOf.emplace(uids[i], i);

    std::vector<size_t> order;
    order.reserve(uids.size());
    std::vector<bool> placed(uids.size(), false);
    _spans.assign(chapters.size(), {});
    _chapterOfLevel.clear();
    for (size_t c = 0; c < chapters.size(); ++c) {
        // If the first chapter places two levels and the second three, their spans are {0, 2} and
        // {2, 3}. A chapter that places none gets count 0.
        _spans[c].first = static_cast<int>(order.size());
        for (const std::string& uid : chapters[c].levels) {
            auto it = entryOf.find(uid);
            if (it == entryOf.end()) {
                Engine::Log::Warning("Chapter " + chapters[c].id + " lists level " + uid + ", which no level has");
                continue;
            }
            if (placed[it->second]) {
                Engine::Log::Warning("Chapter " + chapters[c].id + " lists level " + uid + ", already in a chapter");
                continue;
            }
            placed[it->second] = true;
            order.push_back(it->second);
            // Pushed in step with order, so this list is indexed by play position, not by folder
            // index.
            _chapterOfLevel.push_back(static_cast<int>(c));
        }
        _spans[c].count = static_cast<int>(order.size()) - _spans[c].first;
    }
    std::string unlisted;
    for (size_t i = 0; i < uids.size(); ++i) {
        if (placed[i]) continue;
        unlisted += (unlisted.empty() ? "" : ", ") + (uids[i].empty() ? std::string("(no uid)") : uids[i]);
        order.push_back(i);
        _chapterOfLevel.push_back(-1);
    }
    if (!chapters.empty() && !unlisted.empty()) Engine::Log::Warning("Levels in no chapter, played last: " + unlisted);
    return order;
}

int Chapters::ChapterOf(int levelIdx) const {
    // Before Place has run the list is empty, so any index gives -1.
    if (levelIdx < 0 || levelIdx >= static_cast<int>(_chapterOfLevel.size())) return -1;
    return _chapterOfLevel[static_cast<size_t>(levelIdx)];
}

std::optional<ChapterSky> Chapters::SkyOf(int levelIdx) const {
    int c = ChapterOf(levelIdx);
    if (c < 0) return std::nullopt;
    return chapters[static_cast<size_t>(c)].sky;
}

} // namespace Lumora::Data
