/*
 * Checks a parsed level record against its limits and gathers each problem as a finding that
 * carries its member path. CheckLevelText parses the text and hands the record to ValidateLevel,
 * where CheckMembers recurses through the record's member tables and CheckMore adds the rules a
 * table cannot express. A single Checker is passed down the whole walk: it owns the current path,
 * which scopes lengthen and cut back, and appends to the caller's list of findings. The overlap
 * search comes last and runs only when no error was found, because its geometry relies on finite,
 * bounded numbers.
 */
#include "game/level/LevelValidator.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <type_traits>

#include "game/level/LevelMembers.h"

namespace Lumora::Game {

using Engine::Quat;
using Engine::Vec2;
using Engine::Vec3;
using L = LevelLimits;

// Separators go only between parts that are present: without a file name the text starts at the
// path, and with neither it is the bare message.
std::string LevelFinding::ToString() const {
    std::string s = file;
    if (!path.empty()) s += (s.empty() ? "" : ": ") + path;
    return s + (s.empty() ? "" : ": ") + message;
}

namespace {

// Formats with six significant digits, which keeps messages short: 1e30 prints as "1e+30" and the
// float 0.01f as "0.01".
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Walks a record keeping the member path of where it is.
class Checker {
public:
    // The findings list is held by reference and must outlive the checker, while the file name is
    // copied.
    Checker(std::string_view file, std::vector<LevelFinding>& out) : _file(file), _out(out) {}

    // The path grows for the life of the returned scope.
    class [[nodiscard]] Scope {
    public:
        // Remembers the old length before adding, so the destructor can cut the path back. A dot
        // is put before a name but not before an index or at the start: "size" then "x" gives
        // "size.x", and "blockData" then "[3]" gives "blockData[3]". With a path already begun,
        // `add` must not be empty, as its first character is read.
        Scope(std::string& path, std::string_view add) : _path(path), _length(path.size()) {
            if (!path.empty() && add.front() != '[') path += '.';
            path += add;
        }
        // Truncating is right only if scopes end in the reverse order of their creation, which
        // local variables guarantee.
        ~Scope() { _path.resize(_length); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::string& _path;
        size_t _length;
    };
    // Keep the result in a named local. A discarded scope would end at once and the finding would
    // be reported under the parent's path. Scope cannot be copied, so it is built directly in the
    // caller's variable and restores the path exactly once.
    Scope Member(std::string_view name) { return Scope(_path, name); }
    Scope Item(size_t i) { return Scope(_path, "[" + std::to_string(i) + "]"); }

    // Copies the path as it stands now, so the scopes naming the faulty member must still be alive
    // at the call.
    void Report(LevelFinding::Severity severity, std::string message) {
        _out.push_back({severity, _file, _path, std::move(message)});
    }
    void Error(std::string message) { Report(LevelFinding::Severity::Error, std::move(message)); }

    // NaN fails every comparison, so `!(lo <= v && v <= hi)` refuses it too.
    void Number(std::string_view name, double v, double lo, double hi) {
        if (lo <= v && v <= hi) return;
        auto at = Member(name);
        if (!std::isfinite(v)) Error("not a finite number");
        else Error(Num(v) + " is out of range (" + Num(lo) + " to " + Num(hi) + ")");
    }
    // Each component of a point or rotation ("position.x").
    void Components(std::string_view name, Vec2 v, double lo, double hi) {
        auto at = Member(name);
        Number("x", v.x, lo, hi);
        Number("y", v.y, lo, hi);
    }
    void Components(std::string_view name, Vec3 v, double lo, double hi) {
        auto at = Member(name);
        Number("x", v.x, lo, hi);
        Number("y", v.y, lo, hi);
        Number("z", v.z, lo, hi);
    }
    // Only the range of each component is checked; the rotation need not have unit length.
    void Components(std::string_view name, const Quat& q, double lo, double hi) {
        auto at = Member(name);
        for (auto [c, v] : {std::pair{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}}) Number(c, v, lo, hi);
    }
    // A list of at most `max` points, each component within lo..hi.
    void Points(std::string_view name, const std::vector<Vec2>& points, size_t max, double lo, double hi) {
        auto at = Member(name);
        if (points.size() > max) {
            Error(std::to_string(points.size()) + " points, at most " + std::to_string(max) + " allowed");
            return;
        }
        for (size_t i = 0; i < points.size(); ++i) {
            auto item = Item(i);
            Number("x", points[i].x, lo, hi);
            Number("y", points[i].y, lo, hi);
        }
    }
    template <class E>
    void Enum(std::string_view name, E e, int lo, int hi) {
        int v = static_cast<int>(e);
        if (v >= lo && v <= hi) return;
        auto at = Member(name);
        Error("unknown value " + std::to_string(v) + " (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
    }
    void Text(std::string_view name, std::string_view text, size_t max) {
        if (text.size() <= max) return;
        auto at = Member(name);
        Error("text of " + std::to_string(text.size()) + " bytes, at most " + std::to_string(max));
    }
    // A list longer than its limit is one error; its items are not looked at.
    template <class T>
    bool Count(std::string_view name, const std::vector<T>& list, size_t max) {
        if (list.size() <= max) return true;
        auto at = Member(name);
        Error(std::to_string(list.size()) + " entries, at most " + std::to_string(max) + " allowed");
        return false;
    }

private:
    std::string _file;
    std::string _path;
    std::vector<LevelFinding>& _out;
};

// A size the block gives itself (at or above the template threshold) must not
// be negative nor too thin to simulate.
void CheckGivenSize(Checker& c, std::string_view name, float v) {
    // Catches 0 up to just under the minimum, so 0.005 is reported as too small. Negative,
    // infinite and NaN values fall through to the range check below, which words them as out of
    // range or not finite.
    if (std::isfinite(v) && v >= 0 && v < L::minSize) {
        auto at = c.Member(name);
        c.Error(Num(v) + " is too small (at least " + Num(L::minSize) + ")");
        return;
    }
    c.Number(name, v, 0, L::maxSize);
}

// What a record needs checked beyond its table's limits.
template <class R>
void CheckMore(Checker&, const R&) {}

// Chosen over the empty template above because a non-template overload wins when both match
// equally well. A new record type gets extra checks by adding such an overload.
void CheckMore(Checker& c, const BlockData& b) {
    // Below this threshold the template's own size stays (see the record).
    if (b.boxSize.SqrLength() >= 0.1f || !std::isfinite(b.boxSize.SqrLength())) {
        // The threshold looks at both sides together. A size of {0.2, 0.2} has squared length 0.08
        // and is not checked here, while {1, 0.001} passes the threshold and has its y refused.
        // The finiteness test is there for NaN, which fails the >= comparison.
        auto at = c.Member("boxSize");
        CheckGivenSize(c, "x", b.boxSize.x);
        CheckGivenSize(c, "y", b.boxSize.y);
    }
    for (const BlockKind* kind : BlockKinds())
        kind->VisitBounds(b.kinds, [&](const char* name, double v, double lo, double hi) { c.Number(name, v, lo, hi); });
}

void CheckMore(Checker& c, const WallData& w) {
    auto at = c.Member("size");
    // A zero size is a wall without a body; anything between is too thin.
    for (auto [name, v] : {std::pair{"x", w.size.x}, {"y", w.size.y}})
        if (v != 0) CheckGivenSize(c, name, v);
}

// Unlike a wall's size, a radius of 0 is refused here.
void CheckMore(Checker& c, const BlackHoleData& h) { CheckGivenSize(c, "radius", h.radius); }

// Every member of a record that its table gives limits, in table order: a
// nested record through its own table, a list of records counted and then
// item by item; then what the record checks beyond its table.
template <class R>
void CheckMembers(Checker& c, const R& record) {
    // The member's type picks the branch at compile time, and its limits decide at run time
    // whether there is anything to check. A `most` of 0 means the table sets no limit on length or
    // count.
    JsonFields::ForEachMember<R>([&](const auto& m) {
        using T = typename std::decay_t<decltype(m)>::Value;
        using JsonFields::MemberKind;
        const JsonFields::Limits& lim = m.limits;
        const T& v = record.*m.ptr;
        constexpr MemberKind kind = JsonFields::KindOf<T>();
        if constexpr (kind == MemberKind::Record) {
            if constexpr (JsonFields::HasMembers<T>) {
                auto at = c.Member(m.name);
                CheckMembers(c, v);
            }
        } else if constexpr (kind == MemberKind::Text) {
            if (lim.most) c.Text(m.name, v, lim.most);
        } else if constexpr (kind == MemberKind::Name) {
            // The name may be absent, so it is tested before it is dereferenced.
            if (lim.most && v) c.Text(m.name, *v, lim.most);
        } else if constexpr (kind == MemberKind::Choice) {
            if (lim.ranged) c.Enum(m.name, v, static_cast<int>(lim.lo), static_cast<int>(lim.hi));
        } else if constexpr (kind == MemberKind::Integer || kind == MemberKind::Number) {
            if (lim.ranged) c.Number(m.name, v, lim.lo, lim.hi);
        } else if constexpr (kind == MemberKind::Point || kind == MemberKind::Point3 || kind == MemberKind::Rotation) {
            if (lim.ranged) c.Components(m.name, v, lim.lo, lim.hi);
        } else if constexpr (std::is_same_v<T, std::vector<Vec2>>) {
            // Selected by exact type ahead of the general list branch, so that a list of points
            // has its count and its coordinates checked together.
            if (lim.most) c.Points(m.name, v, lim.most, lim.lo, lim.hi);
        } else if constexpr (kind == MemberKind::List) {
            if constexpr (JsonFields::HasMembers<typename T::value_type>) {
                // A list longer than its limit is one error; its items are not looked at.
                if (lim.most && !c.Count(m.name, v, lim.most)) return;
                // The early return above leaves only the lambda, so an overlong list does not stop
                // the record's remaining members from being checked.
                auto list = c.Member(m.name);
                for (size_t i = 0; i < v.size(); ++i) {
                    auto item = c.Item(i);
                    CheckMembers(c, v[i]);
                }
            }
        }
    });
    CheckMore(c, record);
}

// ---- blocks that overlap at the start ----

// A block's outline in the level's plane, convex (a polygon block by its hull,
// which can only report more overlap than there is: it is a warning).
struct Outline {
    // Hull corners in level coordinates, at least three once BlockOutline has returned the
    // outline. The bounds below enclose them and serve as the cheap test before Overlap.
    std::vector<Vec2> points;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
};

// Sizes the block template keeps when a record gives none.
constexpr Vec2 kTemplateBoxSize{1, 1};
constexpr float kTemplateRadius = 0.5f;

// Monotone chain: sorts by x then y, builds the lower side left to right, then the upper side back
// again. Turns of zero or less are popped, which also drops duplicates and points along an edge.
// For (0,0), (1,0), (2,0), (0,2) the result is (0,0), (2,0), (0,2). Points all on one line leave
// fewer than three corners.
std::vector<Vec2> ConvexHull(std::vector<Vec2> p) {
    if (p.size() < 3) return p;
    std::sort(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Vec2> h(2 * p.size());
    size_t k = 0;
    auto turn = [&](Vec2 o, Vec2 a, Vec2 b) { return Vec2::Cross(a - o, b - o); };
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && turn(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // Starts at the second-to-last point, since the last one already ends the lower side. `t`
    // keeps the pops from eating into that finished side.
    for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && turn(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // The upper side ends on the starting point again, so the last entry is dropped.
    h.resize(k > 0 ? k - 1 : 0);
    return h;
}

// Builds the shape around the block's own origin, turns it, then moves it to the block's position;
// moving first would swing it around the level's origin. Gives nothing for a shape without area,
// which then takes no part in the overlap search.
std::optional<Outline> BlockOutline(const BlockData& b) {
    std::vector<Vec2> local;
    switch (b.shape) {
    case ShapeType::Box: {
        // Uses the same threshold as the size check, so a box of {0.2, 0.2} is measured as the
        // template's 1 by 1.
        Vec2 s = b.boxSize.SqrLength() >= 0.1f ? b.boxSize : kTemplateBoxSize;
        Vec2 h = s * 0.5f;
        local = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
        break;
    }
    case ShapeType::Circle: {
        float r = b.circleRadius >= 0.1f ? b.circleRadius : kTemplateRadius;
        constexpr int kSides = 16;
        // Corners lie on the circle every 22.5 degrees, so the edges run slightly inside it, by
        // about 2% of the radius at most. Overlaps of circles are therefore slightly
        // underestimated.
        for (int i = 0; i < kSides; ++i) local.push_back(Vec2::Rotate({r, 0}, 360.f * i / kSides));
        break;
    }
    case ShapeType::Polygon: local = b.polygonPoints; break;
    }
    float angle = b.RotationZ();
    for (Vec2& p : local) p = Vec2::Rotate(p, angle) + b.position;
    Outline o;
    o.points = ConvexHull(std::move(local));
    if (o.points.size() < 3) return std::nullopt;
    o.minX = o.maxX = o.points[0].x;
    o.minY = o.maxY = o.points[0].y;
    for (Vec2 p : o.points) {
        o.minX = std::min(o.minX, p.x);
        o.maxX = std::max(o.maxX, p.x);
        o.minY = std::min(o.minY, p.y);
        o.maxY = std::max(o.maxY, p.y);
    }
    return o;
}

// Separating axes: the shapes overlap by more than `tolerance` along every
// edge normal of both.
bool Overlap(const Outline& a, const Outline& b, float tolerance) {
    // Tries the edge normals of `p` only, which is why it is called once in each order.
    auto separated = [tolerance](const Outline& p, const Outline& q) {
        for (size_t i = 0; i < p.points.size(); ++i) {
            Vec2 e = p.points[(i + 1) % p.points.size()] - p.points[i];
            // Unit length makes the projections world units, comparable with `tolerance`.
            Vec2 n = Vec2{e.y, -e.x}.Normalized();
            // A zero normal would project everything to 0, giving a width of 0 and wrongly
            // declaring the shapes separate.
            if (n == Vec2{}) continue;
            float pMin = INFINITY, pMax = -INFINITY, qMin = INFINITY, qMax = -INFINITY;
            for (Vec2 v : p.points) {
                float d = Vec2::Dot(v, n);
                pMin = std::min(pMin, d);
                pMax = std::max(pMax, d);
            }
            for (Vec2 v : q.points) {
                float d = Vec2::Dot(v, n);
                qMin = std::min(qMin, d);
                qMax = std::max(qMax, d);
            }
            // Width shared by the two projections, negative when there is a gap. Two unit boxes
            // 0.97 apart along x share 0.03, within a tolerance of 0.05, and count as apart; at
            // 0.9 they share 0.1 and overlap on this axis.
            if (std::min(pMax, qMax) - std::max(pMin, qMin) <= tolerance) return true;
        }
        return false;
    };
    return !separated(a, b) && !separated(b, a);
}

// Sweeps the outlines from left to right, so a block is compared only with those whose x range
// begins before its own ends. Up to 20 pairs are listed singly and the rest are summed up: 25
// pairs give 20 warnings and one saying 5 more.
void ReportOverlaps(Checker& c, const std::vector<BlockData>& blocks) {
    constexpr size_t kMaxReported = 20;
    std::vector<std::optional<Outline>> outlines;
    outlines.reserve(blocks.size());
    for (const BlockData& b : blocks) outlines.push_back(BlockOutline(b));
    std::vector<size_t> order;
    for (size_t i = 0; i < blocks.size(); ++i)
        if (outlines[i]) order.push_back(i);
    // Sorting by left edge is what allows the inner loop to stop early. `order` holds only indices
    // that have an outline, so the dereference is valid.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return outlines[a]->minX < outlines[b]->minX; });

    // Past the limit the count stops: the level is refused either way.
    std::vector<std::pair<size_t, size_t>> pairs;
    size_t count = 0;
    const float tol = L::overlapTolerance;
    for (size_t i = 0; i < order.size() && count <= L::maxOverlaps; ++i) {
        const Outline& a = *outlines[order[i]];
        for (size_t j = i + 1; j < order.size() && count <= L::maxOverlaps; ++j) {
            const Outline& b = *outlines[order[j]];
            // Every later outline starts at least as far right, so none of them can reach `a`
            // either.
            if (b.minX > a.maxX - tol) break;
            if (b.minY > a.maxY - tol || a.minY > b.maxY - tol) continue;
            if (!Overlap(a, b, tol)) continue;
            // Counting goes on after the list is full. The smaller index comes first, so a pair is
            // reported under the earlier block whichever way the sweep met it.
            if (++count <= kMaxReported) pairs.emplace_back(std::min(order[i], order[j]), std::max(order[i], order[j]));
        }
    }
    // Puts the pairs back from sweep order into record order.
    std::sort(pairs.begin(), pairs.end());
    auto list = c.Member("blockData");
    for (auto [a, b] : pairs) {
        // Ends with each iteration, so the summary after the loop is filed under "blockData"
        // itself.
        auto item = c.Item(a);
        c.Report(LevelFinding::Severity::Warning,
                 "overlaps blockData[" + std::to_string(b) + "] when the level starts");
    }
    if (count > L::maxOverlaps)
        c.Error("more than " + std::to_string(L::maxOverlaps) +
                " pairs of blocks overlap when the level starts; the physics cannot settle such a pile");
    else if (count > kMaxReported)
        c.Report(LevelFinding::Severity::Warning, "and " + std::to_string(count - kMaxReported) +
                                                      " more pairs of blocks overlap when the level starts");
}

} // namespace

// Findings come in the order the checks run: members, then the total of corners, then overlaps.
std::vector<LevelFinding> ValidateLevel(const GameLevelData& level, std::string_view file) {
    std::vector<LevelFinding> out;
    Checker c(file, out);
    CheckMembers(c, level);
    // The polygons of the lists that were walked, together.
    size_t corners = 0;
    // Lists over their count are left out, which bounds the work of summing.
    if (level.blockData.size() <= L::maxBlocks)
        for (const BlockData& b : level.blockData) corners += b.polygonPoints.size();
    if (level.noReviveZonesData.size() <= L::maxZones)
        for (const ReviveZoneData& z : level.noReviveZonesData) corners += z.positions.size();
    // Needed besides the limit for one polygon: 33 polygons of 256 corners are each allowed but
    // make 8448 together. All scopes have ended by now, so the finding has an empty path.
    if (corners > L::maxTotalCorners)
        c.Error("the polygons have " + std::to_string(corners) + " corners together, at most " +
                std::to_string(L::maxTotalCorners) + " allowed");
    // Overlaps are only looked for among blocks that are themselves sound.
    bool errors = std::any_of(out.begin(), out.end(), [](const LevelFinding& f) { return f.IsError(); });
    // An error anywhere in the level skips the search, not just one in a block. A NaN coordinate,
    // for example, would break the ordering that the sorts depend on.
    if (!errors) ReportOverlaps(c, level.blockData);
    return out;
}

// Warnings do not count against a level, but a text that failed to parse has no record and is
// never playable.
bool LevelCheck::Playable() const {
    return level && std::none_of(findings.begin(), findings.end(), [](const LevelFinding& f) { return f.IsError(); });
}

std::string LevelCheck::FirstError() const {
    for (const LevelFinding& f : findings)
        if (f.IsError()) return f.ToString();
    return {};
}

// `level` is set once parsing succeeds and stays set even if validation then finds errors, so
// callers must ask Playable() and not just test for a record. Exceptions derived from
// std::exception become a finding instead of reaching the caller.
LevelCheck CheckLevelText(std::string_view text, std::string_view file) {
    LevelCheck check;
    try {
        check.level = JsonFields::ParseRecord<GameLevelData>(text);
    } catch (const JsonFields::ReadError& e) {
        // This handler comes before the general one because a read error also knows the member
        // path where reading failed.
        check.findings.push_back({LevelFinding::Severity::Error, std::string(file), e.Path(), e.Detail()});
        return check;
    } catch (const std::exception& e) {
        check.findings.push_back({LevelFinding::Severity::Error, std::string(file), {}, JsonFields::CleanMessage(e.what())});
        return check;
    }
    check.findings = ValidateLevel(*check.level, file);
    return check;
}

} // namespace Lumora::Game
