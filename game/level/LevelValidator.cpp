#include "game/level/LevelValidator.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Lumora::Game {

using Engine::Quat;
using Engine::Vec2;
using Engine::Vec3;
using L = LevelLimits;

std::string LevelFinding::ToString() const {
    std::string s = file;
    if (!path.empty()) s += (s.empty() ? "" : ": ") + path;
    return s + (s.empty() ? "" : ": ") + message;
}

namespace {

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Walks a record keeping the member path of where it is.
class Checker {
public:
    Checker(std::string_view file, std::vector<LevelFinding>& out) : _file(file), _out(out) {}

    // The path grows for the life of the returned scope.
    class [[nodiscard]] Scope {
    public:
        Scope(std::string& path, std::string_view add) : _path(path), _length(path.size()) {
            if (!path.empty() && add.front() != '[') path += '.';
            path += add;
        }
        ~Scope() { _path.resize(_length); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::string& _path;
        size_t _length;
    };
    Scope Member(std::string_view name) { return Scope(_path, name); }
    Scope Item(size_t i) { return Scope(_path, "[" + std::to_string(i) + "]"); }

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
    void Coordinate(std::string_view name, float v) { Number(name, v, -L::maxCoordinate, L::maxCoordinate); }
    void Point(std::string_view name, Vec2 v) {
        auto at = Member(name);
        Coordinate("x", v.x);
        Coordinate("y", v.y);
    }
    void Point(std::string_view name, Vec3 v) {
        auto at = Member(name);
        Coordinate("x", v.x);
        Coordinate("y", v.y);
        Coordinate("z", v.z);
    }
    void Rotation(std::string_view name, const Quat& q) {
        auto at = Member(name);
        for (auto [c, v] : {std::pair{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}})
            Number(c, v, -L::maxQuaternion, L::maxQuaternion);
    }
    // A list of at most `max` corner points, each a coordinate; returns its length.
    size_t Points(std::string_view name, const std::vector<Vec2>& points, size_t max) {
        auto at = Member(name);
        if (points.size() > max) {
            Error(std::to_string(points.size()) + " points, at most " + std::to_string(max) + " allowed");
            return points.size();
        }
        for (size_t i = 0; i < points.size(); ++i) {
            auto item = Item(i);
            Coordinate("x", points[i].x);
            Coordinate("y", points[i].y);
        }
        return points.size();
    }
    template <class E>
    void Enum(std::string_view name, E e, int count) {
        int v = static_cast<int>(e);
        if (v >= 0 && v < count) return;
        auto at = Member(name);
        Error("unknown value " + std::to_string(v) + " (0 to " + std::to_string(count - 1) + ")");
    }
    void Text(std::string_view name, std::string_view text) {
        if (text.size() <= L::maxTextLength) return;
        auto at = Member(name);
        Error("text of " + std::to_string(text.size()) + " bytes, at most " + std::to_string(L::maxTextLength));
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

void CheckSpikes(Checker& c, std::string_view name, const SpikeSetup& s) {
    auto at = c.Member(name);
    // Out-of-range fractions are clamped when the block is built; only absurd
    // ones are refused.
    c.Coordinate("maxRange", s.maxRange);
    c.Coordinate("minRange", s.minRange);
}

// A size the block gives itself (at or above the template threshold) must not
// be negative nor too thin to simulate.
void CheckGivenSize(Checker& c, std::string_view name, float v) {
    if (std::isfinite(v) && v >= 0 && v < L::minSize) {
        auto at = c.Member(name);
        c.Error(Num(v) + " is too small (at least " + Num(L::minSize) + ")");
        return;
    }
    c.Number(name, v, 0, L::maxSize);
}

size_t CheckBlock(Checker& c, const BlockData& b) {
    size_t corners = 0;
    if (b.name) c.Text("name", *b.name);
    c.Point("position", b.position);
    c.Rotation("rotation", b.rotation);
    c.Enum("shape", b.shape, 3);
    // Below these thresholds the template's own size stays (see the record).
    c.Number("circleRadius", b.circleRadius, -L::maxSize, L::maxSize);
    if (b.boxSize.SqrLength() >= 0.1f || !std::isfinite(b.boxSize.SqrLength())) {
        auto at = c.Member("boxSize");
        CheckGivenSize(c, "x", b.boxSize.x);
        CheckGivenSize(c, "y", b.boxSize.y);
    }
    corners += c.Points("polygonPoints", b.polygonPoints, L::maxCorners);
    c.Number("effectorRadius", b.effectorRadius, 0, L::maxSize);
    c.Number("effectorPower", b.effectorPower, -L::maxFieldPower, L::maxFieldPower);
    {
        auto at = c.Member("direction");
        c.Number("x", b.direction.x, -L::maxSpeed, L::maxSpeed);
        c.Number("y", b.direction.y, -L::maxSpeed, L::maxSpeed);
    }
    c.Number("rotateSpeed", b.rotateSpeed, -L::maxTurnSpeed, L::maxTurnSpeed);
    c.Number("pivotRotateSpeed", b.pivotRotateSpeed, -L::maxTurnSpeed, L::maxTurnSpeed);
    c.Point("pivotPos", b.pivotPos);
    CheckSpikes(c, "topSpikes", b.topSpikes);
    CheckSpikes(c, "botSpikes", b.botSpikes);
    CheckSpikes(c, "leftSpikes", b.leftSpikes);
    CheckSpikes(c, "rightSpikes", b.rightSpikes);
    c.Points("explodePoints", b.explodePoints, L::maxBurstPoints);
    c.Text("tutorialText", b.tutorialText);
    c.Number("tutorialFontSize", b.tutorialFontSize, -L::maxSize, L::maxSize);
    c.Point("tutorialTextOffset", b.tutorialTextOffset);
    c.Point("tutorialTextPivot", b.tutorialTextPivot);
    c.Enum("tutorialImage", b.tutorialImage, 4);
    c.Enum("tutorialEffect", b.tutorialEffect, 2);
    for (const BlockKind* kind : BlockKinds())
        kind->VisitBounds(b.kinds, [&](const char* name, double v, double lo, double hi) { c.Number(name, v, lo, hi); });
    return corners;
}

void CheckWall(Checker& c, const WallData& w) {
    if (w.name) c.Text("name", *w.name);
    c.Point("position", w.position);
    c.Rotation("rotation", w.rotation);
    auto at = c.Member("size");
    // A zero size is a wall without a body; anything between is too thin.
    for (auto [name, v] : {std::pair{"x", w.size.x}, {"y", w.size.y}})
        if (v != 0) CheckGivenSize(c, name, v);
}

size_t CheckZone(Checker& c, const ReviveZoneData& z) {
    if (z.name) c.Text("name", *z.name);
    size_t corners = c.Points("positions", z.positions, L::maxCorners);
    c.Enum("mode", z.mode, 2);
    c.Point("safeSpotPosition", z.safeSpotPosition);
    return corners;
}

void CheckBlackHole(Checker& c, const BlackHoleData& h) {
    if (h.name) c.Text("name", *h.name);
    c.Point("position", h.position);
    CheckGivenSize(c, "radius", h.radius);
    c.Point("pivotPos", h.pivotPos);
    c.Number("pivotRotateSpeed", h.pivotRotateSpeed, -L::maxTurnSpeed, L::maxTurnSpeed);
}

// ---- blocks that overlap at the start ----

// A block's outline in the level's plane, convex (a polygon block by its hull,
// which can only report more overlap than there is: it is a warning).
struct Outline {
    std::vector<Vec2> points;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
};

// Sizes the block template keeps when a record gives none.
constexpr Vec2 kTemplateBoxSize{1, 1};
constexpr float kTemplateRadius = 0.5f;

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
    for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && turn(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    h.resize(k > 0 ? k - 1 : 0);
    return h;
}

std::optional<Outline> BlockOutline(const BlockData& b) {
    std::vector<Vec2> local;
    switch (b.shape) {
    case ShapeType::Box: {
        Vec2 s = b.boxSize.SqrLength() >= 0.1f ? b.boxSize : kTemplateBoxSize;
        Vec2 h = s * 0.5f;
        local = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
        break;
    }
    case ShapeType::Circle: {
        float r = b.circleRadius >= 0.1f ? b.circleRadius : kTemplateRadius;
        constexpr int kSides = 16;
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
    auto separated = [tolerance](const Outline& p, const Outline& q) {
        for (size_t i = 0; i < p.points.size(); ++i) {
            Vec2 e = p.points[(i + 1) % p.points.size()] - p.points[i];
            Vec2 n = Vec2{e.y, -e.x}.Normalized();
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
            if (std::min(pMax, qMax) - std::max(pMin, qMin) <= tolerance) return true;
        }
        return false;
    };
    return !separated(a, b) && !separated(b, a);
}

void ReportOverlaps(Checker& c, const std::vector<BlockData>& blocks) {
    constexpr size_t kMaxReported = 20;
    std::vector<std::optional<Outline>> outlines;
    outlines.reserve(blocks.size());
    for (const BlockData& b : blocks) outlines.push_back(BlockOutline(b));
    std::vector<size_t> order;
    for (size_t i = 0; i < blocks.size(); ++i)
        if (outlines[i]) order.push_back(i);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return outlines[a]->minX < outlines[b]->minX; });

    // Past the limit the count stops: the level is refused either way.
    std::vector<std::pair<size_t, size_t>> pairs;
    size_t count = 0;
    const float tol = L::overlapTolerance;
    for (size_t i = 0; i < order.size() && count <= L::maxOverlaps; ++i) {
        const Outline& a = *outlines[order[i]];
        for (size_t j = i + 1; j < order.size() && count <= L::maxOverlaps; ++j) {
            const Outline& b = *outlines[order[j]];
            if (b.minX > a.maxX - tol) break;
            if (b.minY > a.maxY - tol || a.minY > b.maxY - tol) continue;
            if (!Overlap(a, b, tol)) continue;
            if (++count <= kMaxReported) pairs.emplace_back(std::min(order[i], order[j]), std::max(order[i], order[j]));
        }
    }
    std::sort(pairs.begin(), pairs.end());
    auto list = c.Member("blockData");
    for (auto [a, b] : pairs) {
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

std::vector<LevelFinding> ValidateLevel(const GameLevelData& level, std::string_view file) {
    std::vector<LevelFinding> out;
    Checker c(file, out);
    c.Text("uid", level.uid);
    c.Point("player", level.player);
    size_t corners = 0;
    bool blocksCounted = c.Count("blockData", level.blockData, L::maxBlocks);
    if (blocksCounted) {
        auto list = c.Member("blockData");
        for (size_t i = 0; i < level.blockData.size(); ++i) {
            auto item = c.Item(i);
            corners += CheckBlock(c, level.blockData[i]);
        }
    }
    if (c.Count("wallData", level.wallData, L::maxWalls)) {
        auto list = c.Member("wallData");
        for (size_t i = 0; i < level.wallData.size(); ++i) {
            auto item = c.Item(i);
            CheckWall(c, level.wallData[i]);
        }
    }
    if (c.Count("starData", level.starData, L::maxStars)) c.Points("starData", level.starData, L::maxStars);
    if (c.Count("noReviveZonesData", level.noReviveZonesData, L::maxZones)) {
        auto list = c.Member("noReviveZonesData");
        for (size_t i = 0; i < level.noReviveZonesData.size(); ++i) {
            auto item = c.Item(i);
            corners += CheckZone(c, level.noReviveZonesData[i]);
        }
    }
    if (c.Count("blackHoleData", level.blackHoleData, L::maxBlackHoles)) {
        auto list = c.Member("blackHoleData");
        for (size_t i = 0; i < level.blackHoleData.size(); ++i) {
            auto item = c.Item(i);
            CheckBlackHole(c, level.blackHoleData[i]);
        }
    }
    if (corners > L::maxTotalCorners)
        c.Error("the polygons have " + std::to_string(corners) + " corners together, at most " +
                std::to_string(L::maxTotalCorners) + " allowed");
    // Overlaps are only looked for among blocks that are themselves sound.
    bool errors = std::any_of(out.begin(), out.end(), [](const LevelFinding& f) { return f.IsError(); });
    if (blocksCounted && !errors) ReportOverlaps(c, level.blockData);
    return out;
}

bool LevelCheck::Playable() const {
    return level && std::none_of(findings.begin(), findings.end(), [](const LevelFinding& f) { return f.IsError(); });
}

std::string LevelCheck::FirstError() const {
    for (const LevelFinding& f : findings)
        if (f.IsError()) return f.ToString();
    return {};
}

LevelCheck CheckLevelText(std::string_view text, std::string_view file) {
    LevelCheck check;
    try {
        check.level = JsonFields::ParseRecord<GameLevelData>(text);
    } catch (const JsonFields::ReadError& e) {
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
