// The preference file can be edited by hand: a stored value the game cannot
// use is refused per key (the caller's default, one warning per key), and
// counters saturate instead of wrapping.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"

using namespace Lumora::Engine;
namespace fs = std::filesystem;

namespace {

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lumora-prefs-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        Files::SetDataDir(dir);
        Prefs::Reload();
    }
    void TearDown() override {
        Prefs::Reload();
        fs::remove_all(dir);
    }
    // Replaces the file with `{"k": <value>}` and forgets what is in memory.
    void Store(const std::string& value) {
        std::ofstream(dir / Prefs::kFileName) << "{\"k\": " << value << "}";
        Prefs::Reload();
    }
    fs::path dir;
};

TEST_F(PrefsTest, IntsOutsideTheIntRangeOrNotWholeReadAsTheDefault) {
    struct Case {
        const char* stored;
        int expected; // the default is 7
    } cases[] = {
        {"0", 0},
        {"-3", -3},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"12.0", 12},          // a whole number written with a point
        {"2147483648", 7},     // one past: it used to wrap to INT_MIN
        {"-2147483649", 7},    // it used to read as INT_MAX
        {"4294967296", 7},     // it used to read as 0
        {"18446744073709551615", 7},
        {"1e308", 7},          // it used to read as INT_MIN
        {"-1e308", 7},
        {"2.5", 7},
        {"\"12\"", 7},
        {"true", 7},
        {"null", 7},
        {"[1]", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Store(c.stored);
        LogCapture log;
        EXPECT_EQ(Prefs::GetInt("k", 7), c.expected);
        bool refused = c.expected == 7;
        EXPECT_EQ(log.Contains(LogLevel::Warning, "Preference k holds"), refused);
        EXPECT_EQ(Prefs::GetInt("k", 7), c.expected);
        EXPECT_LE(log.Count("Preference k"), 1) << "one warning per key, not one per read";
    }
}

TEST_F(PrefsTest, ACallersBoundsRefuseValuesOutsideThemPerKey) {
    std::ofstream(dir / Prefs::kFileName) << R"({"count": -5, "other": 3, "switch": 2})";
    Prefs::Reload();
    LogCapture log;
    EXPECT_EQ(Prefs::GetInt("count", 0, 0, INT_MAX), 0);
    EXPECT_EQ(Prefs::GetInt("other", 0, 0, INT_MAX), 3) << "one bad key leaves the others alone";
    EXPECT_EQ(Prefs::GetInt("switch", 0, 0, 1), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "count holds -5, not a whole number from 0 to 2147483647; using 0"));
    EXPECT_EQ(log.Count("Preference"), 2);
}

TEST_F(PrefsTest, FloatsMustBeFiniteAndWithinTheFloatRange) {
    struct Case {
        const char* stored;
        float expected; // the default is 1.5
    } cases[] = {
        {"2.25", 2.25f}, {"-7", -7.f}, {"3.4e38", 3.4e38f}, {"1e39", 1.5f}, {"-1e308", 1.5f}, {"\"2\"", 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Store(c.stored);
        EXPECT_FLOAT_EQ(Prefs::GetFloat("k", 1.5f), c.expected);
    }
}

TEST_F(PrefsTest, CountersSaturateInsteadOfWrapping) {
    struct Case {
        const char* stored; // nullptr: no such key
        int delta, expected;
    } cases[] = {
        {nullptr, 1, 1},
        {"41", 1, 42},
        {"2147483647", 1, INT_MAX},  // a popup count at the limit stays there
        {"2147483600", 300, INT_MAX},
        {"-2147483649", 1, 1},       // refused, so it counts from 0 again
        {"-4", 1, 1},                // a counter is never negative
        {"1e308", 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        if (c.stored) Store(c.stored);
        else fs::remove(dir / Prefs::kFileName), Prefs::Reload();
        EXPECT_EQ(Prefs::AddToCounter("k", c.delta), c.expected);
        EXPECT_EQ(Prefs::GetInt("k"), c.expected);
        ASSERT_TRUE(Prefs::Save());
        Prefs::Reload();
        EXPECT_EQ(Prefs::GetInt("k"), c.expected) << "what is saved is the saturated count";
    }
}

} // namespace
