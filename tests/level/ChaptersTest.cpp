// Chapters: reading the asset, the play order they give the catalogue, and the
// shipped chapter plan against the shipped levels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/level/Chapters.h"
#include "game/level/GameLevelAssets.h"
#include "game/level/LevelData.h"

namespace Lumora::LevelTests {
namespace {

using Data::Chapters;
using Engine::LogCapture;
using Engine::LogLevel;

// Parses the text and reads it into a fresh Chapters. Neither step's exception is caught here, so
// the refusal cases can inspect it. No singleton or resource folder takes part, which lets each
// test work on a plan of its own.
Chapters Read(const std::string& text) {
    Chapters c;
    from_json(nlohmann::json::parse(text), c);
    return c;
}

TEST(Chapters, ReadsNamesSkiesAndLevelsAndRefusesWhatAChapterCannotLack) {
    // The first chapter carries both optional parts and an unknown key, "note", which must not
    // stop the read. The second has only what is required, so it shows what an absent sky and an
    // absent level list turn into.
    Chapters c = Read(R"({"chapters": [
        {"id": "a", "name": {"en": "Dawn", "zh": "黎明"}, "sky": {"top": "#102030", "bottom": "#FFffff"},
         "levels": ["u1", "u2"], "note": "ignored"},
        {"id": "b", "name": {"en": "Dusk", "zh": "黄昏"}}]})");
    ASSERT_EQ(c.chapters.size(), 2u);
    EXPECT_EQ(c.chapters[0].Name("zh"), "黎明");
    EXPECT_EQ(c.chapters[0].Name("en"), "Dawn");
    EXPECT_EQ(c.chapters[0].Name("fr"), "Dawn") << "any other language reads English";
    ASSERT_TRUE(c.chapters[0].sky);
    EXPECT_EQ(c.chapters[0].sky->top, Engine::Color::FromHex(0x102030));
    EXPECT_EQ(c.chapters[0].sky->bottom, Engine::Color::FromHex(0xffffff));
    EXPECT_EQ(c.chapters[0].levels, (std::vector<std::string>{"u1", "u2"}));
    EXPECT_FALSE(c.chapters[1].sky) << "no sky: the usual one";
    EXPECT_TRUE(c.chapters[1].levels.empty());

    // The message is a fragment, and most fragments start with the path of the offending field,
    // such as chapters[0].sky.top, so the error must say where in the asset the mistake is.
    struct Case {
        const char* what;
        const char* text;
        const char* message;
    } cases[] = {
        {"no id", R"({"chapters": [{"name": {"en": "A", "zh": "甲"}}]})", "chapters[0].id: a chapter needs an id"},
        {"no name", R"({"chapters": [{"id": "a"}]})", "chapters[0].name"},
        {"no Chinese name", R"({"chapters": [{"id": "a", "name": {"en": "A"}}]})", "needs a name in en and zh"},
        {"a colour by name", R"({"chapters": [{"id": "a", "name": {"en": "A", "zh": "甲"}, "sky": {"top": "red", "bottom": "#000000"}}]})",
         "chapters[0].sky.top: expected a colour"},
        {"a short colour", R"({"chapters": [{"id": "a", "name": {"en": "A", "zh": "甲"}, "sky": {"top": "#000000", "bottom": "#fff"}}]})",
         "chapters[0].sky.bottom"},
        {"levels not a list", R"({"chapters": [{"id": "a", "name": {"en": "A", "zh": "甲"}, "levels": "u1"}]})",
         "chapters[0].levels"},
        {"chapters not a list", R"({"chapters": {}})", "chapters: expected a list"},
    };
    // The failure line is reached only if Read returns. Just ReadError is caught: an exception of
    // another type leaves the loop and fails the whole test, so the remaining cases do not run.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        try {
            Read(k.text);
            ADD_FAILURE() << "read without an error";
        } catch (const Data::JsonFields::ReadError& e) {
            EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
        }
    }
}

TEST(Chapters, ListedLevelsComeFirstInChapterOrderTheRestFollowInFolderOrder) {
    // "gone" and "gone-too" are missing from the folder given to Place below, and "a" is claimed
    // by two chapters. Each of these must cost the chapter a place without leaving a gap in the
    // play order.
    Chapters c = Read(R"({"chapters": [
        {"id": "one", "name": {"en": "One", "zh": "一"}, "levels": ["c", "gone", "a"]},
        {"id": "two", "name": {"en": "Two", "zh": "二"}, "sky": {"top": "#ff0000", "bottom": "#000000"},
         "levels": ["e", "a"]},
        {"id": "three", "name": {"en": "Three", "zh": "三"}, "levels": ["gone-too"]}]})");
    LogCapture log;
    // Folder order: a, b, c, d, e, and a text without a uid.
    auto order = c.Place({"a", "b", "c", "d", "e", ""});
    // The result holds folder indexes in play order. Chapter one gives c (2) and a (0), chapter
    // two adds e (4), and the unlisted b (1), d (3) and the text without a uid (5) follow.
    EXPECT_EQ(order, (std::vector<size_t>{2, 0, 4, 1, 3, 5}));
    ASSERT_EQ(c.Spans().size(), 3u);
    // Spans count play positions, not folder indexes. Chapter one covers positions 0 and 1,
    // because "gone" takes no position, and chapter two starts at 2 with e alone.
    EXPECT_EQ(c.Spans()[0].first, 0);
    EXPECT_EQ(c.Spans()[0].count, 2);
    EXPECT_EQ(c.Spans()[1].first, 2);
    EXPECT_EQ(c.Spans()[1].count, 1) << "a uid listed twice counts where it is first listed";
    EXPECT_EQ(c.Spans()[2].count, 0);
    // ChapterOf also takes a play position: c and a belong to chapter 0, e to chapter 1, and the
    // three leftovers to none. Positions outside the list, on either side, answer -1 as well.
    const int expected[] = {0, 0, 1, -1, -1, -1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(c.ChapterOf(i), expected[i]) << i;
    EXPECT_EQ(c.ChapterOf(6), -1);
    EXPECT_EQ(c.ChapterOf(-1), -1);
    EXPECT_FALSE(c.SkyOf(0)) << "a chapter without a sky";
    ASSERT_TRUE(c.SkyOf(2));
    EXPECT_EQ(c.SkyOf(2)->top, Engine::Color::FromHex(0xff0000));
    EXPECT_FALSE(c.SkyOf(3));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Chapter one lists level gone, which no level has"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Chapter two lists level a, already in a chapter"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Levels in no chapter, played last: b, d, (no uid)"));

    // Without chapters the folder order stands and nothing is said.
    Chapters none;
    // The warnings from the first plan must go, or the check for an empty log would fail on them.
    log.Clear();
    EXPECT_EQ(none.Place({"a", "b"}), (std::vector<size_t>{0, 1}));
    EXPECT_TRUE(log.Lines().empty());
}

// The catalogue takes the chapters' order from the level texts' uids.
TEST(Chapters, TheCatalogueIsOrderedByTheChapters) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path root = fs::temp_directory_path() / ("lumora-chapters-" + std::to_string(::getpid()));
    fs::create_directories(root / "GameLevels");
    // The stream is a temporary, so the file is written out and closed before the next statement
    // runs.
    auto write = [&](const fs::path& p, const std::string& text) { std::ofstream(p) << text; };
    write(root / "GameLevels" / "Level 1.json", R"({"uid": "first"})");
    write(root / "GameLevels" / "Level 2.json", R"({"uid": "second"})");
    write(root / "GameLevels" / "Level 3.json", R"({"uid": "third"})");
    // The asset lists no levels, so the names checked below can come only from the scan of the
    // folder.
    write(root / "GameLevelAssets.json", R"({"allLevels": []})");
    write(root / "Chapters.json", R"({"chapters": [
        {"id": "x", "name": {"en": "X", "zh": "十"}, "levels": ["third", "first"]}]})");
    // The root changes first, then the cached resources and both singletons are dropped. Without
    // that, Instance() could hand back what an earlier test loaded from another root.
    Engine::Resources::SetRoot(root);
    Engine::Resources::UnloadAll();
    Singletons::SingletonAsset<Data::GameLevelAssets>::ResetInstance();
    Singletons::SingletonAsset<Chapters>::ResetInstance();
    {
        LogCapture log;
        auto* assets = Data::GameLevelAssets::Instance();
        ASSERT_NE(assets, nullptr);
        assets->UpdateAllLevels();
        std::vector<std::string> names;
        for (auto& t : assets->allLevels) names.push_back(t->name);
        // The chapter lists third and then first, so Level 3 leads. Level 2, whose uid is in no
        // chapter, comes last although the folder has it in the middle.
        EXPECT_EQ(names, (std::vector<std::string>{"Level 3", "Level 1", "Level 2"}));
        EXPECT_EQ(Chapters::Instance()->ChapterOf(1), 0);
        EXPECT_EQ(Chapters::Instance()->ChapterOf(2), -1);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "played last: second"));
    }
    // The same steps again, so that later tests load the source resources and not the temporary
    // ones. The folder is removed only after the root points elsewhere.
    Singletons::SingletonAsset<Data::GameLevelAssets>::ResetInstance();
    Singletons::SingletonAsset<Chapters>::ResetInstance();
    Engine::Resources::UnloadAll();
    Engine::Resources::SetRoot(LUMORA_SOURCE_RESOURCES);
    fs::remove_all(root);
}

// The shipped plan: every shipped level in exactly one chapter, every listed
// uid a shipped level's, ids unique, every chapter named in both languages
// with a sky.
TEST(Chapters, TheShippedPlanCoversEveryShippedLevelOnce) {
    std::ifstream in(LUMORA_SOURCE_RESOURCES "/Chapters.json");
    ASSERT_TRUE(in);
    Chapters plan;
    from_json(nlohmann::json::parse(in), plan);
    // An empty plan would skip the loop over chapters and its checks.
    ASSERT_FALSE(plan.chapters.empty());
    std::set<std::string> shipped;
    for (const auto& e : std::filesystem::directory_iterator(LUMORA_SOURCE_RESOURCES "/GameLevels")) {
        if (e.path().extension() != ".json") continue;
        std::ifstream f(e.path());
        std::string text((std::istreambuf_iterator<char>(f)), {});
        auto level = Game::ParseGameLevelData(text, e.path().string());
        ASSERT_TRUE(level) << e.path();
        // insert reports false for a uid already in the set, which is how duplicates show up here
        // and in the loops below.
        EXPECT_TRUE(shipped.insert(level->uid).second) << "two levels share uid " << level->uid;
    }
    // Both sets live across all chapters, so a uid repeated in another chapter is caught as well
    // as one repeated within the same list.
    std::set<std::string> listed, ids;
    for (const auto& c : plan.chapters) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(ids.insert(c.id).second) << "chapter id used twice";
        EXPECT_TRUE(c.sky);
        EXPECT_FALSE(c.levels.empty());
        for (const auto& uid : c.levels) {
            EXPECT_TRUE(shipped.count(uid)) << uid << " is no shipped level";
            EXPECT_TRUE(listed.insert(uid).second) << uid << " is listed twice";
        }
    }
    // The loop above proves that every listed uid is shipped. This is the other direction, and
    // together they make the two sets equal.
    for (const auto& uid : shipped) EXPECT_TRUE(listed.count(uid)) << uid << " is in no chapter";
}

} // namespace
} // namespace Lumora::LevelTests
