// My levels: what the player stores survives reopening, a damaged list loses no
// level, names never reach a path, and bad records or codes store nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/io/Files.h"
#include "game/editor/MyLevels.h"
#include "game/level/LevelCode.h"
#include "support/TempGameData.h"

namespace Lumora::Game {
namespace {

namespace fs = std::filesystem;

// Blocks sit at x = 0, 6 and 12. Each call builds a new, equal record, so a test can alter its own
// copy and still compare a loaded level with a fresh call.
GameLevelData ThreeBlocks() {
    GameLevelData level;
    level.uid = "mine";
    level.player = {0, 3};
    for (int i = 0; i < 3; ++i) {
        BlockData b;
        b.position = {6.f * i, 0};
        b.boxSize = {4, 1};
        level.blockData.push_back(b);
    }
    return level;
}

// Counts the regular files directly in dir, adding 0 or 1 per entry; subfolders are not entered.
// The iterator throws when dir does not exist, so callers check that first.
size_t FilesIn(const fs::path& dir) {
    size_t n = 0;
    for (auto& e : fs::directory_iterator(dir)) n += e.is_regular_file();
    return n;
}

TEST(MyLevels, WhatIsStoredSurvivesReopening) {
    Testing::TempGameData data("mylevels");
    std::string first, second;
    {
        // This store is destroyed before the second one is built, so the checks below see what was
        // left in the data folder rather than a live object.
        MyLevels store;
        EXPECT_TRUE(store.Entries().empty());
        first = store.Create("Stairs", ThreeBlocks()).value();
        second = store.Duplicate(first).value();
        // The blanks at both ends must go and the inner tab must become a space, giving "Stairs
        // again".
        ASSERT_TRUE(store.Rename(second, "  Stairs\tagain \n"));
        ASSERT_TRUE(store.MarkProven(first, 3, "0 R\n40 R\n"));
    }
    MyLevels reopened;
    ASSERT_EQ(reopened.Entries().size(), 2u);
    // Compares the whole entry: the id, the name and both values handed to MarkProven, line breaks
    // included. The original comes first and its copy second.
    EXPECT_EQ(reopened.Entries()[0], (MyLevelEntry{first, "Stairs", 3, "0 R\n40 R\n"}));
    EXPECT_EQ(reopened.Entries()[1].name, "Stairs again");
    // The copy was made before the original was proven, so proving one level must not mark the
    // other.
    EXPECT_FALSE(reopened.Entries()[1].Proven());
    EXPECT_EQ(reopened.Load(second).value(), ThreeBlocks());
    // The stored file is an ordinary level record.
    auto text = Engine::Files::ReadAllText("MyLevels/" + first + ".json");
    ASSERT_TRUE(text);
    EXPECT_TRUE(CheckLevelText(*text, "stored").Playable());
}

TEST(MyLevels, ChangingALevelDropsItsProofAndSavingTheSameKeepsIt) {
    Testing::TempGameData data("mylevels");
    MyLevels store;
    std::string id = store.Create("A", ThreeBlocks()).value();
    ASSERT_TRUE(store.MarkProven(id, 2, "0 R\n"));
    // The record is equal to the stored one, so this save must be seen as no change.
    ASSERT_TRUE(store.Save(id, ThreeBlocks()));
    EXPECT_TRUE(store.Find(id)->Proven());
    GameLevelData changed = ThreeBlocks();
    // Raising the last block from y = 0 to 2 is enough to make a different level, for which the
    // old solution proves nothing.
    changed.blockData[2].position.y = 2;
    ASSERT_TRUE(store.Save(id, changed));
    EXPECT_FALSE(store.Find(id)->Proven());
    // Opens a second store while the first is still alive, so Save must write at once and not wait
    // for the destructor.
    EXPECT_EQ(MyLevels().Load(id).value(), changed);
}

TEST(MyLevels, ADamagedListLosesNoLevel) {
    Testing::TempGameData data("mylevels");
    std::string a, b;
    {
        MyLevels store;
        a = store.Create("A", ThreeBlocks()).value();
        b = store.Create("B", ThreeBlocks()).value();
    }
    // Three kinds of damage: text that does not parse, valid JSON of the wrong type, and a
    // well-formed list whose only id is a path out of the folder. The third must neither be listed
    // nor hide the two real levels.
    for (const char* index : {"{not json", "[]", "{\"levels\":[{\"id\":\"../../etc/passwd\",\"name\":\"x\"}]}"}) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(Engine::Files::WriteAllText("MyLevels/index.json", index));
        MyLevels store;
        ASSERT_EQ(store.Entries().size(), 2u);
        EXPECT_EQ(store.Entries()[0].id, a);
        EXPECT_EQ(store.Entries()[1].id, b);
        // The name does not come back with the level: "A" gets a stock name once the list is
        // unreadable.
        EXPECT_EQ(store.Entries()[0].name, "Recovered level");
        // A new level never takes a recovered one's id.
        std::string c = store.Create("C", ThreeBlocks()).value();
        EXPECT_NE(c, a);
        EXPECT_NE(c, b);
        // Puts the folder back to two levels; otherwise the next round would find three and fail
        // its size check.
        ASSERT_TRUE(store.Remove(c));
    }
}

TEST(MyLevels, RemovingDeletesTheFileAndUnknownIdsAreRefused) {
    Testing::TempGameData data("mylevels");
    MyLevels store;
    std::string id = store.Create("A", ThreeBlocks()).value();
    ASSERT_TRUE(store.Remove(id));
    EXPECT_TRUE(store.Entries().empty());
    EXPECT_FALSE(Engine::Files::Exists("MyLevels/" + id + ".json"));
    std::string why;
    // The store is empty here, so even a plausible id matches nothing. The others try a path, a
    // suffix that is no number, and no id at all.
    for (const char* bad : {"level-1", "../prefs", "level-x", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(store.Load(bad, &why));
        EXPECT_FALSE(store.Rename(bad, "x", &why));
        EXPECT_FALSE(store.Remove(bad, &why));
        EXPECT_NE(why.find("There is no level"), std::string::npos) << why;
    }
}

TEST(MyLevels, BadRecordsAndCodesStoreNothing) {
    Testing::TempGameData data("mylevels");
    MyLevels store;
    GameLevelData huge = ThreeBlocks();
    // 1e30 is a finite float, so a check for NaN or infinity alone would let it through.
    huge.blockData[0].boxSize.x = 1e30f;
    std::string why;
    EXPECT_FALSE(store.Create("Huge", huge, &why));
    EXPECT_NE(why.find("blockData[0].boxSize.x"), std::string::npos) << why;
    std::string code = EncodeLevelCode(ThreeBlocks());
    EXPECT_FALSE(store.Import(code.substr(0, code.size() / 2), &why));
    EXPECT_NE(why.find("not a level code"), std::string::npos) << why;
    // This code is not cut short, but it carries the oversized box, so Import has to refuse the
    // record as Create does.
    EXPECT_FALSE(store.Import(EncodeLevelCode(huge), &why));
    EXPECT_TRUE(store.Entries().empty());
    // The folder may not exist when nothing was stored. Testing that first keeps FilesIn from
    // throwing.
    EXPECT_FALSE(fs::exists(data.Dir() / "MyLevels") && FilesIn(data.Dir() / "MyLevels") > 0);

    // Import also takes a whole link and finds the code behind "#level=".
    std::string id = store.Import("lumora.html#level=" + code, &why).value();
    EXPECT_EQ(store.Load(id).value(), ThreeBlocks());
    EXPECT_EQ(store.Find(id)->name, "Shared level");
}

TEST(MyLevels, NamesAreCleanedAndCutOnACharacterBoundary) {
    // The control character case is split into several literals because a \x escape takes every
    // hex digit that follows: "\x01b" would be the single character 0x1b. In the last case 39 + 3
    // = 42 bytes are too long, and the whole character is dropped, leaving 39 bytes instead of a
    // broken sequence.
    const struct {
        std::string given, kept;
    } cases[] = {
        {"", "Untitled"},
        {"   ", "Untitled"},
        {"a\x01" "b\x7f" "c", "abc"},
        {std::string(60, 'x'), std::string(MyLevels::kMaxNameLength, 'x')},
        // 39 bytes, then a three-byte character that would straddle the cut.
        {std::string(39, 'x') + "\xE5\x85\x89", std::string(39, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(MyLevels::CleanName(c.given), c.kept);
    }
}

} // namespace
} // namespace Lumora::Game
