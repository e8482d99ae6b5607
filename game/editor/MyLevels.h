#pragma once
// The player's own levels ("My levels"), kept in the data folder as ordinary
// level records: "MyLevels/<id>.json" for each level and "MyLevels/index.json"
// for what the list shows (names, the solver's best jump count and the winning
// script once a level is proven). Ids are made here ("level-1", "level-2", ...)
// and never from what the player typed, so a name cannot reach a path.
//
// Every write is atomic (Engine::Files), every record is validated before it is
// stored, and nothing is lost to a damaged index: opening the store lists the
// level files the index does not know ("Recovered level") and drops entries
// whose file is gone. Saving a changed record clears its proof, since the old
// winning script may no longer win.
//
// Cost: each call reads or writes the files it names (an index of a few
// kilobytes and one level); nothing is cached but the index.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/level/LevelData.h"

namespace Lumora::Game {

struct MyLevelEntry {
    std::string id;
    std::string name;
    int bestJumps = 0;         // the solver's best win; 0 while unproven
    std::string winningScript; // a tap script that wins it, when proven

    bool Proven() const { return bestJumps > 0 && !winningScript.empty(); }
    bool operator==(const MyLevelEntry&) const = default;
};

class MyLevels {
public:
    static constexpr std::string_view kFolder = "MyLevels";
    static constexpr size_t kMaxNameLength = 40; // bytes, cut on a character boundary
    static constexpr size_t kMaxLevels = 500;

    /// Reads the index and reconciles it with the level files present. Reads
    /// the folder; call when the list is shown.
    MyLevels();

    /// In list order (oldest first).
    const std::vector<MyLevelEntry>& Entries() const { return _entries; }
    const MyLevelEntry* Find(std::string_view id) const;

    /// Stores a new level under a new id; the record is validated first. On
    /// failure returns nullopt and sets *why.
    std::optional<std::string> Create(std::string_view name, const GameLevelData& level, std::string* why = nullptr);
    /// The stored record, validated again (the file may have been edited).
    std::optional<GameLevelData> Load(std::string_view id, std::string* why = nullptr) const;
    /// Replaces the record of an existing level; clears its proof when the
    /// record changed.
    bool Save(std::string_view id, const GameLevelData& level, std::string* why = nullptr);
    bool Rename(std::string_view id, std::string_view name, std::string* why = nullptr);
    std::optional<std::string> Duplicate(std::string_view id, std::string* why = nullptr);
    /// Removes the level and its entry (the caller asked the player first).
    bool Remove(std::string_view id, std::string* why = nullptr);
    /// Keeps the solver's proof: the best jump count and its winning script.
    bool MarkProven(std::string_view id, int bestJumps, std::string_view winningScript, std::string* why = nullptr);
    /// A shared code, validated like any file, stored as a new level.
    std::optional<std::string> Import(std::string_view code, std::string* why = nullptr);

    /// A name as the list keeps it: tabs and line breaks as spaces, other
    /// control characters dropped, trimmed, at most kMaxNameLength bytes; empty becomes "Untitled".
    static std::string CleanName(std::string_view name);

private:
    static std::string FileOf(std::string_view id);
    MyLevelEntry* FindMutable(std::string_view id);
    bool WriteIndex(std::string* why);
    std::optional<std::string> Store(std::string_view name, const GameLevelData& level, std::string* why);

    std::vector<MyLevelEntry> _entries;
    int _nextNumber = 1;
};

} // namespace Lumora::Game
