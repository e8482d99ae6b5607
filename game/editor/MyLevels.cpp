/*
 * Keeps the player's levels as a list in memory that mirrors an index file, with one JSON file per
 * level beside it. Opening the store merges the index with the files found in the folder. New,
 * copied and imported levels all pass through Store, which gives out the id. Each change edits
 * _entries and then writes the index whole. A level file is written before the index when adding
 * and deleted after it when removing, so stopping in between leaves a file that the next opening
 * recovers.
 */
#include "game/editor/MyLevels.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "game/level/LevelCode.h"
#include "game/level/LevelValidator.h"
#include "game/shared/JsonFields.h"

namespace Lumora::Game {

// The strings are the keys of an entry in index.json, so renaming one would cut off the values
// already saved under it.
constexpr auto Members(JsonFields::Tag<MyLevelEntry>) {
    using R = MyLevelEntry;
    using JsonFields::Member;
    return std::make_tuple(Member("id", &R::id), Member("name", &R::name), Member("bestJumps", &R::bestJumps),
                           Member("winningScript", &R::winningScript));
}
void ReadValue(const JsonFields::Json& j, MyLevelEntry& v) { JsonFields::ReadMembers(j, v); }
JsonFields::OJson ToJson(const MyLevelEntry& v) { return JsonFields::WriteMembers(v); }

namespace {

namespace fs = std::filesystem;
using Engine::Files;

struct IndexRecord {
    // Saved rather than worked out from the list, so that a removed level's number is not given
    // out again: with levels 1 to 3, removing level 3 leaves it at 4.
    int nextNumber = 1;
    std::vector<MyLevelEntry> levels;
};

constexpr auto Members(JsonFields::Tag<IndexRecord>) {
    using R = IndexRecord;
    using JsonFields::Member;
    return std::make_tuple(Member("nextNumber", &R::nextNumber), Member("levels", &R::levels));
}
void ReadValue(const JsonFields::Json& j, IndexRecord& v) { JsonFields::ReadMembers(j, v); }
JsonFields::OJson ToJson(const IndexRecord& v) { return JsonFields::WriteMembers(v); }

constexpr std::string_view kIndexName = "index.json";
constexpr std::string_view kIdPrefix = "level-";

std::string IndexFile() { return std::string(MyLevels::kFolder) + "/" + std::string(kIndexName); }

bool Fail(std::string* why, std::string message) {
    if (why) *why = std::move(message);
    return false;
}

// "level-12" -> 12; anything else (not made here) -> nullopt.
std::optional<int> NumberOf(std::string_view id) {
    // At least one and at most six digits may follow the prefix, which keeps n at 999999 or below
    // and so within int.
    if (id.substr(0, kIdPrefix.size()) != kIdPrefix || id.size() == kIdPrefix.size() || id.size() > kIdPrefix.size() + 6)
        return std::nullopt;
    int n = 0;
    for (char c : id.substr(kIdPrefix.size())) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n > 0 ? std::optional<int>(n) : std::nullopt;
}

// An empty optional of whatever the caller returns, with the reason given.
struct Refuse {
    // A type rather than a function, since its conversion operator takes T from the return
    // statement, which a function's return type could not.
    Refuse(std::string* why, std::string message) { Fail(why, std::move(message)); }
    template <class T>
    operator std::optional<T>() const { return std::nullopt; }
};

} // namespace

// Joins the id into a path unchecked, so give it only ids that passed NumberOf, came from _entries
// or were made by Store.
std::string MyLevels::FileOf(std::string_view id) { return std::string(kFolder) + "/" + std::string(id) + ".json"; }

MyLevels::MyLevels() {
    IndexRecord index;
    if (auto text = Files::ReadAllText(IndexFile())) {
        try {
            index = JsonFields::ParseRecord<IndexRecord>(*text);
        } catch (const JsonFields::ReadError& e) {
            Engine::Log::Warning(std::string("My levels: the list could not be read, rebuilt from the level files: ") + e.what());
            index = {};
        }
    }
    // Entries with a well-formed id and a file behind them, once each.
    for (MyLevelEntry& e : index.levels) {
        auto n = NumberOf(e.id);
        // The order of the tests matters: NumberOf must accept the id before FileOf builds a path
        // from it, so an index entry such as "../x" never reaches the disk. Find sees the entries
        // kept so far, so the first of two with the same id wins.
        if (!n || Find(e.id) || !Files::Exists(FileOf(e.id))) continue;
        e.name = CleanName(e.name);
        _nextNumber = std::max(_nextNumber, *n + 1);
        _entries.push_back(std::move(e));
    }
    // The saved number is ahead of the highest id when the last levels were removed, and behind it
    // when the index was reset; taking the larger avoids reusing an id in both cases.
    _nextNumber = std::max(_nextNumber, index.nextNumber);
    // Level files the list does not know: kept, in id order.
    std::vector<int> found;
    if (auto folder = Files::Resolve(kFolder)) {
        std::error_code ec;
        // The error_code forms end the scan on a disk error instead of throwing out of the
        // constructor.
        for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->path().extension() != ".json") continue;
            std::string id = it->path().stem().string();
            if (auto n = NumberOf(id); n && !Find(id)) found.push_back(*n);
        }
    }
    // Directory order is unspecified. Sorting numbers puts level-9 before level-10, which sorting
    // the names as text would not.
    std::sort(found.begin(), found.end());
    for (int n : found) {
        // The name and proof were kept only in the index, so they start over. Nothing is written
        // here; the entry reaches index.json with the next change.
        _entries.push_back({std::string(kIdPrefix) + std::to_string(n), "Recovered level", 0, {}});
        _nextNumber = std::max(_nextNumber, n + 1);
    }
}

const MyLevelEntry* MyLevels::Find(std::string_view id) const {
    auto it = std::find_if(_entries.begin(), _entries.end(), [&](const MyLevelEntry& e) { return e.id == id; });
    return it == _entries.end() ? nullptr : &*it;
}

// The pointer goes into _entries and is good only until an entry is added or removed.
MyLevelEntry* MyLevels::FindMutable(std::string_view id) { return const_cast<MyLevelEntry*>(Find(id)); }

std::string MyLevels::CleanName(std::string_view name) {
    std::string out;
    for (char c : name) {
        // The cast keeps bytes from 0x80 up, the parts of UTF-8 characters, which a signed char
        // would compare as negative and drop.
        if (c == '\t' || c == '\n' || c == '\r') out += ' ';
        else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
    }
    size_t a = out.find_first_not_of(' '), b = out.find_last_not_of(' ');
    out = a == std::string::npos ? std::string() : out.substr(a, b - a + 1);
    if (out.size() > kMaxNameLength) {
        // out[cut] is the first byte to go; while it continues a character, the cut moves back.
        // With 39 letters and a two-byte character (41 bytes), out[40] is the second half, so the
        // cut falls at 39 and the character goes whole.
        size_t cut = kMaxNameLength;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut; // not inside a character
        out.resize(cut);
    }
    return out.empty() ? "Untitled" : out;
}

bool MyLevels::WriteIndex(std::string* why) {
    IndexRecord index{_nextNumber, _entries};
    if (!Files::WriteAllText(IndexFile(), ToJson(index).dump(2)))
        return Fail(why, "The list of your levels could not be saved (is the disk full?)");
    return true;
}

std::optional<std::string> MyLevels::Store(std::string_view name, const GameLevelData& level, std::string* why) {
    if (_entries.size() >= kMaxLevels)
        return Refuse(why, "You have " + std::to_string(kMaxLevels) + " levels already: delete one first");
    auto findings = ValidateLevel(level, "level");
    for (const LevelFinding& f : findings)
        if (f.IsError()) return Refuse(why, f.ToString());
    std::string id = std::string(kIdPrefix) + std::to_string(_nextNumber);
    if (!Files::WriteAllText(FileOf(id), WriteGameLevelData(level)))
        return Refuse(why, "The level could not be saved (is the disk full?)");
    // Counted up only once the file is written, so a failed write uses up no number.
    ++_nextNumber;
    _entries.push_back({id, CleanName(name), 0, {}});
    if (!WriteIndex(why)) return std::nullopt;
    return id;
}

std::optional<std::string> MyLevels::Create(std::string_view name, const GameLevelData& level, std::string* why) {
    return Store(name, level, why);
}

std::optional<GameLevelData> MyLevels::Load(std::string_view id, std::string* why) const {
    if (!Find(id)) return Refuse(why, "There is no level " + std::string(id));
    auto text = Files::ReadAllText(FileOf(id));
    if (!text) return Refuse(why, "The level file " + FileOf(id) + " could not be read");
    LevelCheck check = CheckLevelText(*text, FileOf(id));
    if (!check.Playable()) return Refuse(why, check.FirstError());
    return check.level;
}

bool MyLevels::Save(std::string_view id, const GameLevelData& level, std::string* why) {
    MyLevelEntry* entry = FindMutable(id);
    if (!entry) return Fail(why, "There is no level " + std::string(id));
    for (const LevelFinding& f : ValidateLevel(level, FileOf(id)))
        if (f.IsError()) return Fail(why, f.ToString());
    std::string text = WriteGameLevelData(level);
    // Compares the text to be written with the file, so saving an unchanged level keeps its proof.
    // A file that cannot be read compares unequal and is written anew.
    if (Files::ReadAllText(FileOf(id)) == text) return true;
    if (!Files::WriteAllText(FileOf(id), text)) return Fail(why, "The level could not be saved (is the disk full?)");
    entry->bestJumps = 0;
    entry->winningScript.clear();
    return WriteIndex(why);
}

bool MyLevels::Rename(std::string_view id, std::string_view name, std::string* why) {
    MyLevelEntry* entry = FindMutable(id);
    if (!entry) return Fail(why, "There is no level " + std::string(id));
    entry->name = CleanName(name);
    return WriteIndex(why);
}

std::optional<std::string> MyLevels::Duplicate(std::string_view id, std::string* why) {
    const MyLevelEntry* entry = Find(id);
    if (!entry) return Refuse(why, "There is no level " + std::string(id));
    auto level = Load(id, why);
    if (!level) return std::nullopt;
    // A copy, because Store appends to _entries and may move them, which would leave entry
    // dangling.
    MyLevelEntry source = *entry;
    // Store cleans the name, so a source name of 40 bytes leaves no room and loses the suffix.
    auto copy = Store(source.name + " (copy)", *level, why);
    if (copy && source.Proven()) MarkProven(*copy, source.bestJumps, source.winningScript, why);
    return copy;
}

bool MyLevels::Remove(std::string_view id, std::string* why) {
    auto it = std::find_if(_entries.begin(), _entries.end(), [&](const MyLevelEntry& e) { return e.id == id; });
    if (it == _entries.end()) return Fail(why, "There is no level " + std::string(id));
    // The entry goes first: a level file without one is recovered, never lost.
    MyLevelEntry removed = *it;
    // erase returns the place after the removed entry, so on failure insert puts it back where it
    // was in the list.
    auto at = _entries.erase(it);
    if (!WriteIndex(why)) {
        _entries.insert(at, std::move(removed));
        return false;
    }
    Files::Remove(FileOf(id));
    return true;
}

// Replaces an earlier proof without comparing the two. The conditions match Proven(), so what is
// stored here counts as a proof.
bool MyLevels::MarkProven(std::string_view id, int bestJumps, std::string_view winningScript, std::string* why) {
    MyLevelEntry* entry = FindMutable(id);
    if (!entry) return Fail(why, "There is no level " + std::string(id));
    if (bestJumps <= 0 || winningScript.empty()) return Fail(why, "A proof needs a jump count and its winning script");
    entry->bestJumps = bestJumps;
    entry->winningScript = std::string(winningScript);
    return WriteIndex(why);
}

std::optional<std::string> MyLevels::Import(std::string_view code, std::string* why) {
    LevelCheck check = DecodeLevelCode(code);
    if (!check.Playable()) return Refuse(why, check.FirstError());
    return Store("Shared level", *check.level, why);
}

} // namespace Lumora::Game
