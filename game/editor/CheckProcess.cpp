#include "game/editor/CheckProcess.h"

#ifndef __EMSCRIPTEN__

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

std::string ThisProgram() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

int WorkersFor(const CheckOptions& o) {
    if (o.workers > 0) return o.workers;
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<int>(std::clamp(cores / 2, 1u, 4u));
}

// A progress line: {"progress":{"states":N,"seconds":S}}.
void ReadProgress(const std::string& line, double bound, const std::function<void(const CheckProgress&)>& progress) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object() || !j.contains("progress") || !j["progress"].is_object()) return;
    CheckProgress p;
    p.states = j["progress"].value("states", 0LL);
    p.seconds = j["progress"].value("seconds", 0.0);
    p.fraction = std::clamp(p.seconds / bound, 0.0, 1.0);
    progress(p);
}

// The level file the check reads: in the data folder, one per check, gone when
// the check ends however it ends.
class LevelFile {
public:
    bool Write(const GameLevelData& record, std::string& why) {
        static std::atomic<int> counter{0};
        _path = Files::DataDir() / ("level-check-" + std::to_string(getpid()) + "-" + std::to_string(++counter) +
                                    std::string(Files::kTemporarySuffix));
        std::string reason;
        if (!Files::WriteFileAtomic(_path, WriteGameLevelData(record), &reason)) {
            why = "Could not write the level for the check: " + reason;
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

class ProcessBackend final : public CheckBackend {
public:
    CheckResult Run(const GameLevelData& record, const CheckOptions& options, const std::atomic<bool>& cancelled,
                    const std::function<void(const CheckProgress&)>& progress) override {
        std::string program = options.program.empty() ? ThisProgram() : options.program;
        if (program.empty() || access(program.c_str(), X_OK) != 0)
            return Failed("The check program cannot be run: " + (program.empty() ? std::string("(unknown)") : program));
        LevelFile file;
        std::string why;
        if (!file.Write(record, why)) return Failed(why);

        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", options.maxSeconds);
        std::string workers = std::to_string(WorkersFor(options));
        std::string level = file.Path().string();
        std::vector<std::string> args = {program, kCheckLevelOption, level, "--max-seconds", seconds, "--workers", workers};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        int out[2];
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
        posix_spawnattr_setpgroup(&attr, 0);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        pid_t pid = -1;
        int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        close(out[1]);
        if (rc != 0) {
            close(out[0]);
            return Failed(std::string("Could not start the check: ") + std::strerror(rc));
        }

        auto began = std::chrono::steady_clock::now();
        auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(); };
        std::string text, resultLine;
        bool hung = false;
        while (true) {
            if (cancelled || elapsed() > options.maxSeconds + kGraceSeconds) {
                hung = !cancelled;
                kill(-pid, SIGKILL);
                break;
            }
            pollfd fd{out[0], POLLIN, 0};
            int ready = poll(&fd, 1, 20);
            if (ready < 0 && errno != EINTR) break;
            if (ready <= 0) continue;
            char buf[4096];
            ssize_t n = read(out[0], buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            text.append(buf, static_cast<size_t>(n));
            for (size_t end; (end = text.find('\n')) != std::string::npos; text.erase(0, end + 1)) {
                std::string line = text.substr(0, end);
                if (line.rfind("{\"result\":", 0) == 0) resultLine = line;
                else ReadProgress(line, options.maxSeconds, progress);
            }
        }
        close(out[0]);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        if (cancelled) return Failed("The check was cancelled");
        if (hung) return Failed("The check did not finish in time and was stopped");

        auto j = nlohmann::json::parse(resultLine, nullptr, false);
        if (resultLine.empty() || j.is_discarded() || !j.contains("result")) {
            if (WIFSIGNALED(status))
                return Failed("The check stopped unexpectedly (signal " + std::to_string(WTERMSIG(status)) + ")");
            return Failed("The check stopped without a result (exit status " +
                          std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")");
        }
        auto result = CheckResult::FromJson(j["result"].dump(), &why);
        if (!result) return Failed("The check's result could not be read: " + why);
        return *result;
    }
};

} // namespace

std::shared_ptr<CheckBackend> DefaultCheckBackend() {
    static auto backend = std::make_shared<ProcessBackend>();
    return backend;
}

} // namespace Lumora::Game

#else

namespace Lumora::Game {
// No processes in the browser: a check needs a backend installed by the page.
std::shared_ptr<CheckBackend> DefaultCheckBackend() { return nullptr; }
} // namespace Lumora::Game

#endif
