/*
 * Runs one level check at a time and carries its result to and from JSON. Start validates the
 * record first and answers a refused one itself; otherwise it hands the record to a job made for
 * the platform, and Poll moves the job's result into the checker when it arrives. The job exists
 * only while the status is Running, and Poll and Cancel rely on that. The installed backend is
 * shared by all checkers and guarded by a lock.
 */
#include "game/editor/LevelCheck.h"

#include <chrono>
#include <mutex>

#include "game/editor/CheckProcess.h"
#include "game/level/LevelValidator.h"
#include "game/shared/JsonFields.h"

namespace Lumora {

// A winning script travels as its tap file, the form My levels keeps.
namespace {
// One line per tap, so a right tap on frame 12 becomes "12 R". The same text serves as the
// script's JSON value.
std::string TapFileText(const TapScript& script) {
    std::string out;
    for (const Tap& t : script.taps) out += std::to_string(t.frame) + (t.right ? " R\n" : " L\n");
    return out;
}
} // namespace

// A script that does not parse is raised as a ReadError, the one exception FromJson turns into
// nullopt.
void ReadValue(const Data::JsonFields::Json& j, TapScript& v) {
    std::string text;
    Data::JsonFields::ReadValue(j, text);
    std::string error;
    auto script = TapScript::Parse(text, error);
    if (!script) throw Data::JsonFields::ReadError({}, error);
    v = std::move(*script);
}
Data::JsonFields::OJson ToJson(const TapScript& v) { return TapFileText(v); }

namespace Game {

constexpr auto Members(JsonFields::Tag<CheckFinding>) {
    using R = CheckFinding;
    using JsonFields::Member;
    return std::make_tuple(Member("kind", &R::kind), Member("target", &R::target), Member("index", &R::index),
                           Member("path", &R::path), Member("message", &R::message));
}
void ReadValue(const JsonFields::Json& j, CheckFinding& v) { JsonFields::ReadMembers(j, v); }
JsonFields::OJson ToJson(const CheckFinding& v) { return JsonFields::WriteMembers(v); }

// Reading and writing both go through this list, so a field missing here would be lost between the
// two sides without an error.
constexpr auto Members(JsonFields::Tag<CheckResult>) {
    using R = CheckResult;
    using JsonFields::Member;
    return std::make_tuple(Member("outcome", &R::outcome), Member("message", &R::message),
                           Member("bestJumps", &R::bestJumps), Member("finishFrame", &R::finishFrame),
                           Member("script", &R::script), Member("stars", &R::stars), Member("starCount", &R::starCount),
                           Member("exhaustive", &R::exhaustive), Member("outOfTime", &R::outOfTime),
                           Member("states", &R::states), Member("seconds", &R::seconds),
                           Member("findings", &R::findings));
}
void ReadValue(const JsonFields::Json& j, CheckResult& v) { JsonFields::ReadMembers(j, v); }
JsonFields::OJson ToJson(const CheckResult& v) { return JsonFields::WriteMembers(v); }

// "blockData[3].topSpikes" gives Block and 3. Target and index are reset first and set together
// only once the whole number has been read, so a malformed path leaves Level and -1.
void SetTargetFromPath(CheckFinding& f) {
    struct List {
        std::string_view name;
        CheckFinding::Target target;
    };
    static constexpr List kLists[] = {{"blockData", CheckFinding::Target::Block},
                                      {"wallData", CheckFinding::Target::Wall},
                                      {"starData", CheckFinding::Target::Star},
                                      {"noReviveZonesData", CheckFinding::Target::Zone}};
    std::string_view p = f.path;
    f.target = CheckFinding::Target::Level;
    f.index = -1;
    if (p == "player" || p.substr(0, 7) == "player.") {
        f.target = CheckFinding::Target::Start;
        return;
    }
    for (const List& list : kLists) {
        // The shortest path that passes has a bracket, one digit and one more character after the
        // name, as in "wallData[0]".
        if (p.substr(0, list.name.size()) != list.name || p.size() <= list.name.size() + 2 ||
            p[list.name.size()] != '[')
            continue;
        size_t close = p.find(']', list.name.size());
        if (close == std::string_view::npos) return;
        std::string_view digits = p.substr(list.name.size() + 1, close - list.name.size() - 1);
        // Six digits at most keep n below a million, so the sum cannot overflow an int.
        if (digits.empty() || digits.size() > 6) return;
        int n = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return;
            n = n * 10 + (c - '0');
        }
        f.target = list.target;
        f.index = n;
        return;
    }
}

std::string CheckResult::ScriptText() const { return TapFileText(script); }

std::string CheckResult::ToJson() const { return Data::JsonFields::WriteMembers(*this).dump(); }

std::optional<CheckResult> CheckResult::FromJson(std::string_view text, std::string* why) {
    try {
        return Data::JsonFields::ParseRecord<CheckResult>(text);
    } catch (const Data::JsonFields::ReadError& e) {
        if (why) *why = e.what();
        return std::nullopt;
    }
}

// ------------------------------------------------------------------ backends

namespace {

std::mutex gBackendLock;
std::shared_ptr<CheckBackend> gBackend;

// Copies the pointer under the lock and releases it before the platform code runs. With no backend
// installed, null is passed on.
std::unique_ptr<CheckJob> MakeJob() {
    std::shared_ptr<CheckBackend> installed;
    {
        std::lock_guard lock(gBackendLock);
        installed = gBackend;
    }
    return PlatformCheckJob(std::move(installed));
}

// The steady clock keeps elapsed times right when the system time is changed.
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

CheckResult Cancelled() {
    CheckResult r;
    r.outcome = CheckResult::Outcome::Cancelled;
    r.message = "The check was cancelled";
    return r;
}

} // namespace

void SetCheckBackend(std::shared_ptr<CheckBackend> backend) {
    std::lock_guard lock(gBackendLock);
    gBackend = std::move(backend);
}

// ------------------------------------------------------------------ the checker

LevelChecker::LevelChecker(CheckOptions options) : _options(std::move(options)) {}

LevelChecker::~LevelChecker() { Cancel(); }

bool LevelChecker::Start(const GameLevelData& record) {
    Cancel();
    _progress = {};
    _result = {};
    // Set before anything can return, so a refusal or a failed start already reads as Done.
    _status = Status::Done;

    // A record the game would refuse is answered here, with the validator's words.
    for (const LevelFinding& f : ValidateLevel(record, "level"))
        if (f.IsError()) {
            // The first error settles the check and later findings are not looked at. It returns
            // true because a refusal is an answer, not a failure to run.
            _result.outcome = CheckResult::Outcome::Unplayable;
            _result.message = f.ToString();
            CheckFinding finding{CheckFinding::Kind::Fault, CheckFinding::Target::Level, -1, f.path, f.message};
            SetTargetFromPath(finding);
            _result.findings.push_back(std::move(finding));
            return true;
        }

    _job = MakeJob();
    // This reason stands when there is no job, or when Begin fails without writing its own.
    std::string why = "Checking a level is not available here";
    if (!_job || !_job->Begin(record, _options, why)) {
        _job.reset();
        _result.outcome = CheckResult::Outcome::Failed;
        _result.message = why;
        return false;
    }
    _began = Now();
    _status = Status::Running;
    return true;
}

// The elapsed time comes from this object's clock and replaces whatever the job reported, in the
// progress and in the result.
LevelChecker::Status LevelChecker::Poll() {
    if (_status != Status::Running) return _status;
    auto r = _job->Poll(_progress);
    _progress.seconds = Now() - _began;
    if (!r) return _status;
    _job.reset();
    _result = std::move(*r);
    _result.seconds = static_cast<float>(_progress.seconds);
    _progress.fraction = 1;
    _status = Status::Done;
    return _status;
}

// Does nothing unless a check is running, so a finished result survives a late Cancel and the
// destructor's call.
void LevelChecker::Cancel() {
    if (_status != Status::Running) return;
    _job->Cancel();
    _job.reset();
    _result = Cancelled();
    _status = Status::Done;
}

} // namespace Game
} // namespace Lumora
