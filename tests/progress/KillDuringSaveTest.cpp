// Kills a real game process at random points of its save writes, many times,
// and checks that the progress of every run that finished before survives each
// kill, and that every following start is clean.
//
// The data folder starts with progress on five levels. Each run plays the next
// shipped level from its winning tap script there; the game loads the record,
// writes it back at start-up (the selected level) and again at quit (the
// level's score and jumps), each time keeping the last good file as the backup.
// The kill comes at a random moment of the run, the moment the save's
// temporary file appears, or a moment after that. LUMORA_KILL_RUNS sets the
// number of kills for a long run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "support/PlaySupport.h"
#include "support/RobustnessSupport.h"
#include "engine/io/Files.h"
#include "game/progress/PlayerData.h"

namespace Lumora::RobustnessTests {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path TapsOf(int level) {
    return fs::path(LUMORA_TEST_DIR) / "taps" / ("Level " + std::to_string(level) + ".taps");
}

// The catalogue's levels (from 1) that have a tap script.
std::vector<int> LevelsWithTaps() {
    std::vector<int> out;
    for (int i = 1; fs::exists(ShippedLevelsDir() / ("Level " + std::to_string(i) + ".json")); ++i)
        if (fs::exists(TapsOf(i))) out.push_back(i);
    return out;
}

pid_t Start(const fs::path& dataDir, int level) {
    std::string number = std::to_string(level), taps = TapsOf(level).string();
    pid_t pid = fork();
    if (pid == 0) {
        int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        ::execl(LUMORA_GAME_BINARY, LUMORA_GAME_BINARY, "--headless", "--quiet", "--size", "108x192", "--seconds",
                "60", "--data-dir", dataDir.c_str(), "--level", number.c_str(), "--taps", taps.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// Waits for the process; true when it ended by itself with status 0.
bool Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Kills the process when the save's temporary file is created (then after
// `delay`), or at `deadline` if that comes first; false when it ended first.
bool KillAtTemporaryFile(pid_t pid, const fs::path& dataDir, std::chrono::microseconds delay, Clock::time_point deadline) {
    int fd = inotify_init1(IN_NONBLOCK);
    inotify_add_watch(fd, dataDir.c_str(), IN_CREATE);
    alignas(inotify_event) char buf[4096];
    bool seen = false;
    while (!seen && Clock::now() < deadline) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            ::close(fd);
            return false;
        }
        ssize_t n = ::read(fd, buf, sizeof buf);
        for (ssize_t at = 0; n > 0 && at < n;) {
            auto* ev = reinterpret_cast<inotify_event*>(buf + at);
            if (ev->len && std::string(ev->name) == "userData.dat.tmp") seen = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
        }
        if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    ::close(fd);
    if (seen) std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return true;
}

// Level indices with a highscore in the data folder's save (main file or
// backup); nullopt when neither holds a record.
std::optional<std::set<int>> SavedWins(const fs::path& dataDir) {
    Engine::Files::SetDataDir(dataDir);
    Data::FileManager::ForgetProblem();
    // Loading sets bad files aside; look at copies so the next run meets the
    // folder as the kill left it.
    fs::path copy = dataDir.string() + "-look";
    fs::remove_all(copy);
    fs::copy(dataDir, copy);
    Engine::Files::SetDataDir(copy);
    auto pd = Data::FileManager::LoadFile<Data::PlayerData>("userData.dat", true);
    fs::remove_all(copy);
    if (!pd) return std::nullopt;
    std::set<int> wins;
    for (auto& [level, h] : pd->levelHighscores) wins.insert(level);
    return wins;
}

TEST(KillDuringSave, TheLastGoodProgressSurvivesEveryKill) {
    const int kills = RunsFromEnv("LUMORA_KILL_RUNS", kSanitized ? 12 : 45);
    auto levels = LevelsWithTaps();
    ASSERT_GE(levels.size(), 12u);
    Testing::TempGameData scratch("kill-scratch");
    fs::path dataDir = scratch.Dir() / "data";
    fs::create_directories(dataDir);
    Engine::Files::SetDataDir(dataDir);
    Data::PlayerData seed;
    // Levels at the same place in the order of saves without uids and today's,
    // so the seed's results stay where they were written.
    const std::set<int> good = {0, 1, 2, 3, 6};
    for (int level : good) seed.SetHighscore(level, 100 + level, 2);
    ASSERT_TRUE(seed.SaveData());

    // How long a whole run takes here, for the uniform kills.
    auto t0 = Clock::now();
    ASSERT_TRUE(Wait(Start(dataDir, levels[0])));
    const auto lifetime = Clock::now() - t0;
    ASSERT_EQ(SavedWins(dataDir), good);
    ASSERT_TRUE(fs::exists(dataDir / "userData.dat.bak")) << "the run wrote the record back";

    std::mt19937 rng(20261224);
    int done = 0, lost = 0, unclean = 0, killed = 0;
    for (size_t run = 1; done < kills; ++run) {
        int level = levels[run % levels.size()];
        pid_t pid = Start(dataDir, level);
        int mode = static_cast<int>(run % 3);
        bool wasKilled;
        if (mode == 0) {
            auto at = std::chrono::duration_cast<Clock::duration>(
                lifetime * std::uniform_real_distribution<double>(0.0, 1.2)(rng));
            std::this_thread::sleep_for(at);
            wasKilled = ::waitpid(pid, nullptr, WNOHANG) == 0;
            if (wasKilled) ::kill(pid, SIGKILL);
            if (wasKilled) ::waitpid(pid, nullptr, 0);
        } else {
            auto delay = std::chrono::microseconds(mode == 1 ? 0 : std::uniform_int_distribution<int>(0, 3000)(rng));
            wasKilled = KillAtTemporaryFile(pid, dataDir, delay, Clock::now() + 4 * lifetime + std::chrono::seconds(5));
        }
        auto wins = SavedWins(dataDir);
        if (!wins || !std::includes(wins->begin(), wins->end(), good.begin(), good.end())) ++lost;
        if (!wasKilled) continue;
        ++killed;
        ++done;
        // The next start after a kill must be clean: the level plays to its end.
        if (!Wait(Start(dataDir, level))) ++unclean;
    }
    std::printf("kills: %d, progress lost: %d, unclean starts: %d\n", killed, lost, unclean);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(unclean, 0);
    for (auto& e : fs::directory_iterator(dataDir))
        EXPECT_NE(e.path().extension(), ".tmp") << "a start removes what a killed write left";
}

} // namespace
} // namespace Lumora::RobustnessTests
