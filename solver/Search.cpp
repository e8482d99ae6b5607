#include "solver/Search.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <queue>
#include <sstream>
#include <thread>
#include <unordered_map>

#include "solver/LevelSim.h"
#include "solver/Moves.h"

namespace Lumora::Solver {

namespace {

// States taken from the queue per round. A constant, so what a round holds never
// depends on the number of workers.
constexpr size_t kRoundStates = 192;
// Batches per worker in a round: more of them even out the processes' share of a
// round (the round waits for its last batch); fewer share more of their scripts.
constexpr size_t kBatchesPerWorker = 8;

// Plays the script from where the simulation stands to a win, a fall or the end
// of the attempt.
void PlayScript(LevelSim& sim, const TapScript& script, double levelSeconds) {
    size_t next = 0;
    auto& taps = script.taps;
    long long last = static_cast<long long>(levelSeconds * 60);
    while (next < taps.size() && taps[next].frame < sim.Frame()) ++next;
    while (sim.Frame() < last && sim.Phase() != RunPhase::Won && sim.Phase() != RunPhase::Failed) {
        // A tap belongs to the frame about to run. Of two taps on the same frame the first is
        // played, and the loop after the step skips the other.
        bool tap = next < taps.size() && taps[next].frame == sim.Frame();
        sim.Step(tap, tap && taps[next].right);
        while (next < taps.size() && taps[next].frame < sim.Frame()) ++next;
    }
}

bool TapsBefore(const std::vector<Tap>& a, const std::vector<Tap>& b) {
    auto key = [](const Tap& t) { return std::pair(t.frame, t.right); };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](const Tap& x, const Tap& y) { return key(x) < key(y); });
}

// The search's one order on states and wins: fewer jumps, then an earlier frame,
// then the taps in order. Total, so neither the worker count nor which process
// answers first can change which of two states or wins is kept.
bool Before(int jumpsA, long long frameA, const std::vector<Tap>& tapsA, int jumpsB, long long frameB,
            const std::vector<Tap>& tapsB) {
    if (jumpsA != jumpsB) return jumpsA < jumpsB;
    if (frameA != frameB) return frameA < frameB;
    return TapsBefore(tapsA, tapsB);
}

int WorkerCount(const SearchBounds& b) {
    if (b.workers > 0) return b.workers;
    unsigned n = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown, and the clamp turns that into
    // one worker.
    return static_cast<int>(std::clamp(n, 1u, 8u));
}

// One batch being played by a child process.
struct Running {
    pid_t pid;
    int fd;
    size_t batch;
    std::string pending; // bytes of a record not yet complete
};

// The search: rounds of the best queued states, each round played in parallel and
// taken in one fixed order once it is complete, so the answer is the same for any
// worker count and on every run (unless the time bound cuts a round short).
class Host {
public:
    Host(LevelSim& sim, const SearchBounds& b) : _sim(sim), _bounds(b), _motion(sim.HasMotion()) {}

    SearchResult Run() {
        using Clock = std::chrono::steady_clock;
        _start = Clock::now();
        _deadline = _start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(_bounds.maxSeconds));
        _result.ok = true;
        _result.starCount = static_cast<int>(std::min<size_t>(_sim.Record().starData.size(), 3));
        _nodes.push_back(Node{});
        _open.push(0);
        _workers = WorkerCount(_bounds);
        while (true) {
            std::vector<int> round = NextRound();
            if (round.empty()) break;
            if (_result.states >= _bounds.maxStates) {
                _result.stoppedBy = "states";
                break;
            }
            if (std::chrono::steady_clock::now() >= _deadline) {
                _result.stoppedBy = "time";
                break;
            }
            double roundStart = Seconds();
            if (!PlayRound(round)) return _result;
            if (_bounds.onRound) _bounds.onRound(_result.states, Seconds());
            if (_trace)
                std::fprintf(stderr, "round of %zu states: %.2f s, %lld decisions so far, %zu queued\n", round.size(),
                             Seconds() - roundStart, _result.states, _open.size());
            if (!_result.stoppedBy.empty()) break;
        }
        _result.exhaustive = _result.stoppedBy.empty();
        _result.seconds = Seconds();
        if (_result.found) Verify();
        return _result;
    }

private:
    struct OpenOrder {
        const std::vector<Node>* nodes;
        bool operator()(int a, int b) const { // the priority queue's "less": true when a comes after b
            const Node& x = (*nodes)[static_cast<size_t>(a)];
            const Node& y = (*nodes)[static_cast<size_t>(b)];
            return Before(y.jumps, y.frame, y.taps, x.jumps, x.frame, x.taps);
        }
    };

    // The waits the move set tries from a state of this kind (Moves.h), as a
    // measure of what expanding it costs.
    int WaitCount(NodeKind kind) const {
        if (kind == NodeKind::Root) return 1;
        if (kind == NodeKind::Airborne) return 5;
        return _motion ? 4 : 1;
    }

    SearchResult Fail(std::string why) {
        _result.ok = false;
        _result.error = std::move(why);
        return _result;
    }

    // A state that could still end in a win better than the best one: a decision
    // never takes jumps back and always takes frames.
    bool CanImprove(const Node& n) const {
        if (!_result.found) return true;
        return n.jumps < _result.jumps || (n.jumps == _result.jumps && n.frame < _result.finishFrame);
    }

    // The next round: the first states of the queue in the search's order, leaving
    // out those a better state has since taken the place of.
    std::vector<int> NextRound() {
        std::vector<int> round;
        while (!_open.empty() && round.size() < kRoundStates) {
            int id = _open.top();
            const Node& n = _nodes[static_cast<size_t>(id)];
            if (id != 0) {
                auto it = _best.find(n.key);
                if (it == _best.end() || it->second != id) {
                    _open.pop();
                    continue;
                }
            }
            if (!CanImprove(n)) { // nor can any after it
                while (!_open.empty()) _open.pop();
                break;
            }
            _open.pop();
            round.push_back(id);
        }
        return round;
    }

    // Plays the round's states in batches on the worker processes, then takes every
    // outcome in round order. False when the search failed.
    bool PlayRound(const std::vector<int>& round) {
        // Batches of neighbours in tap order share the most of their scripts.
        std::vector<int> byTaps = round;
        std::stable_sort(byTaps.begin(), byTaps.end(), [&](int a, int b) {
            return TapsBefore(_nodes[static_cast<size_t>(a)].taps, _nodes[static_cast<size_t>(b)].taps);
        });
        size_t batchCount = std::min(byTaps.size(), static_cast<size_t>(_workers) * kBatchesPerWorker);
        int budgetCap = _result.found ? std::min(_bounds.maxJumps, _result.jumps) : _bounds.maxJumps;
        std::vector<Batch> batches(batchCount);
        std::vector<std::vector<int>> members(batchCount);
        for (size_t i = 0; i < byTaps.size(); ++i) {
            size_t b = i * batchCount / byTaps.size();
            const Node& n = _nodes[static_cast<size_t>(byTaps[i])];
            batches[b].nodes.push_back(n);
            batches[b].jumpBudget.push_back(budgetCap - n.jumps);
            members[b].push_back(byTaps[i]);
        }
        for (auto& b : batches) {
            b.lastFrame = static_cast<long long>(_bounds.levelSeconds * 60);
            b.allStars = _bounds.allStars;
        }
        // The dearest batches first, so the round does not wait on one started last.
        std::vector<size_t> order(batchCount);
        std::vector<int> cost(batchCount, 0);
        for (size_t b = 0; b < batchCount; ++b) {
            order[b] = b;
            for (const Node& n : batches[b].nodes) cost[b] += WaitCount(n.kind);
        }
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return cost[a] > cost[b]; });

        std::unordered_map<int, std::vector<LeafRecord>> outcomes;
        std::vector<bool> complete(batchCount, false);
        if (Forks()) {
            if (!PlayForked(batches, order, members, outcomes, complete)) return false;
        } else {
            // One batch after another in this process, the time bound checked between them.
            for (size_t b : order) {
                if (std::chrono::steady_clock::now() >= _deadline) {
                    _result.stoppedBy = "time";
                    break;
                }
                const auto& ids = members[b];
                PlayBatch(_sim, batches[b], [&](const LeafRecord& rec) {
                    if (rec.node >= 0 && static_cast<size_t>(rec.node) < ids.size())
                        outcomes[ids[static_cast<size_t>(rec.node)]].push_back(rec);
                }, false);
                complete[b] = true;
            }
        }
        // Outcomes in round order; a batch the time bound cut short counts for nothing.
        std::vector<bool> taken(_nodes.size(), false);
        for (size_t b = 0; b < batchCount; ++b)
            if (complete[b])
                for (int id : members[b]) taken[static_cast<size_t>(id)] = true;
        for (int id : round) {
            if (!taken[static_cast<size_t>(id)]) continue;
            auto it = outcomes.find(id);
            if (it == outcomes.end()) continue;
            for (const LeafRecord& rec : it->second)
                if (!Take(id, rec)) return false;
        }
        return true;
    }

    // Batches run on worker processes wherever there is fork; decisions fork
    // too unless told to replay.
    static bool Forks() {
#ifdef __EMSCRIPTEN__
        return false;
#else
        return true;
#endif
    }
    bool DecisionsFork() const { return Forks() && _bounds.forkDecisions; }

    // Plays the batches on up to `_workers` child processes at once, dearest first.
    // False when the search failed.
    bool PlayForked(const std::vector<Batch>& batches, const std::vector<size_t>& order,
                    const std::vector<std::vector<int>>& members,
                    std::unordered_map<int, std::vector<LeafRecord>>& outcomes, std::vector<bool>& complete) {
        size_t batchCount = batches.size();
        std::vector<Running> running;
        size_t nextBatch = 0;
        bool outOfTime = false;
        while (true) {
            outOfTime = outOfTime || std::chrono::steady_clock::now() >= _deadline;
            if (outOfTime) {
                for (auto& r : running) kill(-r.pid, SIGKILL);
            }
            while (!outOfTime && static_cast<int>(running.size()) < _workers && nextBatch < batchCount) {
                auto r = Launch(batches[order[nextBatch]], order[nextBatch]);
                if (!r) {
                    Fail("Could not start a search process: " + std::string(std::strerror(errno)));
                    return false;
                }
                running.push_back(std::move(*r));
                ++nextBatch;
            }
            if (running.empty()) break;
            std::vector<pollfd> fds;
            for (auto& r : running) fds.push_back({r.fd, POLLIN, 0});
            if (poll(fds.data(), fds.size(), 200) < 0 && errno != EINTR) {
                Fail("poll failed");
                return false;
            }
            for (size_t i = running.size(); i-- > 0;) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                Running& r = running[i];
                if (Drain(r, members[r.batch], outcomes)) continue;
                close(r.fd);
                int status = 0;
                waitpid(r.pid, &status, 0);
                complete[r.batch] = WIFEXITED(status) && WEXITSTATUS(status) == 0;
                if (!complete[r.batch] && !outOfTime) {
                    for (auto& other : running) kill(-other.pid, SIGKILL);
                    for (auto& other : running)
                        if (other.pid != r.pid) waitpid(other.pid, nullptr, 0);
                    Fail("A search process ended abnormally (status " + std::to_string(status) + ")");
                    return false;
                }
                running.erase(running.begin() + static_cast<long>(i));
            }
        }
        if (outOfTime) _result.stoppedBy = "time";
        return true;
    }

    std::optional<Running> Launch(const Batch& batch, size_t index) {
        int p[2];
        if (pipe(p) != 0) return std::nullopt;
        pid_t parent = getpid();
        pid_t pid = fork();
        if (pid < 0) {
            close(p[0]);
            close(p[1]);
            return std::nullopt;
        }
        if (pid == 0) {
            DieWithParent(parent);
            setpgid(0, 0); // its own group, so a stop takes its branches too
            close(p[0]);
            PlayBatch(_sim, batch, PipeSink(p[1]), DecisionsFork());
            _exit(0);
        }
        setpgid(pid, pid);
        close(p[1]);
        return Running{pid, p[0], index, {}};
    }

    // Reads what is there; false at the end of the batch.
    bool Drain(Running& r, const std::vector<int>& members, std::unordered_map<int, std::vector<LeafRecord>>& outcomes) {
        char buf[16384];
        ssize_t n = read(r.fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) return true;
        if (n <= 0) return false;
        r.pending.append(buf, static_cast<size_t>(n));
        size_t used = 0;
        while (r.pending.size() - used >= sizeof(LeafRecord)) {
            LeafRecord rec;
            std::memcpy(&rec, r.pending.data() + used, sizeof rec);
            used += sizeof rec;
            if (rec.node >= 0 && static_cast<size_t>(rec.node) < members.size())
                outcomes[members[static_cast<size_t>(rec.node)]].push_back(rec);
        }
        r.pending.erase(0, used);
        return true;
    }

    // One outcome of a decision from state `from`; false when the simulation diverged.
    bool Take(int fromId, const LeafRecord& rec) {
        if (rec.kind == LeafKind::Diverged) {
            const Node& from = _nodes[static_cast<size_t>(fromId)];
            Fail("The simulation diverged: replaying " + std::to_string(from.taps.size()) +
                 " taps did not reach the state they reached before (frame " + std::to_string(from.frame) + ")");
            return false;
        }
        ++_result.states;
        _result.blocksEverLit |= rec.litBits;
        _result.starsEverCollected |= rec.starMask;
        Node n;
        n.taps = _nodes[static_cast<size_t>(fromId)].taps;
        for (int i = 0; i < rec.tapCount; ++i) n.taps.push_back({rec.tapFrame[i], rec.tapRight[i] != 0});
        n.frame = rec.frame;
        n.jumps = rec.jumps;
        n.unlit = rec.total - rec.lit;
        if (_bounds.allStars) n.missing = _result.starCount - std::popcount(rec.starMask);
        if (rec.kind == LeafKind::Won) {
            int stars = std::popcount(rec.starMask);
            if (_bounds.allStars && stars < _result.starCount) return true;
            if (_result.found &&
                !Before(n.jumps, n.frame, n.taps, _result.jumps, _result.finishFrame, _result.script.taps))
                return true;
            if (!_result.found) {
                _result.firstWinSeconds = Seconds();
                _result.firstWinJumps = n.jumps;
            }
            _result.found = true;
            _result.jumps = n.jumps;
            _result.finishFrame = n.frame;
            _result.stars = stars;
            _result.script.taps = n.taps;
            return true;
        }
        if (rec.kind != LeafKind::Landed && rec.kind != LeafKind::Launched && rec.kind != LeafKind::Spawned) return true;
        if (n.jumps > _bounds.maxJumps) return true;
        n.kind = rec.kind == LeafKind::Landed ? NodeKind::Landed : NodeKind::Airborne;
        n.key = StateKey(rec, _motion, _bounds.allStars, n.kind);
        auto it = _best.find(n.key);
        if (it != _best.end()) {
            const Node& held = _nodes[static_cast<size_t>(it->second)];
            if (!Before(n.jumps, n.frame, n.taps, held.jumps, held.frame, held.taps)) return true;
        }
        if (!CanImprove(n)) return true;
        int id = static_cast<int>(_nodes.size());
        _nodes.push_back(std::move(n));
        _best[_nodes.back().key] = id;
        _open.push(id);
        return true;
    }

    // Plays the best script once more from the pristine level, as `lumora --taps`
    // would, and keeps its result line.
    void Verify() {
        std::string line;
        if (!Forks()) {
            if (_sim.Rewind({}, 0)) {
                PlayScript(_sim, _result.script, _bounds.levelSeconds);
                line = _sim.Result().ToJson();
            }
        } else {
            int p[2];
            if (pipe(p) != 0) return;
            pid_t pid = fork();
            if (pid == 0) {
                close(p[0]);
                PlayScript(_sim, _result.script, _bounds.levelSeconds);
                line = _sim.Result().ToJson();
                (void)!write(p[1], line.data(), line.size());
                _exit(0);
            }
            close(p[1]);
            char buf[1024];
            ssize_t n;
            while ((n = read(p[0], buf, sizeof buf)) > 0) line.append(buf, static_cast<size_t>(n));
            close(p[0]);
            waitpid(pid, nullptr, 0);
        }
        _result.resultLine = line;
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || j.value("result", "") != "won" || j.value("jumps", -1) != _result.jumps) {
            _result.ok = false;
            _result.error = "The simulation diverged: the best script replayed as " + line;
        }
    }

    double Seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
    }

    LevelSim& _sim;
    const SearchBounds& _bounds;
    bool _motion;
    bool _trace = std::getenv("LUMORA_SOLVE_TRACE") != nullptr; // a line per round on standard error
    int _workers = 1;
    std::chrono::steady_clock::time_point _start, _deadline;
    SearchResult _result;
    std::vector<Node> _nodes; // every state ever queued; 0 is the start
    std::priority_queue<int, std::vector<int>, OpenOrder> _open{OpenOrder{&_nodes}};
    std::unordered_map<uint64_t, int> _best; // state key: the best state with it
};

nlohmann::json ToJson(const SearchResult& r) {
    nlohmann::json taps = nlohmann::json::array();
    // Each tap is a pair such as [10, true]. The keys must match those in FromJson, which fills a
    // missing one with a default and reports no error.
    for (auto& t : r.script.taps) taps.push_back({t.frame, t.right});
    return {{"ok", r.ok}, {"error", r.error}, {"found", r.found}, {"taps", taps}, {"jumps", r.jumps},
            {"finishFrame", r.finishFrame}, {"stars", r.stars}, {"starCount", r.starCount},
            {"resultLine", r.resultLine}, {"states", r.states}, {"exhaustive", r.exhaustive},
            {"stoppedBy", r.stoppedBy}, {"seconds", r.seconds}, {"firstWinSeconds", r.firstWinSeconds}, {"firstWinJumps", r.firstWinJumps}, {"blocksEverLit", r.blocksEverLit},
            {"starsEverCollected", r.starsEverCollected}};
}

SearchResult FromJson(const nlohmann::json& j) {
    SearchResult r;
    r.ok = j.value("ok", false);
    r.error = j.value("error", "");
    r.found = j.value("found", false);
    for (auto& t : j.value("taps", nlohmann::json::array())) r.script.taps.push_back({t[0].get<long long>(), t[1].get<bool>()});
    r.jumps = j.value("jumps", 0);
    r.finishFrame = j.value("finishFrame", 0LL);
    r.stars = j.value("stars", 0);
    r.starCount = j.value("starCount", 0);
    r.resultLine = j.value("resultLine", "");
    r.states = j.value("states", 0LL);
    r.exhaustive = j.value("exhaustive", false);
    r.stoppedBy = j.value("stoppedBy", "");
    r.seconds = j.value("seconds", 0.0);
    r.firstWinSeconds = j.value("firstWinSeconds", 0.0);
    r.firstWinJumps = j.value("firstWinJumps", 0);
    r.blocksEverLit = j.value("blocksEverLit", uint64_t{0});
    r.starsEverCollected = j.value("starsEverCollected", 0u);
    return r;
}

} // namespace

std::string SearchBounds::Check() const {
    // Written as a negated range so that NaN, which fails every comparison, is refused as well. An
    // empty return means the bounds are usable.
    if (!(maxSeconds > 0 && maxSeconds <= 3600)) return "the time bound must be more than 0 and at most 3600 seconds";
    if (maxStates < 1 || maxStates > 100'000'000) return "the state bound must be from 1 to 100000000";
    if (maxJumps < 1 || maxJumps > 500) return "the jump bound must be from 1 to 500";
    if (!(levelSeconds > 0 && levelSeconds <= 600)) return "an attempt must last more than 0 and at most 600 seconds";
    if (workers < 0 || workers > 64) return "the worker count must be from 0 (one per core) to 64";
    return {};
}

namespace {

// Runs `body` on the level in a forked host process and brings its result back.
SearchResult InHost(const std::string& levelText, const std::string& levelName,
                    const std::function<SearchResult(LevelSim&)>& body) {
    SearchResult failed;
#ifdef __EMSCRIPTEN__
    // No fork: the level is built in this process, once (a browser worker's own
    // module instance runs one check).
    static std::unique_ptr<LevelSim> sim;
    static std::string built;
    std::string error;
    if (sim && built != levelText) {
        failed.error = "Only one level per process here";
        return failed;
    }
    if (!sim) {
        sim = LevelSim::Start(levelText, levelName, "/tmp/lumora-check", error);
        built = levelText;
    } else if (!sim->Rewind({}, 0)) {
        error = "The level " + levelName + " could not be built again";
        sim.reset();
    }
    if (sim) return body(*sim);
    failed.error = error;
    return failed;
#endif
    std::error_code ec;
    std::string dataDir = (std::filesystem::temp_directory_path(ec) / "lumora-solve-XXXXXX").string();
    if (!mkdtemp(dataDir.data())) {
        failed.error = "Could not make a temporary data folder";
        return failed;
    }
    int p[2];
    if (pipe(p) != 0) {
        failed.error = "Could not make a pipe";
        return failed;
    }
    std::fflush(nullptr);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        DieWithParent(parent);
        close(p[0]);
        std::string error;
        SearchResult r;
        if (auto sim = LevelSim::Start(levelText, levelName, dataDir, error)) r = body(*sim);
        else r.error = error;
        std::string out = ToJson(r).dump();
        const char* d = out.data();
        size_t left = out.size();
        while (left > 0) {
            ssize_t n = write(p[1], d, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            d += n;
            left -= static_cast<size_t>(n);
        }
        _exit(0); // the game's services are left as they are; the process ends here
    }
    close(p[1]);
    std::string text;
    char buf[8192];
    ssize_t n;
    while ((n = read(p[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) text.append(buf, static_cast<size_t>(n));
    close(p[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    std::filesystem::remove_all(dataDir, ec);
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (pid < 0 || j.is_discarded()) {
        failed.error = "The search process of " + levelName + " ended without a result";
        return failed;
    }
    return FromJson(j);
}

} // namespace

SearchResult Search(const std::string& levelText, const std::string& levelName, const SearchBounds& bounds) {
    // Refused before anything is forked or created.
    if (std::string why = bounds.Check(); !why.empty()) {
        SearchResult refused;
        refused.error = "Refused: " + why;
        return refused;
    }
    return InHost(levelText, levelName, [&](LevelSim& sim) { return Host(sim, bounds).Run(); });
}

SearchResult Replay(const std::string& levelText, const std::string& levelName, const TapScript& script,
                    double levelSeconds) {
    return InHost(levelText, levelName, [&](LevelSim& sim) {
        SearchResult r;
        // Tells that the script could be played, not that it won; found holds that.
        r.ok = true;
        r.starCount = static_cast<int>(std::min<size_t>(sim.Record().starData.size(), 3));
        PlayScript(sim, script, levelSeconds);
        SimState s = sim.State();
        r.found = s.phase == RunPhase::Won;
        r.script = script;
        r.jumps = s.jumps;
        r.finishFrame = sim.Frame();
        r.stars = std::popcount(s.starMask);
        r.blocksEverLit = s.litBits;
        r.starsEverCollected = s.starMask;
        r.resultLine = sim.Result().ToJson();
        return r;
    });
}

std::vector<int> TapWindows(const std::string& levelText, const std::string& levelName, const TapScript& script,
                            int cap, double levelSeconds) {
    // The windows travel back from the host process as its result line.
    SearchResult r = InHost(levelText, levelName, [&](LevelSim& sim) {
        SearchResult out;
        out.ok = true;
        auto wins = [&](const TapScript& s) {
            std::fflush(nullptr);
            pid_t pid = fork();
            if (pid == 0) {
                PlayScript(sim, s, levelSeconds);
                _exit(sim.Phase() == RunPhase::Won ? 0 : 1);
            }
            int status = 0;
            if (pid > 0) waitpid(pid, &status, 0);
            return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        };
        if (!wins(script)) return out; // no windows of a script that does not win
        nlohmann::json windows = nlohmann::json::array();
        auto& taps = script.taps;
        for (size_t i = 0; i < taps.size(); ++i) {
            if (i == 0) {
                windows.push_back(-1);
                continue;
            }
            int count = 1;
            for (int dir : {-1, 1})
                for (long long d = 1; count < cap; ++d) {
                    TapScript moved = script;
                    long long f = taps[i].frame + dir * d;
                    // Taps keep their order; two on one frame would be one tap.
                    if (f <= taps[i - 1].frame || (i + 1 < taps.size() && f >= taps[i + 1].frame)) break;
                    moved.taps[i].frame = f;
                    if (!wins(moved)) break;
                    ++count;
                }
            windows.push_back(count);
        }
        out.resultLine = windows.dump();
        return out;
    });
    std::vector<int> windows;
    auto j = nlohmann::json::parse(r.resultLine, nullptr, false);
    if (!r.ok || !j.is_array()) return windows;
    for (auto& w : j) windows.push_back(w.get<int>());
    return windows;
}

std::string FormatTapFile(const SearchResult& r, const std::string& levelName) {
    std::ostringstream out;
    out << "# " << levelName << ", found by lumora-solve\n";
    if (r.found) {
        out << "# jumps: " << r.jumps << "\n";
        out << "# finish frame: " << r.finishFrame << "\n";
        out << "# stars: " << r.stars << " of " << r.starCount << "\n";
    } else {
        out << "# no solution within bounds\n";
    }
    out << "# states searched: " << r.states << "\n";
    // An interrupted search reads, for example, "no, stopped by the time bound".
    out << "# exhaustive: " << (r.exhaustive ? "yes" : "no, stopped by the " + r.stoppedBy + " bound") << "\n";
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.2f", r.seconds);
    out << "# search time: " << secs << " s\n";
    if (r.found) {
        std::snprintf(secs, sizeof secs, "%.2f", r.firstWinSeconds);
        out << "# first win: " << r.firstWinJumps << " jumps after " << secs << " s\n";
    }
    // One tap per line after the # header lines, such as "10 R": the frame, then the side.
    for (auto& t : r.script.taps) out << t.frame << (t.right ? " R" : " L") << "\n";
    return out.str();
}

} // namespace Lumora::Solver
