#include "game/editor/CheckProcess.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <cstdlib>

namespace Lumora::Game {

namespace {

// The page side (tools/web/check_worker.js runs the check): a worker per check,
// named by a number; its lines wait in a queue until Poll takes them.
EM_JS(int, lumora_check_start, (const char* level, double seconds), {
    var jobs = Module.lumoraChecks || (Module.lumoraChecks = {next: 1});
    var id = jobs.next++;
    var job = {lines: [], worker: null};
    jobs[id] = job;
    try {
        job.worker = new Worker('check_worker.js');
    } catch (e) {
        job.lines.push(JSON.stringify({error: 'The check could not start: ' + e.message}));
        return id;
    }
    job.worker.onmessage = function(e) { job.lines.push(String(e.data) + '\n'); };
    job.worker.onerror = function(e) {
        job.lines.push(JSON.stringify({error: 'The check stopped: ' + (e.message || 'worker error')}) + '\n');
        e.preventDefault();
    };
    job.worker.postMessage({level: UTF8ToString(level), seconds: seconds});
    return id;
});

// The lines that have come, joined, as a string the caller frees; 0 when none.
EM_JS(char*, lumora_check_take, (int id), {
    var job = Module.lumoraChecks && Module.lumoraChecks[id];
    if (!job || !job.lines.length) return 0;
    var text = job.lines.join("");
    job.lines = [];
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

EM_JS(void, lumora_check_stop, (int id), {
    var job = Module.lumoraChecks && Module.lumoraChecks[id];
    if (!job) return;
    if (job.worker) job.worker.terminate();
    delete Module.lumoraChecks[id];
});

class WorkerJob final : public CheckJob {
public:
    ~WorkerJob() override { Cancel(); }

    bool Begin(const GameLevelData& record, const CheckOptions& options, std::string&) override {
        _output = CheckOutput(options.maxSeconds);
        _id = lumora_check_start(WriteGameLevelData(record).c_str(), options.maxSeconds);
        return true;
    }

    std::optional<CheckResult> Poll(CheckProgress& progress) override {
        if (char* text = lumora_check_take(_id)) {
            _output.Add(text);
            std::free(text);
        }
        progress.states = _output.Progress().states;
        progress.fraction = _output.Progress().fraction;
        if (!_output.Error().empty() && !_output.HasResult()) {
            // A worker that failed says so in a line of its own.
            Cancel();
            CheckResult r;
            r.outcome = CheckResult::Outcome::Failed;
            r.message = _output.Error();
            return r;
        }
        if (!_output.HasResult()) return std::nullopt;
        std::string why;
        auto r = _output.Result(&why);
        Cancel(); // the worker's work is done
        if (r) return r;
        CheckResult failed;
        failed.outcome = CheckResult::Outcome::Failed;
        failed.message = why;
        return failed;
    }

    void Cancel() override {
        if (_id) lumora_check_stop(_id);
        _id = 0;
    }

private:
    int _id = 0;
    CheckOutput _output{0};
};

} // namespace

std::unique_ptr<CheckJob> PlatformCheckJob(std::shared_ptr<CheckBackend> installed) {
    if (installed) return nullptr; // it would need a thread
    return std::make_unique<WorkerJob>();
}

} // namespace Lumora::Game

#endif
