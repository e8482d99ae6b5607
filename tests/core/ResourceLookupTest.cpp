/*
 * Checks how resource folders are verified and in which order they are searched. The fixture gives
 * each test a small folder of its own with a settings file, a sound and an empty level folder. The
 * resource root and the LUMORA_RESOURCES variable belong to the whole process, so both are
 * remembered before a test and put back after it.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "engine/core/Resources.h"

using namespace Lumora::Engine;
namespace fs = std::filesystem;

namespace {

class ResourceLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep runs at the same time apart; the removal below
        // clears what an earlier process with the same id may have left.
        dir = fs::temp_directory_path() / ("lumora-lookup-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "Levels");
        fs::create_directories(dir / "Sounds");
        std::ofstream(dir / "Settings.json") << "{}";
        std::ofstream(dir / "Sounds" / "Jump.ogg") << "x";
        saved = Resources::Root();
        // Copied into a string, because a later setenv may invalidate the pointer. It stays empty
        // when the variable isn't set, which TearDown takes as the sign to unset it.
        if (const char* env = std::getenv("LUMORA_RESOURCES")) savedEnv = env;
    }
    void TearDown() override {
        Resources::SetRoot(saved);
        if (savedEnv.empty()) ::unsetenv("LUMORA_RESOURCES");
        else ::setenv("LUMORA_RESOURCES", savedEnv.c_str(), 1);
        fs::remove_all(dir);
    }
    fs::path dir, saved;
    std::string savedEnv;
};

TEST_F(ResourceLookupTest, VerifyNamesTheFolderAndEveryMissingEntry) {
    struct Case {
        std::vector<std::string_view> required;
        bool ok;
        std::string_view mentions;
    };
    const Case cases[] = {
        {{"Settings", "Levels", "Sounds/Jump"}, true, ""},   // file by resource path, folder, sound by extension
        {{"Settings", "Missing", "Sounds/Land"}, false, "missing Missing, Sounds/Land"},
        {{"../Settings"}, false, "missing ../Settings"},     // paths climbing out never count
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(Resources::Verify(dir, c.required, error), c.ok) << c.mentions;
        if (!c.ok) {
            // The message must give the folder as well as the missing entries, listed in the order
            // they were asked for and joined by commas.
            EXPECT_NE(error.find(dir.string()), std::string::npos) << error;
            EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
        }
    }
    std::string error;
    // This entry exists in the test folder, so the failure can come only from the folder that
    // isn't there.
    std::array<std::string_view, 1> one{"Settings"};
    EXPECT_FALSE(Resources::Verify(dir / "nowhere", one, error));
    EXPECT_NE(error.find((dir / "nowhere").string()), std::string::npos) << error;
    EXPECT_EQ(Resources::Root(), saved) << "Verify leaves the root as it was";
}

TEST_F(ResourceLookupTest, EnvironmentVariableOverridesEveryOtherFolder) {
    ::setenv("LUMORA_RESOURCES", dir.c_str(), 1);
    auto path = Resources::SearchPath();
    // One entry means the variable replaces the list and leaves no other folder to fall back on.
    ASSERT_EQ(path.size(), 1u);
    EXPECT_EQ(path.front(), dir);
}

TEST_F(ResourceLookupTest, InstalledFolderComesBeforeTheSourceTreeForBuildTreeExecutables) {
    ::unsetenv("LUMORA_RESOURCES");
    auto path = Resources::SearchPath();
    // This test binary lives in the build tree: bin/../share/lumora first, then the source tree.
    ASSERT_EQ(path.size(), 2u);
    // Just the last two parts are compared, since what comes before them depends on where the
    // build tree lies.
    EXPECT_EQ(path[0].filename(), "lumora");
    EXPECT_EQ(path[0].parent_path().filename(), "share");
    // Resolves ".." and links on both sides, so two spellings of the same folder compare equal.
    EXPECT_EQ(fs::weakly_canonical(path[1]), fs::weakly_canonical(LUMORA_SOURCE_RESOURCES));
}

} // namespace
