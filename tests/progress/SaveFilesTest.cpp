// The save file layer: Base64 wrapping, plain strings, the game data file, and
// that a write never leaves a torn or lost file behind.
#include <gtest/gtest.h>

#include "support/DataTestSupport.h"
#include "engine/core/Log.h"
#include "game/progress/Base64.h"
#include "game/progress/SaveFiles.h"

namespace Lumora::DataTests {
namespace {

using Data::FileManager;
using Engine::Files;
using Engine::LogCapture;
namespace Base64 = Data::Base64;

TEST(Base64Codec, MatchesTheStandardVectorsBothWays) {
    // The last case gives its length as 4 because building the string from a bare literal would
    // stop at the zero byte and lose the end.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"{}", "e30="},
        {std::string("\xff\xfe\x00\x01", 4), "//4AAQ=="},
    };
    for (const auto& [bytes, coded] : cases) {
        SCOPED_TRACE(coded);
        EXPECT_EQ(Base64::Encode(bytes), coded);
        // Decode returns an optional, so the empty text has to come back as a present, empty
        // string; an absent result would not compare equal to it.
        EXPECT_EQ(Base64::Decode(coded), bytes);
    }
    // The raw text is 11 characters, so the breaks must be dropped before the multiple-of-4 rule
    // is applied to the remaining 8.
    EXPECT_EQ(Base64::Decode("Zm9v\r\nYmFy\n"), "foobar") << "line breaks are skipped";
}

TEST(Base64Codec, RejectsWhatIsNotBase64) {
    // Each text is paired with a fragment its error must contain. The JSON case is exactly 8
    // characters long, so its length is acceptable and the '{' is what gets reported.
    const std::pair<const char*, const char*> cases[] = {
        {"Zg=", "multiple of 4"},     {"Zm9vY", "multiple of 4"},   {"Zm9v!A==", "character '!'"},
        {"{\"a\":12}", "character '{'"},   {"Z===", "padding"},          {"====", "padding"},
        {"Zg==Zm9v", "padding"},      {"Zm=v", "padding"},
    };
    for (auto [text, why] : cases) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(Base64::Decode(text, &error).has_value());
        EXPECT_NE(error.find(why), std::string::npos) << error;
    }
}

TEST(SaveFileText, IsAsciiInsideTheBase64) {
    // Replacement is per character, not per byte: the two-byte and the three-byte UTF-8 sequences
    // each become a single '?'.
    EXPECT_EQ(FileManager::EncryptString("caf\xc3\xa9 \xe2\x98\x85!"), Base64::Encode("caf? ?!"));
    // The literal is split because "\xffb" would be read as one hex escape.
    EXPECT_EQ(FileManager::DecryptString(Base64::Encode("a\xff" "b")), "a?b");
    LogCapture log;
    // Text that is not Base64 yields an empty string and exactly one logged error, rather than the
    // input passed through.
    EXPECT_EQ(FileManager::DecryptString(R"({"values": {}})"), "");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, Engine::LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text.rfind("Could not decrypt: ", 0), 0u) << log.Lines()[0].text;
}

class SaveFiles : public DataTest {};

TEST_F(SaveFiles, AStringIsWrittenAsItIsNotQuotedAsJson) {
    const std::string text = R"({"hand": "made"})";
    // The last argument selects the Base64 wrapping; with false the text reaches the disk
    // unchanged.
    ASSERT_TRUE(FileManager::SaveFile("plain.txt", text, false));
    EXPECT_EQ(Files::ReadAllText("plain.txt"), text);
    ASSERT_TRUE(FileManager::SaveFile("wrapped.txt", "just words", true));
    EXPECT_EQ(Files::ReadAllText("wrapped.txt"), Base64::Encode("just words"));
}

TEST_F(SaveFiles, GameDataIsTheEmptyRecordAndSavesOnlyWhenQueued) {
    Data::GameData::SaveQueued();
    EXPECT_FALSE(Files::Exists("gameData.dat"));
    Data::GameData::saveQueued = true;
    Data::GameData::SaveQueued();
    EXPECT_FALSE(Data::GameData::saveQueued);
    // This is "{}" in Base64, the record with no fields.
    EXPECT_EQ(Files::ReadAllText("gameData.dat"), "e30=");
    ASSERT_TRUE(Data::GameData::SaveGameData());
    EXPECT_EQ(FileManager::LoadFile<Data::GameData::SaveData>("gameData.dat", true).has_value(), true);
}

TEST_F(SaveFiles, AMissingFileLoadsAsNothingWithoutAnError) {
    LogCapture log;
    EXPECT_FALSE(FileManager::LoadFile<Data::GameData::SaveData>("gameData.dat", true).has_value());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SaveFiles, ReplacingAFileKeepsThePreviousOneAsBackup) {
    ASSERT_TRUE(FileManager::SaveFile("notes.txt", "first", true));
    EXPECT_FALSE(Files::Exists("notes.txt.bak"));
    ASSERT_TRUE(FileManager::SaveFile("notes.txt", "second", true));
    // A third save shows that only one generation is kept: "second" replaces "first" in the
    // backup.
    ASSERT_TRUE(FileManager::SaveFile("notes.txt", "third", true));
    EXPECT_EQ(Files::ReadAllText("notes.txt"), Base64::Encode("third"));
    EXPECT_EQ(Files::ReadAllText("notes.txt.bak"), Base64::Encode("second"));
}

TEST_F(SaveFiles, ACrashBeforeTheRenameLeavesTheOldFileWhole) {
    ASSERT_TRUE(FileManager::SaveFile("notes.txt", "old", true));
    ASSERT_TRUE(FileManager::SaveFile("notes.txt", "older kept", true));
    // The backup is checked as well as the main file, so a failed save must not have rotated
    // either of them.
    Files::SimulateCrashBeforeRename(true);
    EXPECT_FALSE(FileManager::SaveFile("notes.txt", "new", true));
    // The switch is static and would outlive this test, so it is cleared before the checks.
    Files::SimulateCrashBeforeRename(false);
    EXPECT_EQ(Files::ReadAllText("notes.txt"), Base64::Encode("older kept"));
    EXPECT_EQ(Files::ReadAllText("notes.txt.bak"), Base64::Encode("old"));
}

} // namespace
} // namespace Lumora::DataTests
