#pragma once
// "Check" in the editor: proves a level record in the background while the
// editor keeps drawing. The check plays the level with the solver (the winning
// tap script with the fewest jumps, within a time bound) and runs the linter, and
// reports each finding with the element it is about, by its index in the record,
// so the editor can mark it on the level.
//
// Use: Start(record) once, Poll() every frame until it returns Done (it never
// blocks), then Result(). Cancel() stops a check at once; the destructor cancels
// too, so closing the editor leaves no process behind and no file in the data
// folder.
//
// Desktop: a worker thread writes the record atomically to a temporary file in
// the data folder ("level-check-<pid>-<n>.tmp", removed when the check ends; a
// crash leaves a ".tmp" that the next start removes), runs this very program as
// `<program> --check-level FILE --max-seconds S --workers W` (a fixed path and
// plain argv, never a shell; see solver/CheckLevel.h) in its own process group
// at a lower priority, and reads one JSON line of progress per search round and
// the result at the end. The solver forks that process for its workers, which is
// why it runs apart from the game's own process: the game's services are
// process-wide. A cancel kills the process group; the solver's processes also
// die with the process that forked them.
//
// Browser: there is no fork and no thread. The check runs the same check mode
// in a Web Worker (tools/web/check_worker.js) with its own instance of the
// game's module, so the page keeps drawing; the solver there runs the same
// search (each decision from a restart and a replay, as on the desktop) on that
// one worker instead of several processes, within the same time bound, so a
// check takes a few times longer than on a desktop. The worker gets the record
// as text and sends the same JSON lines back; a cancel terminates it.
//
// Cost on the caller's thread: Start validates the record and starts a thread
// or a worker; Poll reads what has arrived, never waits.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/flow/TapScript.h"
#include "game/level/LevelData.h"

namespace Lumora::Game {

// One thing the check found, named by the element it is about.
struct CheckFinding {
    enum class Kind : int {
        NeverLit = 0,        // a block that must be lit and that no attempt lit
        UnreachableStar = 1, // a star no attempt collected
        LandingSpikes = 2,   // spikes along the side the ball lands on
        Fault = 3,           // any other fault of the linter (shapes, start point, zones)
        Warning = 4,         // a design warning; the level still plays
    };
    enum class Target : int { Level = 0, Block = 1, Wall = 2, Star = 3, Zone = 4, Start = 5 };

    Kind kind = Kind::Fault;
    Target target = Target::Level;
    int index = -1;      // in the record's list of that target; -1 for the level or the start
    std::string path;    // the member as the linter names it: "blockData[3].topSpikes"
    std::string message; // one line, for the player

    bool operator==(const CheckFinding&) const = default;
};

// Reads a linter path ("blockData[3].topSpikes", "starData[0]", "player") into
// target and index; anything else is the level as a whole.
void SetTargetFromPath(CheckFinding& finding);

struct CheckResult {
    enum class Outcome : int {
        Won = 0,        // the solver found a win: bestJumps and script are set
        NotWon = 1,     // the level plays but no win was found (see exhaustive)
        Unplayable = 2, // the validator refused the record (message says why)
        Failed = 3,     // the check itself could not run (message says why)
        Cancelled = 4,
    };
    Outcome outcome = Outcome::Failed;
    std::string message;     // the validator's or the check's reason; empty when won
    int bestJumps = 0;
    int finishFrame = 0;     // the frame the winning script wins on
    TapScript script;        // the winning script (its first tap starts the level)
    int stars = 0;           // stars the winning script collects
    int starCount = 0;       // collectible stars in the level (at most three)
    bool exhaustive = false; // every script of the solver's move set that could do better was tried
    bool outOfTime = false;  // the time bound ended the search
    int states = 0;          // decisions the solver played
    float seconds = 0;       // how long the check took
    std::vector<CheckFinding> findings;

    bool Playable() const { return outcome == Outcome::Won || outcome == Outcome::NotWon; }
    bool Won() const { return outcome == Outcome::Won; }
    // The winning script as a tap file ("<frame> L|R" per line), as My levels keeps it.
    std::string ScriptText() const;

    // One line of JSON, and back (nullopt with *why on a text that is not one).
    std::string ToJson() const;
    static std::optional<CheckResult> FromJson(std::string_view text, std::string* why = nullptr);
};

struct CheckOptions {
    double maxSeconds = 30; // wall-clock bound of the search (player levels are small)
    int workers = 0;        // 0: half the cores, from 1 to 4 (the game keeps the rest)
    // The program run in check mode; empty: this very program (/proc/self/exe).
    std::string program;
};

// How far a check has come, as Poll leaves it.
struct CheckProgress {
    double seconds = 0;   // since Start
    double fraction = 0;  // of the time bound used, 0 to 1
    long long states = 0; // decisions played so far
};

// A check that runs on a worker thread: the desktop's runs this program in check
// mode; tests install their own. Run must return soon after `cancelled` becomes
// true (within a frame or two) and may call `progress` from its thread.
class CheckBackend {
public:
    virtual ~CheckBackend() = default;
    virtual CheckResult Run(const GameLevelData& record, const CheckOptions& options,
                            const std::atomic<bool>& cancelled,
                            const std::function<void(const CheckProgress&)>& progress) = 0;
};

// Replaces the backend for checks started afterwards (nullptr: the platform's
// own). For tests; the desktop runs an installed backend on a worker thread.
void SetCheckBackend(std::shared_ptr<CheckBackend> backend);

// One running check as LevelChecker drives it: a worker thread around a
// CheckBackend on the desktop, a Web Worker in the browser (which has no
// threads). Every call comes from the LevelChecker's thread; none blocks for long.
class CheckJob {
public:
    virtual ~CheckJob() = default; // cancels a check still running
    // Starts checking the (validated) record; false with *why when it cannot.
    virtual bool Begin(const GameLevelData& record, const CheckOptions& options, std::string& why) = 0;
    // The result once there, else nullopt with `progress` brought up to date.
    virtual std::optional<CheckResult> Poll(CheckProgress& progress) = 0;
    // Stops the check and leaves no process or file behind.
    virtual void Cancel() = 0;
};

class LevelChecker {
public:
    enum class Status { Idle, Running, Done };

    explicit LevelChecker(CheckOptions options = {});
    ~LevelChecker(); // cancels a running check
    LevelChecker(const LevelChecker&) = delete;
    LevelChecker& operator=(const LevelChecker&) = delete;

    // Starts checking a copy of the record. A record the validator refuses is
    // Done at once with the Unplayable outcome; a check already running is
    // cancelled first. False (and Done with Failed and the reason) when no check
    // can run here.
    bool Start(const GameLevelData& record);
    // Non-blocking; call every frame. Done once the result is there.
    Status Poll();
    const CheckProgress& Progress() const { return _progress; }
    // Stops the check; Poll then says Done with the Cancelled outcome. On the
    // desktop it kills the check's processes and waits for them (milliseconds).
    void Cancel();
    // Valid once Poll has returned Done.
    const CheckResult& Result() const { return _result; }

private:
    CheckOptions _options;
    Status _status = Status::Idle;
    CheckResult _result;
    CheckProgress _progress;
    std::unique_ptr<CheckJob> _job;
    double _began = 0; // steady clock seconds at Start
};

} // namespace Lumora::Game
