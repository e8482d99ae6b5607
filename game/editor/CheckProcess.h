#pragma once
// The platform's own way of running a level check (game/editor/LevelCheck.h):
// on the desktop, this program in check mode as a child process driven by a
// worker thread (CheckProcess.cpp); in the browser, the same mode in a Web
// Worker (CheckWeb.cpp).
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/editor/LevelCheck.h"

namespace Lumora::Game {

// A job for one check: on the desktop a worker thread running `installed` (or,
// when none, this program in check mode); in the browser a Web Worker (an
// installed backend needs threads, which the browser build does not have).
// nullptr where checks cannot run.
std::unique_ptr<CheckJob> PlatformCheckJob(std::shared_ptr<CheckBackend> installed);

// The name of the check mode's option; its arguments are the level file, then
// "--max-seconds S --workers W".
inline constexpr const char* kCheckLevelOption = "--check-level";

// The check mode's output read as it comes, on either platform: one line of
// {"progress":{...}} per search round, then {"result":{...}}.
class CheckOutput {
public:
    explicit CheckOutput(double maxSeconds) : _maxSeconds(maxSeconds) {}
    // Bytes as they arrive; a line may come in pieces.
    void Add(std::string_view bytes);
    const CheckProgress& Progress() const { return _progress; }
    bool HasResult() const { return !_resultLine.empty(); }
    // What a line {"error":"..."} said (the browser's worker, when it fails).
    const std::string& Error() const { return _error; }
    // The result, or nullopt with *why when it is missing or cannot be read.
    std::optional<CheckResult> Result(std::string* why) const;

private:
    void Line(const std::string& line);
    double _maxSeconds;
    std::string _pending, _resultLine, _error;
    CheckProgress _progress;
};

} // namespace Lumora::Game
