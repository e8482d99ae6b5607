/*
 * Runs a level check without blocking the caller. A job starts a worker thread that calls a
 * backend's Run; the default backend writes the level to a temporary file, spawns this program on
 * it and reads the child's standard output through a pipe until it ends, is cancelled or overruns.
 * Progress crosses to the polling thread through atomics, the result under a mutex. Begin comes
 * first, then Poll until it returns a result; Cancel or destruction stops the work and waits for
 * it.
 */
#include "game/editor/CheckProcess.h"

#ifndef __EMSCRIPTEN__

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/io/Files.h"
#include "game/shared/JsonFields.h"

extern char** environ;

namespace Lumora::Game {

namespace {

using Engine::Files;
namespace fs = std::filesystem;

// Longer than this past its own time bound, the check process is taken for hung.
constexpr double kGraceSeconds = 20;

CheckResult Failed(std::string why) {
    CheckResult r;
    r.outcome = CheckResult::Outcome::Failed;
    r.message = std::move(why);
    return r;
}

// Resolves the running executable through Linux's /proc link. An empty string means the link could
// not be read, which Run turns into a failed result.
std::string ThisProgram() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

// An explicit count wins; otherwise half the cores, from 1 to 4: 6 cores give 3, 16 give 4, and 1
// gives 0, raised to 1. hardware_concurrency may return 0 when it cannot tell, hence the max.
int WorkersFor(const CheckOptions& o) {
    if (o.workers > 0) return o.workers;
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<int>(std::clamp(cores / 2, 1u, 4u));
}

// The level file the check reads: in the data folder, one per check, gone when
// the check ends however it ends.
class LevelFile {
public:
    bool Write(const GameLevelData& record, std::string& why) {
        static std::atomic<int> counter{0};
        // The process id keeps two running programs apart, the counter two checks within one of
        // them.
        _path = Files::DataDir() / ("level-check-" + std::to_string(getpid()) + "-" + std::to_string(++counter) +
                                    std::string(Files::kTemporarySuffix));
        std::string reason;
        if (!Files::WriteFileAtomic(_path, WriteGameLevelData(record), &reason)) {
            why = "Could not write the level for the check: " + reason;
            // An empty path tells the destructor that there is nothing to remove.
            _path.clear();
            return false;
        }
        return true;
    }
    const fs::path& Path() const { return _path; }
    ~LevelFile() {
        std::error_code ec;
        if (!_path.empty()) fs::remove(_path, ec);
    }

private:
    fs::path _path;
};

// The check process, driven by a worker thread of its own.
// Any backend on a worker thread of its own.
class ThreadJob final : public CheckJob {
public:
    explicit ThreadJob(std::shared_ptr<CheckBackend> backend) : _backend(std::move(backend)) {}
    ~ThreadJob() override { Cancel(); }

    bool Begin(const GameLevelData& record, const CheckOptions& options, std::string&) override {
        // The record and options are captured by value because the thread goes on using them after
        // Begin has returned.
        _worker = std::thread([this, record, options] {
            CheckResult r = _backend->Run(record, options, _cancelled, [this](const CheckProgress& p) {
                _states = p.states;
                _fraction = p.fraction;
            });
            std::lock_guard lock(_lock);
            _result = std::move(r);
            // Set last, so a Poll that sees the flag finds the result already stored.
            _finished = true;
        });
        return true;
    }

    std::optional<CheckResult> Poll(CheckProgress& progress) override {
        progress.states = _states;
        progress.fraction = _fraction;
        if (!_finished) return std::nullopt;
        // The worker has only its last few steps left once _finished is set, so this join hardly
        // waits. The joinable test lets Poll be called again after the result was handed out.
        if (_worker.joinable()) _worker.join();
        std::lock_guard lock(_lock);
        return _result;
    }

    // Blocks until the backend's Run returns, so a backend has to watch the flag. The destructor
    // relies on this: the worker uses this object's members, and destroying a std::thread that is
    // still joinable ends the program.
    void Cancel() override {
        _cancelled = true;
        if (_worker.joinable()) _worker.join();
    }

private:
    std::shared_ptr<CheckBackend> _backend;
    std::thread _worker;
    std::atomic<bool> _cancelled{false}, _finished{false};
    // Each value is atomic by itself, so a poll may pair the states of one report with the
    // fraction of the next.
    std::atomic<long long> _states{0};
    std::atomic<double> _fraction{0};
    std::mutex _lock; // guards _result
    CheckResult _result;
};

// This program in check mode, as a child process.
class ProcessBackend final : public CheckBackend {
public:
    CheckResult Run(const GameLevelData& record, const CheckOptions& options, const std::atomic<bool>& cancelled,
                    const std::function<void(const CheckProgress&)>& progress) override {
        std::string program = options.program.empty() ? ThisProgram() : options.program;
        if (program.empty() || access(program.c_str(), X_OK) != 0)
            return Failed("The check program cannot be run: " + (program.empty() ? std::string("(unknown)") : program));
        // Declared at this level so that the file outlives the child: its destructor runs on
        // return, after waitpid.
        LevelFile file;
        std::string why;
        if (!file.Write(record, why)) return Failed(why);

        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", options.maxSeconds);
        std::string workers = std::to_string(WorkersFor(options));
        std::string level = file.Path().string();
        std::vector<std::string> args = {program, kCheckLevelOption, level, "--max-seconds", seconds, "--workers", workers};
        // These pointers lead into the strings of args, which must stay unchanged until the spawn.
        // The closing null marks the end of the list.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        int out[2];
        // Close-on-exec keeps both pipe ends out of the new program; the copy that adddup2 makes
        // on standard output does not carry the flag and stays open.
        if (pipe2(out, O_CLOEXEC) != 0) return Failed(std::string("Could not start the check: ") + std::strerror(errno));
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        // Its own process group, so a cancel reaches every process of the check;
        // default signal actions and no blocked signals, whatever the game set.
        sigset_t none, defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigaddset(&defaults, SIGCHLD);
        sigaddset(&defaults, SIGTERM);
        sigaddset(&defaults, SIGINT);
        // Group 0 means a new group whose id is the child's own pid, which is what makes
        // kill(-pid) below reach the whole check.
        posix_spawnattr_setpgroup(&attr, 0);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        pid_t pid = -1;
        int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        // The parent's copy of the write end has to go, or read would never report end of file
        // after the child exits.
        close(out[1]);
        if (rc != 0) {
            close(out[0]);
            return Failed(std::string("Could not start the check: ") + std::strerror(rc));
        }

        auto began = std::chrono::steady_clock::now();
        auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(); };
        CheckOutput output(options.maxSeconds);
        bool hung = false;
        while (true) {
            // With a bound of 60 seconds the child is killed after 80; a cancel takes effect at
            // the next pass.
            if (cancelled || elapsed() > options.maxSeconds + kGraceSeconds) {
                hung = !cancelled;
                kill(-pid, SIGKILL);
                break;
            }
            pollfd fd{out[0], POLLIN, 0};
            // Waits at most 20 ms, so the cancel flag and the deadline are looked at even while
            // the child prints nothing.
            int ready = poll(&fd, 1, 20);
            if (ready < 0 && errno != EINTR) break;
            if (ready <= 0) continue;
            char buf[4096];
            ssize_t n = read(out[0], buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            // Zero is end of file: no process holds the write end any more.
            if (n <= 0) break;
            output.Add(std::string_view(buf, static_cast<size_t>(n)));
            progress(output.Progress());
        }
        close(out[0]);
        int status = 0;
        // Reaps the child on every path, killed or not, so no zombie is left; a signal that
        // interrupts the wait only repeats it.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        // Tested before the output, so a cancel wins even over a result that has already arrived.
        if (cancelled) return Failed("The check was cancelled");
        if (hung) return Failed("The check did not finish in time and was stopped");

        if (!output.HasResult()) {
            if (WIFSIGNALED(status))
                return Failed("The check stopped unexpectedly (signal " + std::to_string(WTERMSIG(status)) + ")");
            return Failed("The check stopped without a result (exit status " +
                          std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")");
        }
        auto result = output.Result(&why);
        if (!result) return Failed(why);
        return *result;
    }
};

} // namespace

// A null backend selects the child process. The job shares ownership, so the backend lives at
// least as long as the job.
std::unique_ptr<CheckJob> PlatformCheckJob(std::shared_ptr<CheckBackend> installed) {
    if (!installed) installed = std::make_shared<ProcessBackend>();
    return std::make_unique<ThreadJob>(std::move(installed));
}

} // namespace Lumora::Game

#endif
