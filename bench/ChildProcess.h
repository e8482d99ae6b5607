#pragma once
// Benchmarks that time fresh processes: start one, time it until its first
// line of output, then let it finish untimed.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace Lumora::Bench {

struct Launch {
    bool ok = false;
    double ms = 0;      // spawn to the first line
    std::string line;   // the first line, without its newline
    std::string error;
};

// Starts `args` with its standard output on a pipe and times it until its first
// line; then reads on to the end and waits for the exit (untimed).
inline Launch Run(const std::vector<std::string>& args) {
    Launch out;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        out.error = "no pipe";
        return out;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        out.error = "could not start " + args[0] + ": " + std::strerror(spawned);
        return out;
    }
    std::string text;
    char buf[4096];
    bool lineSeen = false;
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) {
        text.append(buf, static_cast<size_t>(n));
        if (!lineSeen && text.find('\n') != std::string::npos) {
            out.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            lineSeen = true;
        }
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!lineSeen) {
        out.error = args[0] + " printed nothing";
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        out.error = args[0] + " did not exit cleanly";
    } else {
        out.line = text.substr(0, text.find('\n'));
        out.ok = true;
    }
    return out;
}

} // namespace Lumora::Bench
