#pragma once
// How a benchmark reports where its figures stand: each figure is printed
// against its goal ("ok" or "OVER") and its regression bound (", FAIL" past
// it). The default run exits 1 when any figure is past its bound (a change
// made things slower than the design reached, with room for a loaded
// machine); with --goals it also exits 1 when any goal is missed.
#include <cstdio>
#include <cstring>
#include <string>

#include <benchmark/benchmark.h>

namespace Lumora::Bench {

class Goals {
public:
    // Takes --goals out of argv before Google Benchmark reads it.
    void TakeFlag(int& argc, char** argv) {
        int kept = 1;
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], "--goals") == 0) _strict = true;
            else argv[kept++] = argv[i];
        }
        argc = kept;
    }
    bool Strict() const { return _strict; }

    // Prints "<value><unit>  goal <goal> ok|OVER (bound <bound>[, FAIL])" for a
    // figure where smaller is better, and notes a miss. A bound of 0: none.
    void Check(double value, double goal, double bound, const char* unit = "") {
        bool met = value <= goal, within = bound <= 0 || value <= bound;
        std::printf("goal %.4g%s %s", goal, unit, met ? "ok" : "OVER");
        if (bound > 0) std::printf(" (bound %.4g%s%s)", bound, unit, within ? "" : ", FAIL");
        _goalMissed |= !met;
        _boundPassed |= !within;
    }
    // A check that is not a timing (same end states, no allocation): fails either way.
    void Require(bool ok) { _boundPassed |= !ok; }

    int ExitCode() const {
        if (_boundPassed) return 1;
        return _strict && _goalMissed ? 1 : 0;
    }
    // The last line of a run: what the exit status means.
    void Summary() const {
        std::printf("\n%s%s\n", _boundPassed ? "FAIL: a figure is past its bound" : "every figure within its bound",
                    _goalMissed ? (_strict ? "; goals missed (--goals: exit 1)" : "; goals missed")
                                : "; every goal met");
    }

private:
    bool _strict = false, _goalMissed = false, _boundPassed = false;
};

// Runs the benchmarks named on the command line (after TakeFlag has taken
// --goals out); false when an argument is not Google Benchmark's.
inline bool RunBenchmarks(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return true;
}

} // namespace Lumora::Bench
