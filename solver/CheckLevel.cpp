/*
 * Takes one level text through validation, shape lint, a search for a win, an optional second
 * search for stars and the remaining lints, and gathers it all in one CheckResult. CheckMain is
 * the command-line shell around that: it reads the file and writes progress and the result as JSON
 * lines to standard output, while its own refusals go to standard error. CheckLevelText returns
 * early when the level is unplayable or the first search fails. The last lints take what the
 * searches saw as input, so the stages must keep their order.
 */
#include "solver/CheckLevel.h"

#include <sys/resource.h>
#include <unistd.h>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/prctl.h>
#endif

#include <CLI/CLI.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>

#include "engine/io/Files.h"
#include "game/editor/CheckProcess.h"
#include "game/level/LevelValidator.h"
#include "solver/Lint.h"

namespace Lumora::Solver {

namespace {

using Game::CheckFinding;
using Game::CheckResult;

CheckFinding FromLint(const Finding& f) {
    CheckFinding out;
    switch (f.topic) {
    case Finding::Topic::LandingSpikes: out.kind = CheckFinding::Kind::LandingSpikes; break;
    case Finding::Topic::NeverLit: out.kind = CheckFinding::Kind::NeverLit; break;
    case Finding::Topic::UnreachableStar: out.kind = CheckFinding::Kind::UnreachableStar; break;
    // Only this topic looks at the warning flag; the named topics keep their kind either way.
    case Finding::Topic::Other: out.kind = f.warning ? CheckFinding::Kind::Warning : CheckFinding::Kind::Fault; break;
    }
    out.path = f.path;
    out.message = f.message;
    Game::SetTargetFromPath(out);
    return out;
}

void WriteLine(const std::string& line) {
    std::string text = line + "\n";
    // One write: a progress line from the search's process never splits another.
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = write(STDOUT_FILENO, p, left);
        // A signal came before any byte was written, so the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        left -= static_cast<size_t>(n);
    }
}

std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", s);
    return buf;
}

} // namespace

CheckResult CheckLevelText(const std::string& levelText, const std::string& name, const SearchBounds& bounds) {
    using Clock = std::chrono::steady_clock;
    auto began = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - began).count(); };
    CheckResult r;
    auto check = Game::CheckLevelText(levelText, name);
    if (!check.level || !check.Playable()) {
        r.outcome = CheckResult::Outcome::Unplayable;
        r.message = check.FirstError();
        for (auto& f : check.findings)
            if (f.IsError()) r.findings.push_back(FromLint({name, f.path, f.message}));
        return r;
    }
    const Game::GameLevelData& level = *check.level;
    // Added before the search, so these findings stay in the result even when the search fails.
    for (auto& f : LintShapes(level, name)) r.findings.push_back(FromLint(f));

    SearchResult best = Search(levelText, name, bounds);
    if (!best.ok) {
        r.outcome = CheckResult::Outcome::Failed;
        r.message = best.error;
        return r;
    }
    r.states = static_cast<int>(best.states);
    r.exhaustive = best.exhaustive;
    r.outOfTime = best.stoppedBy == "time";
    r.starCount = best.starCount;
    // These three start from the first search and may be widened by the second, for the reach
    // findings below; outcome, script and jumps stay those of the first.
    bool won = best.found;
    uint64_t everLit = best.blocksEverLit;
    uint32_t stars = best.starsEverCollected;
    if (won) {
        r.outcome = CheckResult::Outcome::Won;
        r.bestJumps = best.jumps;
        r.finishFrame = static_cast<int>(best.finishFrame);
        r.script = best.script;
        r.stars = best.stars;
    } else {
        r.outcome = CheckResult::Outcome::NotWon;
        if (best.exhaustive) r.message = "No win: the solver tried every line it knows and none lights every block";
        else if (r.outOfTime) r.message = "No win found within " + Seconds(bounds.maxSeconds) + " s; the check ran out of time";
        else r.message = "No win found within the search's bound of " + std::to_string(bounds.maxStates) + " moves";
    }
    // A star no plain attempt took may still be reachable by a line that wants it.
    uint32_t allStars = (1u << r.starCount) - 1;
    double left = bounds.maxSeconds - elapsed();
    // With three stars allStars is 7; a first search that took stars 0 and 2 gives 5, so the
    // second one runs if at least a second is left. With no stars the mask is 0 and it is skipped.
    if ((stars & allStars) != allStars && left >= 1) {
        SearchBounds starBounds = bounds;
        starBounds.allStars = true;
        // Both searches share one time budget: 12 of 30 seconds used leaves 18.
        starBounds.maxSeconds = left;
        SearchResult withStars = Search(levelText, name, starBounds);
        // A failed second search does not fail the check; the first result stands.
        if (withStars.ok) {
            everLit |= withStars.blocksEverLit;
            stars |= withStars.starsEverCollected;
            won |= withStars.found;
            r.states += static_cast<int>(withStars.states);
        }
    }
    for (auto& f : ReachFindings(level, name, won, everLit, stars)) r.findings.push_back(FromLint(f));
    LintOptions options;
    options.bounds = bounds;
    if (best.found) options.bestLine = best.script;
    for (auto& f : LintWarnings(levelText, level, name, options)) r.findings.push_back(FromLint(f));
    r.seconds = static_cast<float>(elapsed());
    return r;
}

int CheckMain(int argc, char** argv) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // Ends with the game that started it, even when the game is killed.
    pid_t parent = getppid();
    // The signal comes only for a parent that dies after this call. One that died earlier shows as
    // a changed getppid, and the next line ends the process instead of letting it run on alone.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) return 2;
#endif
#ifndef __EMSCRIPTEN__
    // The game's frames come first.
    setpriority(PRIO_PROCESS, 0, 10);
#endif
    CLI::App cli{"lumora --check-level: proves and lints a level for the editor, printing JSON lines"};
    std::string file;
    SearchBounds bounds;
    // Set before parsing, so it holds when --max-seconds is not given.
    bounds.maxSeconds = 30;
    cli.add_option(Game::kCheckLevelOption, file, "Level JSON file")->required();
    cli.add_option("--max-seconds", bounds.maxSeconds, "Wall-clock bound of the search");
    cli.add_option("--workers", bounds.workers, "Worker processes (0: one per core, at most 8)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    if (std::string why = bounds.Check(); !why.empty()) {
        std::fprintf(stderr, "Refused: %s\n", why.c_str());
        return 2;
    }
    auto text = Engine::Files::ReadFile(file);
    if (!text) {
        std::fprintf(stderr, "Cannot read level file %s\n", file.c_str());
        return 2;
    }
    bounds.onRound = [](long long states, double seconds) {
        char line[96];
        std::snprintf(line, sizeof line, "{\"progress\":{\"states\":%lld,\"seconds\":%.3f}}", states, seconds);
        WriteLine(line);
    };
    CheckResult r = CheckLevelText(*text, "level", bounds);
    WriteLine("{\"result\":" + r.ToJson() + "}");
    // The status says that a result was printed, not how the level did: an unplayable or unwon
    // level also ends with 0.
    return 0;
}

} // namespace Lumora::Solver
