#include "solver/Moves.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <cmath>
#include <iterator>
#include <optional>

#include "solver/LevelSim.h"

namespace Lumora::Solver {

namespace {

// The decisions tried from a state, in frames (see Moves.h).
constexpr long long kFirstTap = 10;
constexpr long long kWaitStill[] = {2};
constexpr long long kWaitMoving[] = {2, 15, 35, 60};
constexpr long long kWaitAirborne[] = {0, 6, 12, 20, 30};
constexpr long long kAirGaps[] = {6, 11, 16, 22, 29, 38, 48};
constexpr long long kStallFrames = 300; // no landing for this long: the decision goes nowhere
constexpr long long kMotionBucket = 15; // frames per time bucket where blocks move

LeafRecord Snapshot(const LevelSim& sim, int node, LeafKind kind, const Tap* taps, int tapCount) {
    LeafRecord r{};
    r.node = node;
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

// Runs f in a child process (a snapshot of this one) and waits for it; with
// `inPlace`, runs it here instead (the caller's last use of this world).
template <class F> void Branch(bool inPlace, F&& f) {
    if (inPlace) {
        f();
        return;
    }
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        DieWithParent(parent);
        f();
        _exit(0);
    }
    if (pid < 0) _exit(4);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
}

// Every decision of the move set from one state, reached in this process.
class Expansion {
public:
    Expansion(LevelSim& sim, const Batch& batch, int index, const RecordSink& sink, bool fork)
        : _sim(sim), _node(batch.nodes[static_cast<size_t>(index)]), _index(index),
          _budget(batch.jumpBudget[static_cast<size_t>(index)]), _allStars(batch.allStars), _sink(sink),
          _fork(fork), _lastFrame(batch.lastFrame) {}

    // The simulation stands at the state's frame. `inPlace`: this is the last use
    // of this process's world, so the last decision may play here.
    void Run(bool inPlace) {
        _landings = _sim.Landings();
        if (_node.kind != NodeKind::Root) {
            LeafRecord here = Snapshot(_sim, _index, LeafKind::Landed, nullptr, 0);
            if (StateKey(here, _sim.HasMotion(), _allStars, _node.kind) != _node.key) {
                here.kind = LeafKind::Diverged;
                _sink(here);
                return;
            }
        }
        if (_node.kind == NodeKind::Root) {
            // Blocks start moving only when first touched, so the first tap's
            // moment never matters.
            FirstTap(inPlace);
            return;
        }
        const long long* waits = kWaitStill;
        size_t waitCount = std::size(kWaitStill);
        bool airborne = _node.kind == NodeKind::Airborne;
        if (airborne) {
            waits = kWaitAirborne;
            waitCount = std::size(kWaitAirborne);
        } else if (_sim.HasMotion()) {
            waits = kWaitMoving;
            waitCount = std::size(kWaitMoving);
        }
        for (size_t i = 0; i < waitCount; ++i) {
            long long t1 = _node.frame + waits[i];
            if (t1 >= _lastFrame) return;
            while (_sim.Frame() < t1) {
                _sim.Step();
                // Something happened while waiting: that is the outcome of not jumping.
                if (auto kind = WaitEvent()) {
                    _sink(Snapshot(_sim, _index, *kind, nullptr, 0));
                    return;
                }
            }
            if (_budget < 1) continue;
            bool lastWait = i + 1 == waitCount && !airborne;
            Branch(false, [&] { Jump(t1, false); });
            Branch(inPlace && lastWait, [&] { Jump(t1, true); });
        }
        if (airborne) Finish(nullptr, 0, true, _node.frame);
    }

private:
    // Plays f from this moment and comes back to it: in a forked copy, or (with
    // no fork) here and then rebuilt by a replay.
    template <class F> void Branch(bool inPlace, F&& f) {
        if (inPlace || _fork) {
            Solver::Branch(inPlace, f);
            return;
        }
        std::vector<Tap> taps = _sim.Played();
        long long frame = _sim.Frame();
        bool sawAir = _sawAir;
        long long landings = _landings;
        f();
        if (!_sim.Rewind(taps, frame)) {
            LeafRecord lost{};
            lost.node = _index;
            lost.kind = LeafKind::Diverged;
            _sink(lost);
        }
        _sawAir = sawAir;
        _landings = landings;
    }

    std::optional<LeafKind> WaitEvent() const {
        RunPhase p = _sim.Phase();
        if (p == RunPhase::Won) return LeafKind::Won;
        if (p == RunPhase::Failed || _sim.FallIsFinal()) return LeafKind::Failed;
        if (_sim.Landings() != _landings) return LandingKind();
        return std::nullopt;
    }

    // The state a landing since the decision leads to (the ball's landing event).
    LeafKind LandingKind() const {
        return _sim.LastLanding() == Game::LandingOutcome::Kind::Launch ? LeafKind::Launched : LeafKind::Landed;
    }

    void FirstTap(bool inPlace) {
        while (_sim.Frame() < kFirstTap) _sim.Step();
        Branch(inPlace, [&] {
            Tap tap{kFirstTap, true};
            _sim.Step(true, true);
            while (!_sim.CanJump()) {
                if (_sim.Phase() == RunPhase::Failed || _sim.Frame() > kFirstTap + kStallFrames) {
                    _sink(Snapshot(_sim, _index, LeafKind::Failed, &tap, 1));
                    return;
                }
                _sim.Step();
            }
            _sink(Snapshot(_sim, _index, LeafKind::Spawned, &tap, 1));
        });
    }

    // The jump at t1, then each air jump in its own fork, then no air jump here.
    void Jump(long long t1, bool right) {
        Tap taps[2] = {{t1, right}, {}};
        _sim.Step(true, right);
        // A landing in the tap's own frame came before the tap was read; the
        // jump then leaves that surface, so the decision goes on.
        _landings = _sim.Landings();
        _sawAir = _node.kind == NodeKind::Airborne;
        for (long long gap : kAirGaps) {
            if (_budget < 2) break;
            long long t2 = t1 + gap;
            while (_sim.Frame() < t2) {
                _sim.Step();
                if (auto kind = AfterTapEvent(t1)) {
                    _sink(Snapshot(_sim, _index, *kind, taps, 1));
                    return;
                }
            }
            for (bool right2 : {false, true})
                Branch(false, [&] {
                    taps[1] = {t2, right2};
                    _sim.Step(true, right2);
                    Finish(taps, 2, _sawAir, t2);
                });
        }
        Finish(taps, 1, _sawAir, t1);
    }

    std::optional<LeafKind> AfterTapEvent(long long lastTap) {
        RunPhase p = _sim.Phase();
        if (p == RunPhase::Won) return LeafKind::Won;
        if (p == RunPhase::Failed || _sim.FallIsFinal()) return LeafKind::Failed;
        if (!_sim.BallRiding()) _sawAir = true;
        if (_sim.Landings() != _landings) return LandingKind();
        // The jump takes effect in the physics step after the tap.
        if (!_sawAir && _sim.Frame() > lastTap + 3) return LeafKind::Refused;
        if (_sim.Frame() > lastTap + kStallFrames || _sim.Frame() >= _lastFrame) return LeafKind::Stalled;
        return std::nullopt;
    }

    // Plays on to the next event and reports it.
    // An event seen right after the tap's own frame came before the tap was read
    // (physics runs before input in a frame): a win drops the tap, a landing would
    // leave its jump pending, so that decision is dropped (a shorter gap covers it).
    void Finish(const Tap* taps, int tapCount, bool sawAir, long long lastTap) {
        _sawAir = sawAir;
        while (true) {
            if (auto kind = AfterTapEvent(lastTap)) {
                if (_sim.Frame() == lastTap + 1 && tapCount > 0) {
                    if (*kind == LeafKind::Won) --tapCount;
                    else if (*kind == LeafKind::Landed || *kind == LeafKind::Launched) kind = LeafKind::Refused;
                }
                _sink(Snapshot(_sim, _index, *kind, taps, tapCount));
                return;
            }
            _sim.Step();
        }
    }

    LevelSim& _sim;
    const Node& _node;
    int _index;
    int _budget;
    bool _allStars;
    const RecordSink& _sink;
    bool _fork;
    long long _lastFrame;
    bool _sawAir = false;
    long long _landings = 0; // the ball's landings when the state was reached, or since the tap
};

// Walks the batch's scripts as a tree: every state in `group` was played alike up
// to this frame; the group parts where its scripts' inputs differ.
class Walk {
public:
    Walk(LevelSim& sim, const Batch& batch, const RecordSink& sink) : _sim(sim), _batch(batch), _sink(sink) {
        _next.assign(batch.nodes.size(), 0);
    }

    void Run(std::vector<int> group) {
        while (!group.empty()) {
            long long f = _sim.Frame();
            std::vector<int> left, right, none;
            std::vector<int> reached;
            for (int i : group) {
                const Node& n = _batch.nodes[static_cast<size_t>(i)];
                size_t& next = _next[static_cast<size_t>(i)];
                if (n.frame == f) {
                    reached.push_back(i);
                    continue;
                }
                if (next < n.taps.size() && n.taps[next].frame == f) (n.taps[next].right ? right : left).push_back(i);
                else none.push_back(i);
            }
            bool moreAfter = !left.empty() || !right.empty() || !none.empty();
            for (size_t k = 0; k < reached.size(); ++k) {
                int i = reached[k];
                bool last = !moreAfter && k + 1 == reached.size();
                Branch(last, [&] { Expansion(_sim, _batch, i, _sink, true).Run(last); });
                if (last) return;
            }
            // Fork for every way but the last, which goes on in this process.
            std::vector<std::pair<std::vector<int>*, int>> ways; // group, input: -1 none, 0 left, 1 right
            if (!none.empty()) ways.push_back({&none, -1});
            if (!left.empty()) ways.push_back({&left, 0});
            if (!right.empty()) ways.push_back({&right, 1});
            for (size_t k = 0; k < ways.size(); ++k) {
                bool last = k + 1 == ways.size();
                std::vector<int>* members = ways[k].first;
                int input = ways[k].second; // not a structured binding: clang 14 cannot capture one
                Branch(last, [&] {
                    Step(*members, input);
                    if (!last) Run(std::move(*members));
                });
                if (last) group = std::move(*members);
            }
            if (ways.empty()) return;
        }
    }

private:
    void Step(const std::vector<int>& members, int input) {
        _sim.Step(input >= 0, input == 1);
        if (input >= 0)
            for (int i : members) ++_next[static_cast<size_t>(i)];
    }

    LevelSim& _sim;
    const Batch& _batch;
    const RecordSink& _sink;
    std::vector<size_t> _next; // per state: its next tap
};

} // namespace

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

void DieWithParent(int parent) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(5);
#else
    (void)parent;
#endif
}

void PlayBatch(LevelSim& sim, const Batch& batch, const RecordSink& sink, bool fork) {
    if (fork) {
        std::vector<int> all(batch.nodes.size());
        for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
        Walk(sim, batch, sink).Run(std::move(all));
        return;
    }
    for (size_t i = 0; i < batch.nodes.size(); ++i) {
        const Node& n = batch.nodes[i];
        if (!sim.Rewind(n.taps, n.frame)) {
            LeafRecord lost{};
            lost.node = static_cast<int32_t>(i);
            lost.kind = LeafKind::Diverged;
            sink(lost);
            continue;
        }
        Expansion(sim, batch, static_cast<int>(i), sink, false).Run(true);
    }
}

RecordSink PipeSink(int fd) {
    return [fd](const LeafRecord& r) { WriteRecord(fd, r); };
}

} // namespace Lumora::Solver
