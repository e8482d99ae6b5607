// lumora-solve: finds the winning tap script with the fewest jumps for a level, or
// checks levels for design faults with --lint.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/io/Files.h"
#include "game/flow/LevelRun.h"
#include "game/level/LevelData.h"
#include "solver/Lint.h"
#include "solver/Search.h"

using namespace Lumora;

// Turns the command line into solver calls and their results into an exit status. Bounds and level
// files are checked first, whichever mode was asked for, and then one of three paths runs to its
// own return: lint, tap windows, or the search itself. Lint is tested first, so a --windows path
// given along with --lint is not used. Results go to standard output and refusals to standard
// error, which keeps a printed tap file or JSON list fit for redirecting.
int main(int argc, char** argv) {
    CLI::App cli{"lumora-solve - searches a level for the winning tap script with the fewest jumps.\n"
                 "Prints the script as a tap file; exit status 0 when a win was found, 1 when there is\n"
                 "none within the bounds, 2 on bad input. With --lint, checks levels for design faults\n"
                 "instead (exit status 1 when there are faults; design warnings alone leave it 0)."};
    std::vector<std::string> files;
    Solver::SearchBounds bounds;
    std::string outPath, witnessDir, windowsPath;
    int windowCap = 30;
    bool lint = false;
    cli.add_option("levels", files, "Level JSON file (with --lint, any number)")->required();
    cli.add_option("--max-seconds", bounds.maxSeconds, "Wall-clock bound of the search (default 60)");
    cli.add_option("--max-states", bounds.maxStates, "Bound on decisions played (default 200000)");
    cli.add_option("--max-jumps", bounds.maxJumps, "No script with more jumps than this (default 40)");
    cli.add_option("--level-seconds", bounds.levelSeconds, "Game time of one attempt (default 90, as CTest plays)");
    cli.add_option("--workers", bounds.workers, "Worker processes (default 0: one per core, at most 8)");
    cli.add_flag("--all-stars", bounds.allStars, "A win must also collect every star");
    cli.add_flag("--fork-decisions", bounds.forkDecisions,
                 "Play each decision from a forked copy of the world, not from a replay (same answers, slower)");
    cli.add_option("--out", outPath, "Also write the tap file here");
    cli.add_flag("--lint", lint, "Check the levels for design faults instead of printing a script");
    cli.add_option("--witness-dir", witnessDir,
                   "With --lint: replay DIR/<level>.taps and DIR/<level>.stars.taps before searching")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--windows", windowsPath,
                   "Instead of searching: play this winning tap script and print, as a JSON list, how many frames "
                   "each tap may move with the script still winning (-1 for the first tap)")
        ->check(CLI::ExistingFile);
    cli.add_option("--window-cap", windowCap, "With --windows: count a window up to this many frames (default 30)")
        ->check(CLI::Range(1, 1000));
    // The options above are bound by reference, so the variables hold their defaults until this
    // parse. On a parse error or --help the macro itself returns from main with CLI11's own exit
    // code.
    CLI11_PARSE(cli, argc, argv);

    if (std::string why = bounds.Check(); !why.empty()) {
        std::fprintf(stderr, "Refused: %s\n", why.c_str());
        return 2;
    }
    if (!lint && files.size() != 1) {
        std::fprintf(stderr, "Give one level file to solve (several only with --lint)\n");
        return 2;
    }

    // Every file must be a level record before anything runs.
    std::vector<std::string> texts;
    // Each pass either adds one text or ends the program, so texts[i] belongs to files[i] in all
    // the code below. One bad file among many stops the run before the good ones are linted.
    for (auto& f : files) {
        auto text = Engine::Files::ReadFile(f);
        if (!text) {
            std::fprintf(stderr, "Cannot read level file %s\n", f.c_str());
            return 2;
        }
        std::string why;
        if (!LevelRun::Validate(*text, f, why)) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return 2;
        }
        texts.push_back(std::move(*text));
    }

    if (lint) {
        int faults = 0, warnings = 0;
        // Counts while it prints: a finding left out of this lambda would be missing from both the
        // totals line and the exit status.
        auto print = [&](const std::vector<Solver::Finding>& report) {
            for (auto& f : report) {
                std::cout << Solver::FormatFinding(f) << "\n";
                (f.warning ? warnings : faults) += 1;
            }
        };
        // Holds just the levels that parsed and had no findings of their own, so the check across
        // levels does not see the others.
        std::vector<Solver::CatalogueEntry> catalogue;
        for (size_t i = 0; i < files.size(); ++i) {
            // Fresh for every level, so witnesses and the best line of one level do not carry over
            // to the next.
            Solver::LintOptions options;
            options.bounds = bounds;
            std::string stem = std::filesystem::path(files[i]).stem().string();
            // For levels/12.json and --witness-dir w this tries w/12.taps, then w/12.stars.taps. A
            // file that cannot be read is passed over, but one that reads and does not parse ends
            // the whole run with status 2.
            for (const char* suffix : {".taps", ".stars.taps"}) {
                if (witnessDir.empty()) break;
                std::string path = (std::filesystem::path(witnessDir) / (stem + suffix)).string();
                auto text = Engine::Files::ReadFile(path);
                if (!text) continue;
                std::string why;
                auto script = TapScript::Parse(*text, why);
                if (!script) {
                    std::fprintf(stderr, "Cannot read tap script %s: %s\n", path.c_str(), why.c_str());
                    return 2;
                }
                // The copy has to come before the move on the next line, which empties the script.
                // Only the plain .taps script becomes the best line; both kinds become witnesses.
                if (std::string(suffix) == ".taps") options.bestLine = *script;
                options.witnesses.push_back(std::move(*script));
            }
            auto report = Solver::LintLevel(texts[i], files[i], options);
            // Any entry in the report counts here, whether or not it is marked as a warning.
            bool faulty = !report.empty();
            print(report);
            // The warnings are computed before the parsed level is moved into the catalogue, since
            // they still read it.
            if (auto level = Game::ParseGameLevelData(texts[i], files[i]); level && !faulty) {
                print(Solver::LintWarnings(texts[i], *level, files[i], options));
                catalogue.push_back({files[i], std::move(*level)});
            }
        }
        // Across levels, in play order.
        std::stable_sort(catalogue.begin(), catalogue.end(), [](auto& a, auto& b) {
            // A level number of 0 is treated as the largest int and so sorts last: numbers 3, 0, 1
            // come out as 1, 3, 0. Equal numbers keep their command line order because the sort is
            // stable.
            int na = Solver::LevelNumber(a.file), nb = Solver::LevelNumber(b.file);
            return (na == 0 ? INT_MAX : na) < (nb == 0 ? INT_MAX : nb);
        });
        print(Solver::LintCatalogue(catalogue));
        std::cout << files.size() << (files.size() == 1 ? " level, " : " levels, ") << faults
                  << (faults == 1 ? " finding, " : " findings, ") << warnings
                  << (warnings == 1 ? " warning" : " warnings") << std::endl;
        return faults > 0 ? 1 : 0;
    }

    std::string name = std::filesystem::path(files[0]).stem().string();
    if (!windowsPath.empty()) {
        auto text = Engine::Files::ReadFile(windowsPath);
        std::string why;
        // When the file cannot be read, Parse is not called and why stays empty; the message below
        // then leaves out the colon and the reason.
        auto script = text ? TapScript::Parse(*text, why) : std::nullopt;
        if (!script) {
            std::fprintf(stderr, "Cannot read tap script %s%s%s\n", windowsPath.c_str(), why.empty() ? "" : ": ", why.c_str());
            return 2;
        }
        auto windows = Solver::TapWindows(texts[0], name, *script, windowCap, bounds.levelSeconds);
        if (windows.empty()) {
            std::fprintf(stderr, "%s: the script does not win this level\n", windowsPath.c_str());
            return 1;
        }
        std::cout << "[";
        // The comma goes before every element but the first, so windows of -1, 5 and 12 print as
        // [-1,5,12].
        for (size_t i = 0; i < windows.size(); ++i) std::cout << (i ? "," : "") << windows[i];
        std::cout << "]" << std::endl;
        return 0;
    }
    auto result = Solver::Search(texts[0], name, bounds);
    // A level that could not be played gives status 2, as bad input does; a search that ran
    // without finding a win gives 1 further down.
    if (!result.ok) {
        std::fprintf(stderr, "%s: %s\n", files[0].c_str(), result.error.c_str());
        return 2;
    }
    std::string tapFile = Solver::FormatTapFile(result, name);
    // Printed whether or not a win was found, and flushed before any later message on standard
    // error. The --out file is written only for a win, so a failed search leaves an earlier file
    // there untouched.
    std::cout << tapFile << std::flush;
    if (!outPath.empty() && result.found) {
        std::ofstream out(outPath);
        out << tapFile;
        if (!out) {
            std::fprintf(stderr, "Cannot write %s\n", outPath.c_str());
            return 2;
        }
    }
    if (!result.found) {
        std::fprintf(stderr, "%s: no solution within bounds\n", files[0].c_str());
        return 1;
    }
    return 0;
}
