// Level codes: every shipped level survives the trip through a code exactly,
// and codes that are cut, altered, oversized or carry a bad level are refused
// with a message instead of playing or storing anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/io/Deflate.h"
#include "engine/io/Files.h"
#include "game/level/LevelCode.h"
#include "game/progress/Base64.h"

namespace Lumora::Game {
namespace {

namespace fs = std::filesystem;

// The directory iterator promises no order, so the paths are sorted; front() then picks the same
// level on every run.
std::vector<fs::path> ShippedLevels() {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(fs::path(LUMORA_SOURCE_RESOURCES) / "GameLevels"))
        if (e.path().extension() == ".json") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// gtest's ASSERT macros can't be used in a function that returns a value, so a file that fails to
// read or parse is recorded as a failure and the caller gets a default level.
GameLevelData LevelFrom(const fs::path& file) {
    auto text = Engine::Files::ReadFile(file);
    auto level = text ? ParseGameLevelData(*text, file.string()) : std::nullopt;
    EXPECT_TRUE(level) << file;
    return level.value_or(GameLevelData{});
}

// Deflates the text, encodes it as URL-form base64 and puts the format mark in front, without
// going through a level record. That lets a test wrap text that is no level at all.
std::string CodeOfText(std::string_view text) {
    return kLevelCodeFormat + Data::Base64::EncodeUrl(Engine::Deflate::Compress(text));
}

TEST(LevelCode, EveryShippedLevelRoundTripsExactlyAndStaysShort) {
    auto levels = ShippedLevels();
    ASSERT_FALSE(levels.empty());
    for (const auto& file : levels) {
        SCOPED_TRACE(file.filename().string());
        GameLevelData level = LevelFrom(file);
        std::string code = EncodeLevelCode(level);
        LevelCheck back = DecodeLevelCode(code);
        ASSERT_TRUE(back.Playable()) << back.FirstError();
        EXPECT_EQ(*back.level, level);
        EXPECT_EQ(WriteGameLevelData(*back.level), WriteGameLevelData(level));
        EXPECT_EQ(EncodeLevelCode(*back.level), code);
        // Short enough for a link in a chat message.
        EXPECT_LT(code.size(), 2000u);
        EXPECT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos);
    }
}

TEST(LevelCode, MembersLeftAtTheirDefaultsRoundTripAsTheDefaults) {
    // A record with members set away from their defaults and back again must
    // not lose the ones that differ, however the pruning treats the others.
    GameLevelData level;
    level.uid = "my-level";
    level.player = {1.5f, -2.25f};
    BlockData block;
    block.position = {3, 4};
    block.name = "A";
    // The second block has every member at its default. It must still come back as an entry, or
    // the list would shrink from two to one; the second black hole below checks the same.
    level.blockData = {block, BlockData{}};
    level.starData = {{0, 0}, {7.2f, 1}};
    Game::BlackHoleData hole;
    hole.position = {2, 5};
    hole.pivotPos = {0, -1.5f};
    hole.pivotRotateSpeed = 90;
    level.blackHoleData = {hole, Game::BlackHoleData{}};
    LevelCheck back = DecodeLevelCode(EncodeLevelCode(level));
    ASSERT_TRUE(back.level) << back.FirstError();
    EXPECT_EQ(*back.level, level);
}

TEST(LevelCode, PastedLinksAndSpacesAreRead) {
    GameLevelData level = LevelFrom(ShippedLevels().front());
    std::string code = EncodeLevelCode(level);
    // The code has to be found after "#level=" whatever stands in front of it, and blanks and line
    // ends around it dropped; the last form needs both at once.
    for (const std::string& pasted : {"  " + code + "\n", "https://example.org/lumora.html#level=" + code,
                                      "lumora.html?x=1#level=" + code + " \r\n"}) {
        SCOPED_TRACE(pasted);
        LevelCheck back = DecodeLevelCode(pasted);
        ASSERT_TRUE(back.level) << back.FirstError();
        EXPECT_EQ(*back.level, level);
    }
}

TEST(LevelCode, HostileCodesAreRefusedWithAMessage) {
    std::string good = EncodeLevelCode(LevelFrom(ShippedLevels().front()));
    std::string altered = good;
    // Swaps the middle character for another letter of the alphabet, so the code keeps its length
    // and passes the character check; choosing between 'A' and 'B' makes sure it really changes.
    altered[altered.size() / 2] = altered[altered.size() / 2] == 'A' ? 'B' : 'A';
    std::string badLevel = R"({"uid":"x","blockData":[{"position":{"x":0,"y":0},"boxSize":{"x":1e30,"y":1}}]})";
    // Each message is a piece of text the first error must contain. Two rows test separate size
    // limits: ten megabytes of valid characters make the code itself too long, while maxTextSize +
    // 1 spaces pack small and go one byte over the limit on unpacked text.
    const struct {
        const char* name;
        std::string code;
        const char* message;
    } cases[] = {
        {"empty", "   ", "it is empty"},
        {"unknown format", "2" + good.substr(1), "format mark"},
        {"not the alphabet", good.substr(0, 10) + "+/" + good.substr(12), "character '+'"},
        {"cut in half", good.substr(0, good.size() / 2), "cut short"},
        {"cut by one character", good.substr(0, good.size() - 1), ""},
        {"altered", altered, ""},
        {"bytes after the end", CodeOfText(LevelFrom(ShippedLevels().front()).uid) + "AAAA", ""},
        {"ten megabytes", std::string(10 * 1024 * 1024, 'A'), "longer than"},
        {"unpacks to gigabytes", CodeOfText(std::string(LevelCodeLimits::maxTextSize + 1, ' ')), "unpacks to more than"},
        {"not JSON", CodeOfText("not a level"), ""},
        {"JSON but not a level", CodeOfText("[1, 2, 3]"), ""},
        {"a level out of bounds", CodeOfText(badLevel), "blockData[0].boxSize.x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelCheck check = DecodeLevelCode(c.code, "shared.code");
        EXPECT_FALSE(check.Playable());
        std::string error = check.FirstError();
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.rfind("shared.code", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// The input grows by one byte a round, from 0 to 11, so each length modulo 3 comes up four times.
// High byte values reach the characters where the URL alphabet differs: F0 F7 FE encodes as
// "8Pf-", which standard base64 writes as "8Pf+".
TEST(Base64Url, RoundTripsEveryRemainderAndRefusesWhatNoEncodingGives) {
    std::string bytes;
    for (int n = 0; n < 12; ++n) {
        SCOPED_TRACE(n);
        std::string text = Data::Base64::EncodeUrl(bytes);
        EXPECT_EQ(text.find_first_of("+/="), std::string::npos);
        auto back = Data::Base64::DecodeUrl(text);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, bytes);
        bytes += static_cast<char>(0xF0 + n * 7);
    }
    std::string why;
    EXPECT_FALSE(Data::Base64::DecodeUrl("AAAAA", &why)); // one character over
    EXPECT_NE(why.find("single character"), std::string::npos);
    // Two characters hold 12 bits, a byte and 4 spare bits. "AB" leaves 0001 in the spare bits and
    // "AA" leaves 0000, so only "AA" is accepted and a byte has one spelling.
    EXPECT_FALSE(Data::Base64::DecodeUrl("AB", &why)); // "A" then stray low bits
    EXPECT_NE(why.find("stray bits"), std::string::npos);
    EXPECT_TRUE(Data::Base64::DecodeUrl("AA"));
}

TEST(Deflate, UnpacksUpToTheCapExactly) {
    std::string text(5000, 'x');
    std::string packed = Engine::Deflate::Compress(text);
    // The packed size says little about the unpacked one, so the cap has to count output bytes:
    // 5000 is let through, 4999 is one too few.
    EXPECT_LT(packed.size(), 100u);
    EXPECT_EQ(Engine::Deflate::Decompress(packed, 5000).value_or(""), text);
    std::string why;
    EXPECT_FALSE(Engine::Deflate::Decompress(packed, 4999, &why));
    EXPECT_NE(why.find("more than 4999"), std::string::npos);
    EXPECT_FALSE(Engine::Deflate::Decompress("", 10, &why));
    EXPECT_FALSE(Engine::Deflate::Decompress(packed + "x", 5000, &why));
    EXPECT_NE(why.find("after its end"), std::string::npos);
}

} // namespace
} // namespace Lumora::Game
