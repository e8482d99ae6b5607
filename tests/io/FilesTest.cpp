/*
 * Checks file access, preferences and resource loading against real files in a temporary folder.
 * The fixture points the data folder at a fresh directory for each test and makes the preferences
 * reload, since both are process-wide. Tests then act through the engine's calls and often look at
 * the disk directly to confirm what was left there. The resource test also moves the resource root
 * and has to put it back itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"

using namespace Lumora::Engine;
namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep parallel runs apart; removing the folder first clears
        // leftovers from a process that had the same id.
        dir = fs::temp_directory_path() / ("lumora-files-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        Files::SetDataDir(dir);
        // Must follow SetDataDir, so that values held from the previous folder are dropped.
        Prefs::Reload();
    }
    void TearDown() override {
        // The switch is global and would make the next test's writes fail.
        Files::SimulateCrashBeforeRename(false);
        Prefs::Reload();
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(FilesTest, WriteReadAndExist) {
    EXPECT_FALSE(Files::Exists("a.txt"));
    EXPECT_TRUE(Files::WriteAllText("a.txt", "hello"));
    EXPECT_TRUE(Files::Exists("a.txt"));
    EXPECT_EQ(Files::ReadAllText("a.txt").value_or(""), "hello");
    // Text goes to a .tmp file beside the target and is then renamed, so a finished write leaves
    // no .tmp behind.
    EXPECT_FALSE(fs::exists(dir / "a.txt.tmp"));
}

TEST_F(FilesTest, CrashBeforeRenameLeavesTheOldFileIntact) {
    ASSERT_TRUE(Files::WriteAllText("save.dat", "old"));
    Files::SimulateCrashBeforeRename(true);
    // The target is replaced only by the rename, so stopping before it reports failure and keeps
    // "old".
    EXPECT_FALSE(Files::WriteAllText("save.dat", "new"));
    Files::SimulateCrashBeforeRename(false);
    EXPECT_EQ(Files::ReadAllText("save.dat").value_or(""), "old");
}

TEST_F(FilesTest, NamesOutsideTheDataFolderAreRefused) {
    LogCapture log;
    // A climb, an absolute path, and a climb hidden behind a subfolder: a/../../x comes down to
    // ../x.
    for (const char* bad : {"../escape.txt", "/tmp/abs.txt", "a/../../x"}) {
        EXPECT_FALSE(Files::WriteAllText(bad, "x")) << bad;
        EXPECT_FALSE(Files::ReadAllText(bad).has_value()) << bad;
    }
    EXPECT_FALSE(fs::exists(dir.parent_path() / "escape.txt"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "outside the data folder"));
}

TEST_F(FilesTest, SetAsideNeverOverwritesAnEarlierCopy) {
    Files::WriteAllText("x.dat", "one");
    auto a = Files::SetAside("x.dat");
    Files::WriteAllText("x.dat", "two");
    // The second call follows at once, so the new name has to differ even within the same moment.
    auto b = Files::SetAside("x.dat");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    EXPECT_EQ(Files::ReadAllText(*a).value_or(""), "one");
    EXPECT_EQ(Files::ReadAllText(*b).value_or(""), "two");
    EXPECT_FALSE(Files::Exists("x.dat"));
}

TEST_F(FilesTest, PrefsPersistAcrossReloads) {
    Prefs::SetInt("i", 3);
    Prefs::SetFloat("f", 1.5f);
    Prefs::SetString("s", "中文");
    EXPECT_TRUE(Prefs::Save());
    // Reloading discards the values in memory, so the reads below prove what Save put on disk.
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("i"), 3);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("f"), 1.5f);
    EXPECT_EQ(Prefs::GetString("s"), "中文");
    EXPECT_EQ(Prefs::GetInt("missing", 9), 9);
    EXPECT_EQ(Prefs::GetInt("s", 4), 4); // wrong kind reads as the default
    Prefs::DeleteKey("i");
    EXPECT_FALSE(Prefs::HasKey("i"));
}

TEST_F(FilesTest, CorruptedPrefsAreKeptAsideAndTheStoreStartsEmpty) {
    std::ofstream(dir / Prefs::kFileName) << "{ not json";
    LogCapture log;
    // Preferences load on first use: the bad file was written after SetUp's Reload, and this read
    // is what finds it.
    EXPECT_EQ(Prefs::GetInt("anything", 5), 5);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "corrupted"));
    bool kept = false;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("prefs.json.bad-", 0) == 0) kept = true;
    EXPECT_TRUE(kept);
    // The store must still accept and save values after the bad file was moved away.
    Prefs::SetInt("k", 1);
    EXPECT_TRUE(Prefs::Save());
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("k"), 1);
}

struct Asset {
    int a = 1;
    std::string b = "default";
};
// The JSON library finds this by argument-dependent lookup, so it has to stay in Asset's
// namespace. A missing key falls back to the member's current value: {"a": 5} gives a = 5 and
// leaves b as "default".
void from_json(const nlohmann::json& j, Asset& x) {
    x.a = j.value("a", x.a);
    x.b = j.value("b", x.b);
}

TEST_F(FilesTest, ResourcesLoadTextsInNaturalOrderAndAssetsWithDefaults) {
    fs::create_directories(dir / "res" / "GameLevels");
    // Written out of order on purpose. Plain string order would put "Level 10" before "Level 2";
    // natural order compares the numbers.
    for (const char* n : {"Level 10", "Level 2", "Level 1"}) std::ofstream(dir / "res" / "GameLevels" / (std::string(n) + ".json")) << n;
    std::ofstream(dir / "res" / "Asset.json") << R"({"a": 5})";
    auto oldRoot = Resources::Root();
    Resources::SetRoot(dir / "res");
    // Drops assets cached from the old root, which could otherwise answer for the new one.
    Resources::UnloadAll();
    auto texts = Resources::LoadAllTexts("GameLevels/");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].name, "Level 1");
    EXPECT_EQ(texts[1].name, "Level 2");
    EXPECT_EQ(texts[2].name, "Level 10");
    auto* asset = Resources::LoadAsset<Asset>("Asset");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->a, 5);
    EXPECT_EQ(asset->b, "default");
    // A repeated load returns the same cached object, not a second copy.
    EXPECT_EQ(Resources::LoadAsset<Asset>("Asset"), asset);
    EXPECT_EQ(Resources::LoadAsset<Asset>("Nothing"), nullptr);
    EXPECT_FALSE(Resources::LoadText("../secret").has_value());
    // The root and cache outlive the test, and TearDown deletes this folder.
    Resources::SetRoot(oldRoot);
    Resources::UnloadAll();
}

} // namespace
