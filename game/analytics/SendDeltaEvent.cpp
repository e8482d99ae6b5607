/*
 * Builds the payload of each analytics event and hands it to the current sink through
 * AnalyticsChannel. A mission event takes one MissionContext snapshot and passes it through the
 * small Add builders: MissionPayload holds what start and end events share, and MissionEnd adds
 * the play time and the jumps. Start and end are linked by the start time kept in the preferences,
 * which MissionStarted writes and MissionEnd reads back.
 */
#include "game/analytics/SendDeltaEvent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "game/analytics/AnalyticsSink.h"

namespace Lumora::Analytics {

using P = SendDeltaEvent::EventParams;
using N = SendDeltaEvent::EventNames;

namespace {

// Runs a builder; anything it throws goes to the error log and play goes on.
template <class F>
void Guarded(const char* what, F&& build) {
    // The context is fetched and the payload built inside this call, so a throw from contextSource
    // is caught too and that event is not sent.
    try {
        build();
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string(what) + ": " + e.what());
    } catch (...) {
        Engine::Log::Error(std::string(what) + ": unknown error");
    }
}

// A coordinate to the millimetre, without trailing zeros ("3.5", "-2", "0"):
// physics leaves noise like -5e-12 that would only get in a reader's way.
std::string Coordinate(float v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
    std::string s = buf;
    // The decimal point stops the stripping, so 10 goes "10.000", "10.", "10" and keeps its own
    // zero. Noise of -5e-12 goes "-0.000", "-0.", "-0", which the last line turns into "0".
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

} // namespace

// Each call runs the source again, so an event asks once and passes the result along; its values
// then all come from the same moment.
MissionContext SendDeltaEvent::Context() { return contextSource ? contextSource() : MissionContext{}; }

int SendDeltaEvent::LitPercent(const MissionContext& c) {
    // A level without blocks has no share to give (and must not divide by zero).
    if (c.blockCount <= 0) return 0;
    // 2 lit blocks of 3 give 200 / 3.0 = 66.67, sent as 66. Truncating keeps 199 of 200 at 99, so
    // 100 means no block is left unlit.
    return static_cast<int>(std::trunc(c.litBlockCount * 100 / static_cast<double>(c.blockCount)));
}

int SendDeltaEvent::LitPercent() { return LitPercent(Context()); }

void SendDeltaEvent::MissionStartTime(float seconds) {
    Engine::Prefs::SetFloat(kMissionStartTimeKey, seconds);
}

AnalyticsPayload& SendDeltaEvent::AddMissionInfo(AnalyticsPayload& p, const MissionContext& c) {
    // The index counts from 0, so the first level is sent as "1". The ID is text, and the name
    // repeats it.
    std::string id = std::to_string(c.currentLevelIndex + 1);
    p.Set(P::missionID, id);
    p.Set(P::missionName, id);
    p.Set(P::jumpButtonsShown, c.showControlsTutorial);
    p.Set(P::litPercent, LitPercent(c));
    p.Set(P::skinName, c.skinName);
    return p;
}

AnalyticsPayload& SendDeltaEvent::AddUserInfo(AnalyticsPayload& p, const MissionContext& c) {
    p.Set(P::userLevel, c.unlockedLevelIdx + 1);
    p.Set(P::userXP, c.totalStars);
    return p;
}

AnalyticsPayload& SendDeltaEvent::AddMissionBase(AnalyticsPayload& p, const MissionContext& c) {
    p.Set(P::isTutorial, false);
    // MissionPayload sets these three keys again through AddBoosterFlags, once the booster list is
    // at hand.
    p.Set(P::booster1Metal, "0");
    p.Set(P::booster2Shoes, "0");
    p.Set(P::booster3Aura, "0");
    AddMissionInfo(p, c);
    return AddUserInfo(p, c);
}

AnalyticsPayload& SendDeltaEvent::AddStartType(AnalyticsPayload& p, const MissionContext& c) {
    // A revive outranks a replay: a replayed level continued with a revive is sent as "revive".
    return p.Set(P::missionStartedType, c.hasUsedRevive ? "revive" : (c.isReplay ? "replay" : "new"));
}

AnalyticsPayload& SendDeltaEvent::AddStarsCollected(AnalyticsPayload& p, const MissionContext& c) {
    p.Set(P::starsCollected, c.starsCollectedInLevel);
    return AddMissionInfo(p, c);
}

AnalyticsPayload& SendDeltaEvent::AddBoosterFlags(AnalyticsPayload& p,
                                                  const std::optional<std::vector<BoosterType>>& list) {
    auto flag = [&](BoosterType b) {
        // A missing list fails the first test and is not dereferenced, so it sends "0" just as an
        // empty list does.
        return list && std::find(list->begin(), list->end(), b) != list->end() ? "1" : "0";
    };
    p.Set(P::booster1Metal, flag(BoosterType::MetalBoots));
    p.Set(P::booster2Shoes, flag(BoosterType::SpringShoes));
    p.Set(P::booster3Aura, flag(BoosterType::MagicHat));
    return p;
}

AnalyticsPayload SendDeltaEvent::MissionPayload(const MissionContext& c,
                                                const std::optional<std::vector<BoosterType>>& boosters) {
    AnalyticsPayload p;
    AddMissionBase(p, c);
    AddStartType(p, c);
    AddStarsCollected(p, c);
    AddBoosterFlags(p, boosters);
    return p;
}

AnalyticsPayload SendDeltaEvent::MissionEnd(const MissionContext& c) {
    AnalyticsPayload p = MissionPayload(c, c.activeBoosters);
    // Seconds since the attempt's stored start; a start from an earlier run
    // (the engine clock began again) gives no time rather than a wrong one.
    if (Engine::Prefs::HasKey(kMissionStartTimeKey)) {
        // A start at 12.4 and an end at 75.0 give 62.6, sent as 63 whole seconds. With no stored
        // start, or a negative difference, the entry is left out rather than sent as 0.
        double played = c.engineTime - Engine::Prefs::GetFloat(kMissionStartTimeKey);
        if (played >= 0) p.Set(P::missionPlayTime, static_cast<int>(std::lround(played)));
    }
    p.Set(P::jumpCount, c.jumpCount);
    return p;
}

void SendDeltaEvent::MissionStarted() {
    Guarded("MissionStarted", [] {
        MissionContext c = Context();
        // A revive keeps the earlier start, so the play time at the end counts from the first try
        // of the attempt. The start is stored before the payload is built, so it stays in place
        // even if building throws.
        if (!c.hasUsedRevive) MissionStartTime(static_cast<float>(c.engineTime));
        // The start reports the boosters chosen for the attempt, while MissionEnd reports the ones
        // the ball has active, so the flags of the two events can differ.
        AnalyticsChannel::Deliver(N::missionStarted, MissionPayload(c, c.chosenBoosters));
    });
}

void SendDeltaEvent::MissionCompleted() {
    Guarded("MissionCompleted", [] { AnalyticsChannel::Deliver(N::missionCompleted, MissionEnd(Context())); });
}

void SendDeltaEvent::EndOfContent() {
    Guarded("EndOfContent", [] {
        MissionContext c = Context();
        AnalyticsPayload p;
        p.Set(P::endOfContent, "1");
        p.Set(P::missionID, std::to_string(c.currentLevelIndex + 1));
        AnalyticsChannel::Deliver(N::endOfContent, p);
    });
}

void SendDeltaEvent::MissionFailed(std::string_view failType, Engine::Vec2 lastBlockBeforeFall) {
    Guarded("MissionFailed", [&] {
        AnalyticsPayload p = MissionEnd(Context());
        p.Set(N::failType, std::string(failType));
        // One text entry holds both coordinates: (3.5, -2) is sent as "3.5,-2".
        p.Set(P::lastBlockBeforeFail, Coordinate(lastBlockBeforeFall.x) + "," + Coordinate(lastBlockBeforeFall.y));
        AnalyticsChannel::Deliver(N::missionFailed, p);
    });
}

void SendDeltaEvent::MissionAbandoned() {
    Guarded("MissionAbandoned", [] { AnalyticsChannel::Deliver(N::missionAbandoned, MissionEnd(Context())); });
}

void SendDeltaEvent::uiInteraction(std::string_view uiAction, std::string_view uiType, std::string_view uiLocation,
                                   std::string_view uiName, int notification) {
    AnalyticsPayload p;
    AddUserInfo(p, Context());
    p.Set(P::UIAction, std::string(uiAction));
    p.Set(P::UIType, std::string(uiType));
    p.Set(P::UILocation, std::string(uiLocation));
    p.Set(P::UIName, std::string(uiName));
    if (notification >= 0) p.Set(P::notification, notification);
    AnalyticsChannel::Deliver(N::uiInteraction, p);
}

void SendDeltaEvent::UnlockConditionUpdated(std::string_view skinId) {
    AnalyticsPayload p;
    p.Set(P::rewardUnlocked, std::string(skinId));
    AnalyticsChannel::Deliver(kRewardUnlockedEvent, p);
}

} // namespace Lumora::Analytics
