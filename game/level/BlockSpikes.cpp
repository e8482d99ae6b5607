// The block's spike colliders: one hidden strip per spiked box side, one per
// spiked polygon edge, and one curved band for a spiked circle. The outline
// band draws the spikes; these strips are what kills the ball, and they cover
// exactly the drawn spiked stretches, at the tips of the drawn spikes.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "game/level/BlockController.h"
#include "game/level/PrefabAssets.h"
#include "game/shared/GameSettings.h"

namespace Lumora::Game {

using namespace Engine;
using Data::GameSettings;
using Data::PrefabAssets;

namespace {

// The spike template lies across its own x axis: a box-side strip keeps the
// template's quarter turn so that it runs along its side.
constexpr float kSideStripTurn = 90.f;

SpikeController* MakeStrip(GameObject& block) {
    PrefabAssets* pa = PrefabAssets::Instance();
    if (!pa || pa->spikes.empty()) return nullptr;
    return Templates::Instantiate<SpikeController>(pa->spikes, {}, 0, &block);
}

float OutsideOffset() {
    const auto& b = GameSettings::Block();
    return b.spikeThickness * 0.5f - b.spikeColliderThickness * 0.5f;
}

} // namespace

bool BlockController::ValidateSpikeRanges(Game::SpikeSetup& s) {
    const Game::SpikeSetup before = s;
    s.maxRange = std::clamp(s.maxRange, 0.f, 1.f);
    s.minRange = std::clamp(s.minRange, 0.f, 1.f);
    // NaN survives clamp; a fraction that is not a number is no spike at all.
    if (std::isnan(s.minRange)) s.minRange = 0;
    if (std::isnan(s.maxRange)) s.maxRange = s.minRange;
    if (s.minRange > s.maxRange) s.maxRange = s.minRange;
    return s.minRange != before.minRange || s.maxRange != before.maxRange;
}

void BlockController::ClearSpikes(SpikeSetup& s) {
    if (SpikeController* strip = s.spikes.Get()) Destroy(&strip->gameObject());
    s.spikes.Reset();
    ValidateSpikeRanges(s);
}

void BlockController::ValidateSpikes() {
    SpikeSetup* sides[] = {&topSpikes, &botSpikes, &leftSpikes, &rightSpikes};
    if (shape != ShapeType::Box) {
        for (SpikeSetup* s : sides) ClearSpikes(*s);
    } else {
        const float o = OutsideOffset();
        const float w = boxSize.x, h = boxSize.y;
        ValidateSpikes(topSpikes, false, {0, o + h * 0.5f}, "SpikesTop");
        ValidateSpikes(botSpikes, false, {0, -(o + h * 0.5f)}, "SpikesBot");
        ValidateSpikes(leftSpikes, true, {-(o + w * 0.5f), 0}, "SpikesLeft");
        ValidateSpikes(rightSpikes, true, {o + w * 0.5f, 0}, "SpikesRight");
    }
    ValidatePolySpikes();
    ValidateRoundSpikes();
}

void BlockController::ValidateSpikes(SpikeSetup& s, bool vertical, Vec2 pos, const std::string& goName) {
    if (!s.useSpikes) {
        ClearSpikes(s);
        return;
    }
    if (!s.spikes) s.spikes = MakeStrip(gameObject());
    ValidateSpikeRanges(s);
    SpikeController* strip = s.spikes.Get();
    if (!strip) return;
    const auto& b = GameSettings::Block();
    const float side = vertical ? boxSize.y : boxSize.x;
    const float l = std::max(side - 2 * b.polySpikesGraceArea, 0.f);
    const float length = l * (s.maxRange - s.minRange);
    const float shift = l * s.minRange * 0.5f - l * (1 - s.maxRange) * 0.5f;
    strip->Setup(vertical ? Vec2{length, b.spikeColliderThickness} : Vec2{b.spikeColliderThickness, length});
    GameObject& go = strip->gameObject();
    go.SetLocalPosition(pos + (vertical ? Vec2{0, shift} : Vec2{shift, 0}));
    go.SetLocalRotation(kSideStripTurn);
    go.SetLocalZ(0);
    go.name = goName;
}

std::vector<Vec3> BlockController::AddSpikePoses(Vec2 a, Vec2 b) {
    const float length = Vec2::Distance(a, b);
    const float g = GameSettings::Block().polySpikesGraceArea / length;
    // An edge no longer than its two grace margins has no spiked stretch; its
    // ends would cross and turn the strip into the block.
    if (!(g < 0.5f)) return {};
    return {Vec3(Vec2::Lerp(a, b, g), 0), Vec3(Vec2::Lerp(a, b, 1 - g), 0)};
}

void BlockController::SetupPolySpikes(int i, Vec3 a, Vec3 b, SpikeController& spike) {
    (void)i;
    const auto& s = GameSettings::Block();
    const Vec2 d = a.xy() - b.xy();
    const float l = d.Length();
    const Vec2 n = d / l;
    const Vec2 m{-n.y, n.x};
    spike.Setup({l, s.spikeColliderThickness});
    GameObject& go = spike.gameObject();
    go.SetLocalPosition((a.xy() + b.xy()) * 0.5f - m * OutsideOffset());
    go.SetLocalRotation(std::atan2(n.y, n.x) * 57.29578f);
    go.SetLocalZ(0);
    go.name = "SpikesPoly";
}

void BlockController::ValidatePolySpikes() {
    // The box-side strips are SpikeControllers too; only the others are edges.
    auto isSideStrip = [this](SpikeController* c) {
        for (const SpikeSetup* s : {&topSpikes, &botSpikes, &leftSpikes, &rightSpikes})
            if (s->spikes.Get() == c) return true;
        return false;
    };
    polySpikes.clear();
    for (SpikeController* c : gameObject().GetComponentsInChildren<SpikeController>(true))
        if (!isSideStrip(c) && c->gameObject().IsAlive()) polySpikes.emplace_back(c);

    std::vector<Vec3> positions;
    std::vector<PolyCorner> corners;
    if (shape == ShapeType::Polygon)
        if (ShapeMesh* m = shapeMesh.Get()) corners = m->Corners();
    if (!corners.empty()) {
        auto add = [&](const PolyCorner& p, const PolyCorner& q) {
            if (!p.addSpikes || !q.addSpikes) return;
            for (const Vec3& v : AddSpikePoses(p.point, q.point)) positions.push_back(v);
        };
        for (size_t i = 0; i + 1 < corners.size(); ++i) add(corners[i], corners[i + 1]);
        add(corners.back(), corners.front());
    }
    const size_t wanted = positions.size() / 2;
    while (polySpikes.size() < wanted) {
        SpikeController* made = MakeStrip(gameObject());
        if (!made) break;
        polySpikes.emplace_back(made);
    }
    while (polySpikes.size() > wanted) {
        if (SpikeController* c = polySpikes.back().Get()) Destroy(&c->gameObject());
        polySpikes.pop_back();
    }
    for (size_t j = 0; j < polySpikes.size(); ++j)
        SetupPolySpikes(static_cast<int>(j), positions[2 * j], positions[2 * j + 1], *polySpikes[j]);
}

void BlockController::ValidateRoundSpikes() {
    if (shape == ShapeType::Circle && topSpikes.useSpikes) {
        if (!spikesRound) spikesRound = GetComponentInChildren<SpikeRoundController>(true);
        if (!spikesRound) {
            PrefabAssets* pa = PrefabAssets::Instance();
            if (pa && !pa->spikesRound.empty())
                spikesRound = Templates::Instantiate<SpikeRoundController>(pa->spikesRound, {}, 0, &gameObject());
        }
        if (SpikeRoundController* r = spikesRound.Get()) {
            ValidateSpikeRanges(topSpikes);
            GameObject& go = r->gameObject();
            go.SetLocalPosition({});
            go.SetLocalRotation(0.f);
            go.name = "SpikesRound";
            r->SetMesh(circleRadius, topSpikes);
        }
    } else if (SpikeRoundController* r = spikesRound.Get()) {
        Destroy(&r->gameObject());
        spikesRound.Reset();
    }
}

} // namespace Lumora::Game
