// The game's screens at 1080 x 1920 on the software renderer, compared pixel by
// pixel with pictures kept in fixtures/: drawing may get cheaper, but it must
// not change what a player sees. The game runs as a player would start it
// (its own binary, headless, an interface script, a fresh data folder).
//
// Tolerance: a pixel counts as different when any channel is more than
// kChannelTolerance (of 255) away; a screen fails when more than kShareTolerance
// of its pixels differ. Rounding in a different SDL blit path moves a channel
// by a count or two; a missing glow, fill or text moves thousands of pixels by
// far more.
//
// After a deliberate change of look, LUMORA_LOOK_UPDATE=1 writes the new
// pictures into fixtures/ (look at them before committing). The pictures are
// of a release build; a development build (no NDEBUG) skips the comparison.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/PixelDifference.h"

namespace fs = std::filesystem;

namespace {

constexpr int kChannelTolerance = 8;
constexpr double kShareTolerance = 0.002; // 0.2% of the screen: about 4100 pixels

const fs::path kHere = fs::path(LUMORA_TEST_DIR) / "ui";

struct Picture {
    int w = 0, h = 0;
    std::vector<Uint32> argb;
    bool Ok() const { return w > 0; }
};

Picture Read(const fs::path& file) {
    Picture p;
    SDL_Surface* s = IMG_Load(file.string().c_str());
    if (!s) return p;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!c) return p;
    p.w = c->w;
    p.h = c->h;
    p.argb.resize(static_cast<size_t>(p.w) * p.h);
    for (int y = 0; y < p.h; ++y)
        std::memcpy(&p.argb[static_cast<size_t>(y) * p.w], static_cast<const Uint8*>(c->pixels) + y * c->pitch,
                    static_cast<size_t>(p.w) * 4);
    SDL_FreeSurface(c);
    return p;
}

using Lumora::Testing::PixelDifference;

// Counts pixels past the channel tolerance; paints them red on black into `map`
// when given.
PixelDifference Compare(const Picture& a, const Picture& b, Picture* map = nullptr) {
    std::vector<bool> beyond;
    PixelDifference d = Lumora::Testing::ComparePixels(reinterpret_cast<const uint8_t*>(a.argb.data()), a.w, a.h,
                                                       reinterpret_cast<const uint8_t*>(b.argb.data()), b.w,
                                                       kChannelTolerance, map ? &beyond : nullptr);
    if (map) {
        *map = Picture{a.w, a.h, std::vector<Uint32>(a.argb.size(), 0xff000000u)};
        for (size_t i = 0; i < beyond.size(); ++i)
            if (beyond[i]) map->argb[i] = 0xffff0000u;
    }
    return d;
}

bool Write(const Picture& p, const fs::path& file) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Uint32*>(p.argb.data()), p.w, p.h, 32, p.w * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    bool ok = s && IMG_SavePNG(s, file.string().c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// Runs the game in `dir` with these arguments; its exit status (-1: did not run).
int RunGame(const fs::path& dir, std::vector<std::string> args) {
    args.insert(args.begin(), {LUMORA_GAME_BINARY, "--headless", "--quiet", "--size", "1080x1920", "--data-dir",
                               (dir / "data").string()});
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The level run's result line is not what this test reads.
        if (FILE* quiet = std::freopen("/dev/null", "w", stdout); !quiet) ::_exit(127);
        if (::chdir(dir.c_str()) == 0) ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ScreenLook : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef NDEBUG
        GTEST_SKIP() << "a development build draws its debug button, so its screens are not the player's";
#endif
        std::string tmpl = (fs::temp_directory_path() / "lumora-look-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        _dir = tmpl;
    }
    void TearDown() override {
        // Kept on failure, for the pictures and difference maps it names.
        if (!HasFailure() && !_dir.empty()) fs::remove_all(_dir);
    }

    // Each screen the run wrote against its fixture.
    void ExpectLooks(const std::vector<std::string>& screens) {
        const bool update = std::getenv("LUMORA_LOOK_UPDATE") != nullptr;
        for (const auto& name : screens) {
            SCOPED_TRACE(name);
            Picture now = Read(_dir / name);
            ASSERT_TRUE(now.Ok()) << "the run wrote no " << name << " in " << _dir;
            ASSERT_EQ(now.w, 1080);
            ASSERT_EQ(now.h, 1920);
            if (update) {
                fs::copy_file(_dir / name, kHere / "fixtures" / name, fs::copy_options::overwrite_existing);
                continue;
            }
            Picture then = Read(kHere / "fixtures" / name);
            ASSERT_TRUE(then.Ok()) << "no fixture " << name;
            ASSERT_EQ(then.w, now.w);
            ASSERT_EQ(then.h, now.h);
            Picture map;
            PixelDifference d = Compare(then, now, &map);
            double share = static_cast<double>(d.beyond) / static_cast<double>(now.argb.size());
            if (share > kShareTolerance) Write(map, _dir / ("diff-" + name));
            EXPECT_LE(share, kShareTolerance) << d.beyond << " pixels differ by more than " << kChannelTolerance
                                              << " (largest " << d.largest << "); see " << _dir / name << " and "
                                              << _dir / ("diff-" + name);
        }
    }

    fs::path _dir;
};

TEST_F(ScreenLook, MenuLevelListSkinsAndLevelEnd) {
    ASSERT_EQ(RunGame(_dir, {"--script", (kHere / "menu.script").string()}), 0);
    ExpectLooks({"menu.png", "levels.png", "skins.png", "level-end.png"});
}

// The catalogue number of the shipped level with this uid ("Level N.json"), 0 when none has it.
int LevelNumberOf(const std::string& uid) {
    for (auto& entry : fs::directory_iterator(fs::path(LUMORA_TEST_DIR) / ".." / "resources" / "GameLevels")) {
        std::string stem = entry.path().stem().string();
        if (stem.rfind("Level ", 0) != 0) continue;
        std::FILE* f = std::fopen(entry.path().c_str(), "rb");
        if (!f) continue;
        std::string text;
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
        std::fclose(f);
        if (text.find("\"uid\": \"" + uid + "\"") != std::string::npos) return std::atoi(stem.c_str() + 6);
    }
    return 0;
}

// The old Level 12 (uid lm-012), wherever the catalogue puts it.
TEST_F(ScreenLook, LevelTwelveInPlay) {
    const int number = LevelNumberOf("lm-012");
    ASSERT_GT(number, 0);
    ASSERT_EQ(RunGame(_dir, {"--level", std::to_string(number), "--frames", "260", "--script", (kHere / "level12.script").string()}), 0);
    ExpectLooks({"level12.png"});
}

// The comparison itself: a picture matches itself, and a patch of changed
// pixels past the share fails while slight rounding everywhere passes.
TEST(ScreenLookCompare, CountsOnlyPixelsBeyondTheChannelTolerance) {
    Picture a{100, 100, std::vector<Uint32>(10000, 0xff204060u)};
    Picture b = a;
    EXPECT_EQ(Compare(a, b).beyond, 0);
    for (auto& px : b.argb) px += kChannelTolerance; // blue up by the tolerance everywhere
    EXPECT_EQ(Compare(a, b).beyond, 0);
    EXPECT_EQ(Compare(a, b).largest, kChannelTolerance);
    for (int i = 0; i < 30; ++i) b.argb[i] = 0xff206060u; // green up by 32
    PixelDifference d = Compare(a, b);
    EXPECT_EQ(d.beyond, 30);
    EXPECT_EQ(d.largest, 32);
}

} // namespace
