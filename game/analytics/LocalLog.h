#pragma once
// The switch of the local event log ("analytics.jsonl" in the data folder): on
// when the command line asks for it or the preference "analyticsLog" is 1 (the
// settings toggle writes it). Switching swaps the analytics channel's sink
// between the log and the dropping one; it takes effect for the next event.
namespace Lumora::Analytics {

struct LocalLog {
    static constexpr const char* kPref = "analyticsLog";

    // At boot, once the data folder is known.
    static void Start(bool fromCommandLine);
    // The settings toggle: applies now and remembers the choice.
    static void Set(bool on);
    static bool IsOn();
};

} // namespace Lumora::Analytics
