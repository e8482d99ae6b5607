/*
 * Gives each test its own state on disk and in memory. SetUp points file access at a new folder
 * and the resources at the fixtures, then clears the singletons last, so a test starts with
 * nothing cached. TearDown clears the same state before it deletes the folders. The state is
 * shared by the whole process, so a test that changes more of it must have that reset here too.
 */
#pragma once
// Shared fixture of the data tests: a fresh data folder per test, the resource
// root at the fixture folder, and every cached singleton dropped before and after.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/BuildInfo.h"
#include "engine/core/Resources.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "game/level/Chapters.h"
#include "game/level/GameLevelAssets.h"
#include "game/progress/PlayerData.h"
#include "game/shared/GameSettings.h"

namespace Lumora::DataTests {

namespace fs = std::filesystem;

inline fs::path FixturesDir() { return fs::path(LUMORA_TEST_DIR) / "fixtures" / "data"; }

// mkdtemp replaces the X's in place, so it needs a writable string. It returns null on failure,
// which is turned into an exception.
inline fs::path MakeTempDir(const char* what) {
    std::string tmpl = (fs::temp_directory_path() / (std::string("lumora-") + what + "-XXXXXX")).string();
    char* made = ::mkdtemp(tmpl.data());
    if (!made) throw std::runtime_error("mkdtemp failed");
    return made;
}

inline void ResetSingletons() {
    Singletons::SingletonAsset<Data::GameSettings>::ResetInstance();
    Singletons::SingletonAsset<Data::GameLevelAssets>::ResetInstance();
    Singletons::SingletonAsset<Data::Chapters>::ResetInstance();
    Engine::Resources::UnloadAll();
    Data::GameDataBase::Reset();
    Data::GameLevelAssets::LevelsFolder = Data::GameLevelAssets::LevelsFolderDefault;
    Data::GameData::saveQueued = false;
    Data::FileManager::ForgetProblem();
}

class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = MakeTempDir("data");
        Engine::Files::SetDataDir(dataDir);
        Engine::Prefs::Reload();
        Engine::Resources::SetRoot(FixturesDir() / "levels");
        // A test may leave this switch or the platform changed, so both are put back before and
        // after each test.
        Engine::Files::SimulateCrashBeforeRename(false);
        Engine::BuildInfo::Platform() = Engine::RuntimePlatform::Desktop;
        ResetSingletons();
    }
    void TearDown() override {
        ResetSingletons();
        Engine::Files::SimulateCrashBeforeRename(false);
        Engine::BuildInfo::Platform() = Engine::RuntimePlatform::Desktop;
        // With an error code, remove_all does not throw: a folder that cannot be deleted does not
        // fail the test.
        std::error_code ec;
        for (auto& d : tempDirs) fs::remove_all(d, ec);
        fs::remove_all(dataDir, ec);
    }

    // An extra temporary folder, removed after the test.
    fs::path TempDir(const char* what) {
        tempDirs.push_back(MakeTempDir(what));
        return tempDirs.back();
    }

    // Names of the files in the data folder that start with `prefix`.
    std::vector<std::string> DataFiles(const std::string& prefix) const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dataDir)) {
            auto n = e.path().filename().string();
            // Searching backwards from position 0 can match only at the start of the name.
            if (n.rfind(prefix, 0) == 0) out.push_back(n);
        }
        // A directory is listed in no fixed order, so the names are sorted to be comparable.
        std::sort(out.begin(), out.end());
        return out;
    }

    // A catalogue of `n` placeholder levels, for the level setters.
    static void UseLevelCount(int n) {
        auto* assets = Data::GameLevelAssets::Instance();
        // ASSERT leaves only this function, and the calling test goes on.
        ASSERT_NE(assets, nullptr);
        assets->allLevels.clear();
        // For n = 2 the names are "Level 1" and "Level 2"; for 0 the catalogue stays empty.
        for (int i = 0; i < n; ++i) {
            std::string name = "Level " + std::to_string(i + 1);
            assets->allLevels.push_back(std::make_shared<const Engine::TextResource>(
                Engine::TextResource{name, "GameLevels/" + name, "{}"}));
        }
    }

    fs::path dataDir;
    std::vector<fs::path> tempDirs;
};

} // namespace Lumora::DataTests
