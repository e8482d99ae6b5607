// The real game started with hostile command lines: files that never end or
// never open, numbers that used to mean "for ever", data folders and
// screenshot paths that cannot be used. Each must end at once with status 2
// and say why, never block, grow without end or report success.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/RobustnessSupport.h"
#include "support/TempGameData.h"

namespace Lumora::RobustnessTests {
namespace {

namespace fs = std::filesystem;

// The defaults describe a run that never began, as when no pipe could be made. A status of -1 is
// neither 0 nor 2, so a test that expects either one fails.
struct Ran {
    bool timedOut = false;
    int status = -1; // exit status, or -signal
    std::string output;
};

// Runs the game with `args` (after --headless --quiet), HOME and XDG_DATA_HOME
// pointing into `home` so that no run can touch the user's own data folder.
// `fileSizeLimit`, when set, makes every write past that many bytes fail as on
// a full disk (the signal that would kill the process instead is ignored).
Ran RunGame(const std::vector<std::string>& args, const fs::path& home, rlim_t fileSizeLimit = 0,
            int timeoutSeconds = 30) {
    // The pipe carries the child's stdout and stderr together. The parent has to close its own
    // copy of the write end after the fork, or the read below would not see end of file when the
    // game exits.
    int out[2];
    if (::pipe(out) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::close(out[0]);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "xdg").c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Set in the child between fork and exec, so the limit binds the game and not the test
        // process. An ignored signal stays ignored across execv, so an oversized write returns
        // EFBIG to the game. The limit covers regular files and not pipes, so the error message
        // still reaches the parent.
        if (fileSizeLimit) {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit lim{fileSizeLimit, fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &lim);
        }
        // The fixed options come first and the case's own follow. A failed execv ends the child
        // with 127, which no test here accepts.
        std::vector<std::string> all = {LUMORA_GAME_BINARY, "--headless", "--quiet", "--size", "108x192"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // These pointers lead into the strings of `all`, so `all` must not change from here until
        // execv.
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    Ran r;
    // One deadline for the whole run, not one for each read, so a game that prints without pause
    // is stopped too. The steady clock keeps changes of the system time out of it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    char buf[4096];
    for (;;) {
        // The cast drops fractions of a millisecond, so 0.6 ms left counts as 0 and ends the run.
        // Because of the check below, poll is not given a negative timeout, which would mean
        // waiting without limit.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            r.timedOut = true;
            ::kill(pid, SIGKILL);
            // Leaves the loop but not the function: the killed child is still reaped below, and
            // its status becomes -9.
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        // Zero means the time ran out and -1 that poll failed, for instance when interrupted.
        // Either way the loop goes round and the deadline decides.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        // Past 1 MiB the output is still read but dropped, since a child writing to a full pipe
        // would block. The size is checked before the append, so the text can end up to 4095 bytes
        // over.
        if (r.output.size() < (1 << 20)) r.output.append(buf, static_cast<size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // An exit with 2 gives 2 and a death by SIGKILL gives -9, so a crash cannot pass for an exit
    // status.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return r;
}

class CommandLine : public ::testing::Test {
protected:
    // Must stay the first member, because the paths below are built from it in order of
    // declaration.
    Testing::TempGameData tmp{"cli"};
    fs::path home = tmp.Dir() / "home";
    // Only a path: SetUp makes `home` but not this folder, so the game starts without it.
    fs::path data = tmp.Dir() / "data";
    fs::path level = ShippedLevelsDir() / "Level 1.json";
    void SetUp() override { fs::create_directories(home); }

    struct Case {
        std::string what;
        std::vector<std::string> args;
        std::string message; // a regular expression the output must match
    };
    // Runs the cases one after another against the same `home`. A timeout leaves this function at
    // once, so a blocking game costs one wait of 30 seconds and not one for each case; the other
    // checks let the next case run. A run of 15 seconds is no timeout but still fails the 10
    // second check.
    void ExpectRefused(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            auto start = std::chrono::steady_clock::now();
            Ran r = RunGame(c.args, home);
            double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ASSERT_FALSE(r.timedOut) << "the game blocked: " << r.output;
            EXPECT_EQ(r.status, 2) << r.output;
            EXPECT_TRUE(std::regex_search(r.output, std::regex(c.message))) << r.output;
            EXPECT_LT(r.output.size(), 400u) << "a plain message, not pages of it";
            EXPECT_LT(seconds, 10) << "refused at once";
        }
    }
};

TEST_F(CommandLine, FilesThatNeverEndOrNeverOpenAreRefused) {
    // Nothing opens this FIFO for writing, so a plain blocking open for reading would hang. The
    // game has to look at the file's type before it opens it.
    fs::path fifo = tmp.Dir() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::path big = tmp.Dir() / "big.json";
    { std::ofstream(big) << "{}"; }
    // 100 << 20 is 104857600, the very size the message below must quote.
    fs::resize_file(big, 100u << 20); // sparse: 100 MB that take no disk
    std::string d = data.string();
    ExpectRefused({
        {"a level file that never ends", {"--data-dir", d, "--level-file", "/dev/zero"},
         "Cannot read level file /dev/zero: not a regular file"},
        {"random bytes for ever", {"--data-dir", d, "--level-file", "/dev/urandom"},
         "Cannot read level file /dev/urandom: not a regular file"},
        {"a script that never ends", {"--data-dir", d, "--script", "/dev/zero"},
         "Cannot read script /dev/zero: not a regular file"},
        {"a FIFO as the level", {"--data-dir", d, "--level-file", fifo.string()}, "level file .*fifo: not a regular file"},
        {"a FIFO as the taps", {"--data-dir", d, "--level-file", level.string(), "--taps", fifo.string()},
         "tap script .*fifo: not a regular file"},
        {"a FIFO as the script", {"--data-dir", d, "--script", fifo.string()}, "script .*fifo: not a regular file"},
        {"a folder as the level", {"--data-dir", d, "--level-file", tmp.Dir().string()}, "a folder, not a file"},
        {"a 100 MB level", {"--data-dir", d, "--level-file", big.string()},
         "big.json: 104857600 bytes, more than 16777216 bytes a level file may hold"},
        {"no such level file", {"--data-dir", d, "--level-file", (tmp.Dir() / "none.json").string()},
         "none.json: no such file"},
    });
}

TEST_F(CommandLine, NumbersAreReadAsTypedAndNeverMeanForEver) {
    std::string d = data.string();
    // The messages quote the argument as typed, which shows it was refused whole. A parser that
    // stops at the first odd character would take 0x10 for 0 and 1e3 for 1 and run on. 99999999999
    // is more than a 32-bit int can hold.
    ExpectRefused({
        {"frames -1", {"--data-dir", d, "--frames", "-1"}, "--frames must be a whole number from 0 to 5184000, not '-1'"},
        {"seconds -1", {"--data-dir", d, "--seconds", "-1"}, "--seconds must be a number from 0 to 86400, not '-1'"},
        {"frame -1", {"--data-dir", d, "--frame", "-1", "--screenshot", (tmp.Dir() / "x.png").string()},
         "--frame must be a whole number"},
        {"an empty frame count", {"--data-dir", d, "--frames", ""}, "--frames must be a whole number .*, not ''"},
        {"an empty time", {"--data-dir", d, "--seconds", ""}, "--seconds must be a number .*, not ''"},
        {"a hexadecimal count", {"--data-dir", d, "--frames", "0x10"}, "not '0x10'"},
        {"an exponent", {"--data-dir", d, "--seconds", "1e3"}, "not '1e3'"},
        {"level 0", {"--data-dir", d, "--level", "0"}, "--level must be a level number from 1, not '0'"},
        {"level -3", {"--data-dir", d, "--level", "-3"}, "not '-3'"},
        {"a level past any catalogue", {"--data-dir", d, "--level", "99999999999"}, "not '99999999999'"},
    });
    // The counter-check: a game that refused every number would pass all the cases above.
    Ran ok = RunGame({"--data-dir", d, "--frames", "3", "--seconds", "0.5"}, home);
    EXPECT_EQ(ok.status, 0) << "plain numbers still run: " << ok.output;
}

TEST_F(CommandLine, DataFoldersThatCannotBeUsedAreRefused) {
    fs::path file = tmp.Dir() / "a-file";
    { std::ofstream(file) << "not a folder"; }
    // One frame keeps the run short should a folder be accepted by mistake: the case then fails on
    // its status instead of waiting for the timeout.
    ExpectRefused({
        {"an empty name", {"--data-dir", "", "--frames", "1"}, "--data-dir needs a folder name"},
        {"a file", {"--data-dir", file.string(), "--frames", "1"}, "--data-dir .*a-file is not a folder"},
        {"/dev/null", {"--data-dir", "/dev/null", "--frames", "1"}, "--data-dir /dev/null is not a folder"},
        {"a folder under a file", {"--data-dir", (file / "sub").string(), "--frames", "1"}, "is not a folder"},
    });
    // No test code makes this folder, so if it exists the game fell back to XDG_DATA_HOME.
    EXPECT_FALSE(fs::exists(home / "xdg")) << "nothing went to the player's own data folder";
    // Neither `data` nor `new` exists yet, so the parents have to be made as well.
    Ran made = RunGame({"--data-dir", (data / "new" / "deep").string(), "--frames", "2"}, home);
    EXPECT_EQ(made.status, 0) << made.output;
    EXPECT_TRUE(fs::is_directory(data / "new" / "deep")) << "a missing folder is made";
}

TEST_F(CommandLine, AScreenshotThatCannotBeWrittenFailsTheRun) {
    std::string d = data.string();
    ExpectRefused({
        {"a device", {"--data-dir", d, "--frames", "2", "--screenshot", "/dev/full"},
         "Could not save screenshot /dev/full: not a regular file"},
        {"into a missing place", {"--data-dir", d, "--frames", "2", "--screenshot", "/proc/none/shot.png"},
         "Could not save screenshot /proc/none/shot.png"},
    });
    // A full disk: every write past 4 KB fails (the picture is larger).
    fs::path shot = tmp.Dir() / "full" / "shot.png";
    // Made beforehand so that the size limit is the only thing in the way, and so that whatever
    // lies in the folder afterwards came from the game.
    fs::create_directories(shot.parent_path());
    Ran full = RunGame({"--data-dir", d, "--frames", "2", "--screenshot", shot.string()}, home, 4096);
    EXPECT_EQ(full.status, 2) << full.output;
    // "File too large" is the system's text for EFBIG, which ties the failure to the limit and not
    // to the path.
    EXPECT_TRUE(std::regex_search(full.output, std::regex("Could not save screenshot .*shot.png: File too large")))
        << full.output;
    EXPECT_FALSE(fs::exists(shot)) << "no empty or short picture is left";
    EXPECT_TRUE(fs::is_empty(shot.parent_path())) << "nor its temporary file";

    // The same path without the limit, so the failed attempt must not have left anything that
    // stops a later one.
    Ran good = RunGame({"--data-dir", d, "--frames", "2", "--screenshot", shot.string()}, home);
    EXPECT_EQ(good.status, 0) << good.output;
    std::ifstream png(shot, std::ios::binary);
    // Zeroed so that a failed read compares unequal instead of using stray bytes. A PNG starts
    // with the byte 0x89 and then the three letters, hence the offset of one.
    char sig[8] = {};
    png.read(sig, 8);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG") << "a whole picture";
}

} // namespace
} // namespace Lumora::RobustnessTests
