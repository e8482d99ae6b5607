// Cold start: a fresh game process from exec to its first menu frame that takes
// input, against a bare SDL program (start_reference) that starts the same way
// and opens the same fonts.
//
// Each round starts the game (`lumora --headless --until-menu`, which draws that
// frame, prints one line and quits) and then the reference, each a new process,
// and times both from just before the spawn to the moment their line arrives on
// the pipe (tear-down is not timed). The fonts the reference opens are the ones
// the game reported at its menu frame in a first, untimed run, which also warms
// the file cache for both. The goal is a ratio of at most 1.5 (1.3 in a window; not reached:
// README, "Performance"); the program exits with status 1 when the median ratio
// of the rounds is above kRatioBound, or when the game does not reach its menu.
//
// Options besides Google Benchmark's: --game PATH and --reference PATH (default:
// beside this program's folder, as the build lays them out), --window (both
// open a real window and the audio device; needs a display, such as Xvfb),
// --goals (exit 1 also when the goal is missed).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/ChildProcess.h"
#include "bench/Goals.h"

namespace fs = std::filesystem;

namespace {

using Lumora::Bench::Launch;
using Lumora::Bench::Run;

// The goals (headless, in a window), and the median ratio past which the run
// fails: the figure reached (about 4.6 headless, 1.7 in a window) with room
// for a loaded machine.
constexpr double kRatioGoal = 1.5, kWindowRatioGoal = 1.3;
constexpr double kRatioBound = 8;
Lumora::Bench::Goals g_goals;
constexpr int kRounds = 15;

struct Options {
    std::string game, reference;
    bool window = false;
    std::string dataDir;
};
Options g_options;

std::vector<std::string> GameArgs() {
    std::vector<std::string> a{g_options.game};
    if (!g_options.window) a.push_back("--headless");
    a.insert(a.end(), {"--until-menu", "--quiet", "--data-dir", g_options.dataDir});
    if (g_options.window) a.insert(a.end(), {"--size", "540x960"});
    return a;
}

// The reference's command line: the game's screen and the fonts it reported.
std::optional<std::vector<std::string>> ReferenceArgs(const std::string& gameLine, std::string& why) {
    auto j = nlohmann::json::parse(gameLine, nullptr, false);
    if (!j.is_object() || !j.contains("menuFrame") || !j.contains("fonts") || !j["fonts"].is_array()) {
        why = "the game's line is not its menu report: " + gameLine;
        return std::nullopt;
    }
    if (j["fonts"].empty()) {
        why = "the game opened no font before its menu frame";
        return std::nullopt;
    }
    std::vector<std::string> a{g_options.reference};
    if (g_options.window) a.insert(a.end(), {"--window", "540", "960"});
    else a.insert(a.end(), {"1080", "1920"});
    for (const auto& f : j["fonts"]) {
        a.push_back(f[0].get<std::string>());
        a.push_back(std::to_string(f[1].get<int>()));
        a.push_back(std::to_string(f[2].get<int>()));
    }
    return a;
}

std::vector<double> g_ratios;
std::string g_failure;
double g_gameMs = 0, g_referenceMs = 0;
size_t g_fonts = 0;

void BM_ColdStart(benchmark::State& state) {
    // The first run is untimed: it names the fonts and warms the file cache.
    Launch first = Run(GameArgs());
    std::string why;
    auto referenceArgs = first.ok ? ReferenceArgs(first.line, why) : std::nullopt;
    if (!first.ok || !referenceArgs) {
        g_failure = first.ok ? why : first.error;
        state.SkipWithError(g_failure.c_str());
        return;
    }
    g_fonts = (referenceArgs->size() - (g_options.window ? 4 : 3)) / 3;
    Run(*referenceArgs);
    for (auto _ : state) {
        // Alternate which goes first, so neither always follows the other.
        bool gameFirst = state.iterations() % 2 == 0;
        Launch game, reference;
        if (gameFirst) game = Run(GameArgs());
        reference = Run(*referenceArgs);
        if (!gameFirst) game = Run(GameArgs());
        if (!game.ok || !reference.ok) {
            g_failure = !game.ok ? game.error : reference.error;
            state.SkipWithError(g_failure.c_str());
            return;
        }
        state.SetIterationTime(game.ms / 1000.0);
        g_ratios.push_back(game.ms / reference.ms);
        g_gameMs += game.ms;
        g_referenceMs += reference.ms;
    }
    double n = static_cast<double>(g_ratios.size());
    state.counters["game_ms"] = g_gameMs / n;
    state.counters["reference_ms"] = g_referenceMs / n;
    state.counters["ratio"] = g_gameMs / g_referenceMs;
    state.counters["fonts"] = static_cast<double>(g_fonts);
    state.SetLabel(g_options.window ? "window" : "headless");
}
BENCHMARK(BM_ColdStart)->Iterations(kRounds)->UseManualTime()->Unit(benchmark::kMillisecond);

// Takes this program's own options out of argv before Google Benchmark reads it.
void TakeOptions(int& argc, char** argv) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    fs::path build = self.parent_path().parent_path();
    g_options.game = (build / "lumora").string();
    g_options.reference = (self.parent_path() / "start_reference").string();
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--window") g_options.window = true;
        else if (a == "--game" && i + 1 < argc) g_options.game = argv[++i];
        else if (a == "--reference" && i + 1 < argc) g_options.reference = argv[++i];
        else argv[kept++] = argv[i];
    }
    argc = kept;
}

} // namespace

int main(int argc, char** argv) {
    TakeOptions(argc, argv);
    g_goals.TakeFlag(argc, argv);
    g_options.dataDir = (fs::temp_directory_path() / ("lumora-start-bench-" + std::to_string(getpid()))).string();
    if (!Lumora::Bench::RunBenchmarks(argc, argv)) return 1;
    std::error_code ec;
    fs::remove_all(g_options.dataDir, ec);

    if (!g_failure.empty()) {
        std::printf("cold start: %s\n", g_failure.c_str());
        return 1;
    }
    if (g_ratios.empty()) return 0; // filtered out
    std::vector<double> sorted = g_ratios;
    std::sort(sorted.begin(), sorted.end());
    double median = sorted[sorted.size() / 2];
    double n = static_cast<double>(g_ratios.size());
    std::printf("\ncold start to the first menu frame that takes input (%s, %zu runs each, %zu fonts)\n",
                g_options.window ? "window" : "headless", g_ratios.size(), g_fonts);
    std::printf("  game %.1f ms  bare SDL %.1f ms  median ratio %.2f (runs %.2f to %.2f)  ", g_gameMs / n,
                g_referenceMs / n, median, sorted.front(), sorted.back());
    g_goals.Check(median, g_options.window ? kWindowRatioGoal : kRatioGoal, kRatioBound);
    std::printf("\n");
    g_goals.Summary();
    return g_goals.ExitCode();
}
