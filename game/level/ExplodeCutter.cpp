// Cutting an exploding box into its pieces and building the part blocks.
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "game/level/BlockController.h"
#include "game/level/BlockParts.h"
#include "game/level/PrefabAssets.h"

namespace Lumora {

using namespace Engine;

namespace {

// The clockwise corner walk of a piece ends within four steps; more means the
// sides never met.
constexpr int kMaxCornerSteps = 7;

// A part's outline without the repeated corners of the piece (a crack ending
// in a corner repeats it), so the collider gets no edges of length zero.
std::vector<Vec2> Outline(const std::vector<Vec3>& piece, Vec2 centre) {
    std::vector<Vec2> out;
    for (const Vec3& p : piece) {
        Vec2 q = p.xy() - centre;
        // Each point is compared with the last one kept, so a run of repeats shrinks to its first.
        // The loop below does the same across the seam between last and first.
        if (out.empty() || Vec2::Distance(out.back(), q) > 1e-5f) out.push_back(q);
    }
    while (out.size() > 1 && Vec2::Distance(out.front(), out.back()) <= 1e-5f) out.pop_back();
    return out;
}

} // namespace

// Walks round the piece between two cracks: in along edge2, out along edge1, then over the box
// corners from edge1's side to edge2's. From side 0 to side 2 it adds corners 0 and 1, six points
// in all; with equal sides it adds none and leaves four.
void ExplodePartsController::AddEdges(std::vector<Vec3>& pl, const Edge& edge1, const Edge& edge2) {
    pl.emplace_back(edge2.end, 0.f);
    pl.emplace_back(edge2.start, 0.f);
    pl.emplace_back(edge1.start, 0.f);
    pl.emplace_back(edge1.end, 0.f);
    int steps = 0;
    // Sides count 0 to 3 and wrap, so going from 3 to 1 adds corners 3 and 0.
    for (int c = edge1.side; c != edge2.side; c = (c + 1) % 4) {
        if (++steps > kMaxCornerSteps) {
            Log::Error("!!");
            break;
        }
        pl.emplace_back(GetCornerPoint(c), 0.f);
    }
}

void ExplodePartsController::AddEdge(const Edge& edge1, const Edge& edge2) {
    std::vector<Vec3> pl;
    AddEdges(pl, edge1, edge2);
    allPolys.push_back(std::move(pl));
}

// Pairs each crack with the next and the last with the first. Four cracks give four outer pieces
// and a centre, five in all; two give two pieces; fewer give none.
void ExplodePartsController::GetPoints() {
    allPolys.clear();
    std::vector<Edge> edges = GetEdges();
    for (size_t i = 0; i + 1 < edges.size(); ++i) AddEdge(edges[i], edges[i + 1]);
    if (edges.size() >= 2) AddEdge(edges.back(), edges.front());
    // Two starts span only a line, so a centre piece needs three.
    if (edges.size() >= 3) {
        std::vector<Vec3> centre;
        for (const Edge& e : edges) centre.emplace_back(e.start, 0.f);
        allPolys.push_back(std::move(centre));
    }
}

void ExplodePartsController::SetSize(Vec2 v, int colorIdx) {
    std::erase_if(points, [](auto& h) { return !h; });
    size = v;
    GetPoints();

    // Dead handles would count as parts here and be followed by the Load below.
    std::erase_if(parts, [](auto& h) { return !h; });
    while (parts.size() > allPolys.size()) {
        if (Game::BlockController* b = parts.back().Get()) Destroy(&b->gameObject());
        parts.pop_back();
    }
    GameObject* pivot = partsPivot.Get();
    const std::string path = allPolys.size() > parts.size() ? Data::PrefabAssets::GetBlock(Game::ShapeType::Box) : "";
    while (parts.size() < allPolys.size() && pivot && !path.empty()) {
        auto* part = Templates::Instantiate<Game::BlockController>(path, {}, 0, pivot);
        if (!part) break;
        parts.emplace_back(part);
    }

    const std::string base = gameObject().Parent() ? gameObject().Parent()->name : gameObject().name;
    for (size_t j = 0; j < parts.size() && j < allPolys.size(); ++j) {
        // The part sits at the mean of its corners and its outline is measured from there, so it
        // lands where it was cut: corners (0,0), (2,0), (2,2), (0,2) give (1,1), and the first
        // becomes (-1,-1).
        Vec2 c{};
        for (const Vec3& p : allPolys[j]) c += p.xy();
        if (!allPolys[j].empty()) c = c / static_cast<float>(allPolys[j].size());
        Game::BlockData record;
        record.name = base + "_part" + std::to_string(j);
        record.position = c;
        record.rotation = Quat{};
        record.shape = Game::ShapeType::Polygon;
        record.colorIdx = colorIdx;
        record.polygonPoints = Outline(allPolys[j], c);
        parts[j]->Load(record);
    }
}

} // namespace Lumora
