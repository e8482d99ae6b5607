#include "solver/Search.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <queue>
#include <sstream>
#include <thread>
#include <unordered_map>

#include "solver/LevelSim.h"

namespace Lumora::Solver {

namespace {

// The decisions tried from a state, in frames.
constexpr long long kFirstTap = 10;
constexpr long long kWaitStill[] = {2};                              // after a landing
constexpr long long kWaitMoving[] = {2, 15, 35, 60};
constexpr long long kWaitAirborne[] = {0, 6, 12, 20, 30};           // after the portal
constexpr long long kAirGaps[] = {6, 11, 16, 22, 29, 38, 48}; // before the air jump
constexpr long long kStallFrames = 300; // no landing for this long: the decision goes nowhere
constexpr long long kMotionBucket = 15; // frames per time bucket where blocks move

enum class NodeKind : int32_t { Root, Airborne, Landed };
// Landed: the ball rides what it landed on; Launched: a landing threw it back
// into the air (its jumps restored), a state like Spawned.
enum class LeafKind : int32_t { Spawned, Landed, Launched, Won, Failed, Refused, Stalled, Diverged };

struct Node {
    std::vector<Tap> taps;
    long long frame = 0; // frames run when the state was reached
    int jumps = 0;
    int unlit = 0;
    int missing = 0; // stars still to collect, when a win needs them all
    NodeKind kind = NodeKind::Root;
    uint64_t key = 0;
};

// One played decision, written whole to a pipe (well under PIPE_BUF, so atomic).
struct LeafRecord {
    LeafKind kind;
    int32_t tapCount;
    int64_t tapFrame[2];
    int32_t tapRight[2];
    int64_t frame;
    int32_t surface, lit, total, jumps;
    uint64_t litHash, litBits;
    uint32_t starMask;
    float x, y;
};
static_assert(sizeof(LeafRecord) < 512);

uint64_t StateKey(const LeafRecord& r, bool motion, bool withStars, NodeKind kind) {
    uint64_t h = r.litHash;
    auto mix = [&h](int64_t v) { h = (h ^ static_cast<uint64_t>(v)) * 1099511628211ull + 0x9e3779b97f4a7c15ull; };
    mix(r.surface);
    mix(static_cast<int64_t>(kind));
    mix(std::lround(r.x * 2));
    mix(std::lround(r.y * 2));
    if (withStars) mix(r.starMask);
    if (motion) mix(r.frame / kMotionBucket);
    return h;
}

LeafRecord Snapshot(const LevelSim& sim, LeafKind kind, const Tap* taps, int tapCount) {
    LeafRecord r{};
    r.kind = kind;
    r.tapCount = tapCount;
    for (int i = 0; i < tapCount; ++i) {
        r.tapFrame[i] = taps[i].frame;
        r.tapRight[i] = taps[i].right;
    }
    SimState s = sim.State();
    r.frame = sim.Frame();
    r.surface = s.surface;
    r.lit = s.lit;
    r.total = s.total;
    r.jumps = s.jumps;
    r.litHash = s.litHash;
    r.litBits = s.litBits;
    r.starMask = s.starMask;
    r.x = s.ball.x;
    r.y = s.ball.y;
    return r;
}

void WriteRecord(int fd, const LeafRecord& r) {
    const char* p = reinterpret_cast<const char*>(&r);
    size_t left = sizeof r;
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) _exit(3);
        p += n;
        left -= static_cast<size_t>(n);
    }
}

// Plays the script from where the simulation stands to a win, a fall or the end
// of the attempt.
void PlayScript(LevelSim& sim, const TapScript& script, double levelSeconds) {
    size_t next = 0;
    auto& taps = script.taps;
    long long last = static_cast<long long>(levelSeconds * 60);
    while (next < taps.size() && taps[next].frame < sim.Frame()) ++next;
    while (sim.Frame() < last && sim.Phase() != RunPhase::Won && sim.Phase() != RunPhase::Failed) {
        bool tap = next < taps.size() && taps[next].frame == sim.Frame();
        sim.Step(tap, tap && taps[next].right);
        while (next < taps.size() && taps[next].frame < sim.Frame()) ++next;
    }
}

// Runs f in a child process (a snapshot of this one) and waits for it.
template <class F> void InFork(F&& f) {
    pid_t pid = fork();
    if (pid == 0) {
        f();
        _exit(0);
    }
    if (pid < 0) _exit(4);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
}

// Plays one expansion in a forked replayer. All results go to `fd`.
class Expander {
public:
    Expander(LevelSim& sim, const Node& node, const SearchBounds& b, int fd)
        : sim_(sim), node_(node), bounds_(b), fd_(fd), lastFrame_(static_cast<long long>(b.levelSeconds * 60)) {}

    void Run() {
        // Replay the path to the state, checking that it comes out the same.
        size_t next = 0;
        while (sim_.Frame() < node_.frame) {
            bool tap = next < node_.taps.size() && node_.taps[next].frame == sim_.Frame();
            sim_.Step(tap, tap && node_.taps[next].right);
            if (tap) ++next;
        }
        landings_ = sim_.Landings();
        if (node_.kind != NodeKind::Root) {
            LeafRecord here = Snapshot(sim_, LeafKind::Landed, nullptr, 0);
            if (StateKey(here, sim_.HasMotion(), bounds_.allStars, node_.kind) != node_.key) {
                here.kind = LeafKind::Diverged;
                WriteRecord(fd_, here);
                return;
            }
        }
        if (node_.kind == NodeKind::Root) {
            // Blocks start moving only when first touched, so the first tap's
            // moment never matters.
            FirstTap(kFirstTap);
            return;
        }
        const long long* waits = kWaitStill;
        size_t waitCount = std::size(kWaitStill);
        if (node_.kind == NodeKind::Airborne) {
            waits = kWaitAirborne;
            waitCount = std::size(kWaitAirborne);
        } else if (sim_.HasMotion()) {
            waits = kWaitMoving;
            waitCount = std::size(kWaitMoving);
        }
        bool airborne = node_.kind == NodeKind::Airborne;
        for (size_t i = 0; i < waitCount; ++i) {
            long long t1 = node_.frame + waits[i];
            if (t1 >= lastFrame_) return;
            while (sim_.Frame() < t1) {
                sim_.Step();
                // Something happened while waiting: that is the outcome of not jumping.
                if (auto kind = WaitEvent()) {
                    WriteRecord(fd_, Snapshot(sim_, *kind, nullptr, 0));
                    return;
                }
            }
            for (bool right : {false, true}) InFork([&] { Jump(t1, right); });
        }
        if (airborne) Finish(nullptr, 0, true, node_.frame);
    }

private:
    std::optional<LeafKind> WaitEvent() const {
        RunPhase p = sim_.Phase();
        if (p == RunPhase::Won) return LeafKind::Won;
        if (p == RunPhase::Failed) return LeafKind::Failed;
        if (sim_.Landings() != landings_) return LandingKind();
        return std::nullopt;
    }

    // The state a landing since the decision leads to (the ball's landing event).
    LeafKind LandingKind() const {
        return sim_.LastLanding() == Game::LandingOutcome::Kind::Launch ? LeafKind::Launched : LeafKind::Landed;
    }

    void FirstTap(long long t0) {
        while (sim_.Frame() < t0) sim_.Step();
        InFork([&] {
            Tap tap{t0, true};
            sim_.Step(true, true);
            while (!sim_.CanJump()) {
                if (sim_.Phase() == RunPhase::Failed || sim_.Frame() > t0 + kStallFrames) {
                    WriteRecord(fd_, Snapshot(sim_, LeafKind::Failed, &tap, 1));
                    return;
                }
                sim_.Step();
            }
            WriteRecord(fd_, Snapshot(sim_, LeafKind::Spawned, &tap, 1));
        });
    }

    // In a fork: the jump at t1, then each air jump in its own fork, then no air jump.
    void Jump(long long t1, bool right) {
        Tap taps[2] = {{t1, right}, {}};
        sim_.Step(true, right);
        // A landing in the tap's own frame came before the tap was read; the
        // jump then leaves that surface, so the decision goes on.
        landings_ = sim_.Landings();
        sawAir_ = node_.kind == NodeKind::Airborne;
        for (long long gap : kAirGaps) {
            long long t2 = t1 + gap;
            while (sim_.Frame() < t2) {
                sim_.Step();
                if (auto kind = AfterTapEvent(t1)) {
                    WriteRecord(fd_, Snapshot(sim_, *kind, taps, 1));
                    return;
                }
            }
            for (bool right2 : {false, true})
                InFork([&] {
                    taps[1] = {t2, right2};
                    sim_.Step(true, right2);
                    Finish(taps, 2, sawAir_, t2);
                });
        }
        Finish(taps, 1, sawAir_, t1);
    }

    std::optional<LeafKind> AfterTapEvent(long long lastTap) {
        RunPhase p = sim_.Phase();
        if (p == RunPhase::Won) return LeafKind::Won;
        if (p == RunPhase::Failed) return LeafKind::Failed;
        if (!sim_.BallRiding()) sawAir_ = true;
        if (sim_.Landings() != landings_) return LandingKind();
        // The jump takes effect in the physics step after the tap.
        if (!sawAir_ && sim_.Frame() > lastTap + 3) return LeafKind::Refused;
        if (sim_.Frame() > lastTap + kStallFrames || sim_.Frame() >= lastFrame_) return LeafKind::Stalled;
        return std::nullopt;
    }

    // Plays on to the next event and reports it.
    // An event seen right after the tap's own frame came before the tap was read
    // (physics runs before input in a frame): a win drops the tap, a landing would
    // leave its jump pending, so that decision is dropped (a shorter gap covers it).
    void Finish(const Tap* taps, int tapCount, bool sawAir, long long lastTap) {
        sawAir_ = sawAir;
        while (true) {
            if (auto kind = AfterTapEvent(lastTap)) {
                if (sim_.Frame() == lastTap + 1 && tapCount > 0) {
                    if (*kind == LeafKind::Won) --tapCount;
                    else if (*kind == LeafKind::Landed || *kind == LeafKind::Launched) kind = LeafKind::Refused;
                }
                WriteRecord(fd_, Snapshot(sim_, *kind, taps, tapCount));
                return;
            }
            sim_.Step();
        }
    }

    LevelSim& sim_;
    const Node& node_;
    const SearchBounds& bounds_;
    int fd_;
    long long lastFrame_;
    bool sawAir_ = false;
    long long landings_ = 0; // the ball's landings when the state was reached
};

struct Running {
    pid_t pid;
    int fd;
    Node node;
    std::string pending; // bytes of a record not yet complete
};

struct QueueOrder {
    // Fewest jumps plus three times what is still to do (unlit blocks, and missing
    // stars when the win needs them) first, so a first win comes soon; among those
    // the deepest, then the earliest. (Pruning uses jumps plus unlit blocks, which
    // never overestimates, so the order changes only how soon, not what.)
    bool operator()(const Node& a, const Node& b) const {
        int fa = a.jumps + 3 * (a.unlit + a.missing), fb = b.jumps + 3 * (b.unlit + b.missing);
        if (fa != fb) return fa > fb;
        if (a.unlit + a.missing != b.unlit + b.missing) return a.unlit + a.missing > b.unlit + b.missing;
        return a.frame > b.frame;
    }
};

// Fewer jumps, then an earlier finish, then the taps in order: a total order, so
// the worker processes' timing cannot change which of two equal wins is kept.
bool Better(const Node& n, const SearchResult& best) {
    if (n.jumps != best.jumps) return n.jumps < best.jumps;
    if (n.frame != best.finishFrame) return n.frame < best.finishFrame;
    auto key = [](const Tap& t) { return std::pair(t.frame, t.right); };
    return std::lexicographical_compare(n.taps.begin(), n.taps.end(), best.script.taps.begin(),
                                        best.script.taps.end(),
                                        [&](const Tap& a, const Tap& b) { return key(a) < key(b); });
}

int WorkerCount(const SearchBounds& b) {
    if (b.workers > 0) return b.workers;
    unsigned n = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(n, 1u, 8u));
}

class Host {
public:
    Host(LevelSim& sim, const SearchBounds& b) : sim_(sim), bounds_(b), motion_(sim.HasMotion()) {}

    SearchResult Run() {
        using Clock = std::chrono::steady_clock;
        start_ = Clock::now();
        auto start = start_;
        auto deadline = start + std::chrono::duration<double>(bounds_.maxSeconds);
        result_.ok = true;
        result_.starCount = static_cast<int>(std::min<size_t>(sim_.Record().starData.size(), 3));
        queue_.push(Node{});
        int workers = WorkerCount(bounds_);
        std::vector<Running> running;
        while (true) {
            bool outOfTime = Clock::now() >= deadline;
            bool outOfStates = result_.states >= bounds_.maxStates;
            if (outOfTime || outOfStates) {
                if (!queue_.empty() || !running.empty()) result_.stoppedBy = outOfTime ? "time" : "states";
                for (auto& r : running) kill(-r.pid, SIGKILL);
            }
            while (!outOfTime && !outOfStates && static_cast<int>(running.size()) < workers && !queue_.empty()) {
                Node node = queue_.top();
                queue_.pop();
                if (!Worth(node)) continue;
                if (auto r = Launch(std::move(node))) running.push_back(std::move(*r));
                else return Fail("Could not start a search process: " + std::string(std::strerror(errno)));
            }
            if (running.empty()) break;
            std::vector<pollfd> fds;
            for (auto& r : running) fds.push_back({r.fd, POLLIN, 0});
            if (poll(fds.data(), fds.size(), 200) < 0 && errno != EINTR) return Fail("poll failed");
            for (size_t i = running.size(); i-- > 0;) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                if (!Drain(running[i])) {
                    close(running[i].fd);
                    int status = 0;
                    waitpid(running[i].pid, &status, 0);
                    running.erase(running.begin() + static_cast<long>(i));
                }
            }
            if (!diverged_.empty()) {
                for (auto& r : running) kill(-r.pid, SIGKILL);
                for (auto& r : running) waitpid(r.pid, nullptr, 0);
                return Fail(diverged_);
            }
        }
        result_.exhaustive = result_.stoppedBy.empty();
        result_.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (result_.found) Verify();
        return result_;
    }

private:
    SearchResult Fail(std::string why) {
        result_.ok = false;
        result_.error = std::move(why);
        return result_;
    }

    // A queued state still worth expanding: nothing better reached it since, and it
    // can still beat the best win.
    bool Worth(const Node& n) const {
        if (n.kind != NodeKind::Root) {
            auto it = best_.find(n.key);
            if (it != best_.end() && std::pair(it->second.first, it->second.second) < std::pair(n.jumps, n.frame))
                return false;
        }
        if (!result_.found) return true;
        int bound = n.jumps + n.unlit;
        return bound < result_.jumps || (bound == result_.jumps && n.frame < result_.finishFrame);
    }

    std::optional<Running> Launch(Node node) {
        int p[2];
        if (pipe(p) != 0) return std::nullopt;
        pid_t pid = fork();
        if (pid < 0) {
            close(p[0]);
            close(p[1]);
            return std::nullopt;
        }
        if (pid == 0) {
            setpgid(0, 0); // its own group, so a stop takes its branches too
            close(p[0]);
            Expander(sim_, node, bounds_, p[1]).Run();
            _exit(0);
        }
        setpgid(pid, pid);
        close(p[1]);
        return Running{pid, p[0], std::move(node), {}};
    }

    // Reads what is there; false at the end of the expansion.
    bool Drain(Running& r) {
        char buf[8192];
        ssize_t n = read(r.fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) return true;
        if (n <= 0) return false;
        r.pending.append(buf, static_cast<size_t>(n));
        size_t used = 0;
        while (r.pending.size() - used >= sizeof(LeafRecord)) {
            LeafRecord rec;
            std::memcpy(&rec, r.pending.data() + used, sizeof rec);
            used += sizeof rec;
            Take(r.node, rec);
        }
        r.pending.erase(0, used);
        return true;
    }

    void Take(const Node& from, const LeafRecord& rec) {
        if (rec.kind == LeafKind::Diverged) {
            diverged_ = "The simulation diverged: replaying " + std::to_string(from.taps.size()) +
                        " taps did not reach the state they reached before (frame " + std::to_string(from.frame) + ")";
            return;
        }
        ++result_.states;
        result_.blocksEverLit |= rec.litBits;
        result_.starsEverCollected |= rec.starMask;
        Node n;
        n.taps = from.taps;
        for (int i = 0; i < rec.tapCount; ++i) n.taps.push_back({rec.tapFrame[i], rec.tapRight[i] != 0});
        n.frame = rec.frame;
        n.jumps = rec.jumps;
        n.unlit = rec.total - rec.lit;
        if (bounds_.allStars) n.missing = result_.starCount - std::popcount(rec.starMask);
        if (rec.kind == LeafKind::Won) {
            int stars = std::popcount(rec.starMask);
            if (bounds_.allStars && stars < result_.starCount) return;
            if (!result_.found || Better(n, result_)) {
                if (!result_.found) {
                    result_.firstWinSeconds = Seconds();
                    result_.firstWinJumps = n.jumps;
                }
                result_.found = true;
                result_.jumps = n.jumps;
                result_.finishFrame = n.frame;
                result_.stars = stars;
                result_.script.taps = n.taps;
            }
            return;
        }
        if (rec.kind != LeafKind::Landed && rec.kind != LeafKind::Launched && rec.kind != LeafKind::Spawned) return;
        if (n.jumps > bounds_.maxJumps) return;
        n.kind = rec.kind == LeafKind::Landed ? NodeKind::Landed : NodeKind::Airborne;
        n.key = StateKey(rec, motion_, bounds_.allStars, n.kind);
        auto [it, fresh] = best_.try_emplace(n.key, n.jumps, n.frame);
        if (!fresh) {
            if (std::pair(it->second.first, it->second.second) <= std::pair(n.jumps, n.frame)) return;
            it->second = {n.jumps, n.frame};
        }
        if (Worth(n)) queue_.push(std::move(n));
    }

    // Plays the best script once more from the pristine level, as `lumora --taps`
    // would, and keeps its result line.
    void Verify() {
        int p[2];
        if (pipe(p) != 0) return;
        pid_t pid = fork();
        if (pid == 0) {
            close(p[0]);
            PlayScript(sim_, result_.script, bounds_.levelSeconds);
            std::string line = sim_.Result().ToJson();
            (void)!write(p[1], line.data(), line.size());
            _exit(0);
        }
        close(p[1]);
        std::string line;
        char buf[1024];
        ssize_t n;
        while ((n = read(p[0], buf, sizeof buf)) > 0) line.append(buf, static_cast<size_t>(n));
        close(p[0]);
        waitpid(pid, nullptr, 0);
        result_.resultLine = line;
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || j.value("result", "") != "won" || j.value("jumps", -1) != result_.jumps) {
            result_.ok = false;
            result_.error = "The simulation diverged: the best script replayed as " + line;
        }
    }

    double Seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

    LevelSim& sim_;
    const SearchBounds& bounds_;
    bool motion_;
    std::chrono::steady_clock::time_point start_;
    SearchResult result_;
    std::priority_queue<Node, std::vector<Node>, QueueOrder> queue_;
    std::unordered_map<uint64_t, std::pair<int, long long>> best_;
    std::string diverged_;
};

nlohmann::json ToJson(const SearchResult& r) {
    nlohmann::json taps = nlohmann::json::array();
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
    pid_t pid = fork();
    if (pid == 0) {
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
    out << "# exhaustive: " << (r.exhaustive ? "yes" : "no, stopped by the " + r.stoppedBy + " bound") << "\n";
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.2f", r.seconds);
    out << "# search time: " << secs << " s\n";
    if (r.found) {
        std::snprintf(secs, sizeof secs, "%.2f", r.firstWinSeconds);
        out << "# first win: " << r.firstWinJumps << " jumps after " << secs << " s\n";
    }
    for (auto& t : r.script.taps) out << t.frame << (t.right ? " R" : " L") << "\n";
    return out.str();
}

} // namespace Lumora::Solver
