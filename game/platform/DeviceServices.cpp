/*
 * Times the one-off shop prompt and fits interface rectangles to the banner strip and the screen's
 * safe area. The prompt's state lives in two Prefs entries: creation stores the first start's
 * time, IsConditionMet() compares it with the present, and SetStoreShown() ends the matter for
 * good. The layout part turns pixel sizes from Input into anchor fractions of the screen, then
 * squeezes the listed elements.
 */
#include "game/platform/DeviceServices.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/io/Prefs.h"

namespace Lumora::Platform {

using namespace Engine;

namespace {
constexpr long long kTicksPerSecond = 10000000;
// Seconds from 1 January of year 1 to 1 January 1970.
constexpr long long kEpochSeconds = 62135596800LL;
constexpr long long kTickMask = (1LL << 62) - 1;
constexpr long long kLocalKind = 2LL << 62;

// mktime() reads the UTC fields as local standard time, so the difference is the zone's offset
// without summer time, which is added apart. At UTC+1 in summer: 3600 + 3600 = 7200.
long long UtcOffsetSeconds(std::time_t t) {
    std::tm local{}, utc{};
    localtime_r(&t, &local);
    gmtime_r(&t, &utc);
    return static_cast<long long>(std::difftime(std::mktime(&local), std::mktime(&utc))) +
           (local.tm_isdst > 0 ? 3600 : 0);
}
} // namespace

bool StoreEnforceService::OnCreate() {
    // When the base class refuses creation, no start time is written.
    if (!SingletonCreate<StoreEnforceService>::OnCreate()) return false;
    AnnounceFirstStart();
    return true;
}

long long StoreEnforceService::TicksOf(long long unixSeconds, long long utcOffsetSeconds) {
    // The kind occupies the sign bit, so the stored decimal number is negative. Strip it with
    // kTickMask before doing arithmetic on ticks.
    return ((unixSeconds + utcOffsetSeconds + kEpochSeconds) * kTicksPerSecond) | kLocalKind;
}

long long StoreEnforceService::NowTicks() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    return TicksOf(static_cast<long long>(t), UtcOffsetSeconds(t));
}

void StoreEnforceService::AnnounceFirstStart() {
    if (Prefs::GetInt(isStoreShown, 0) == 1 || !Prefs::GetString(firstStartTime, "").empty()) return;
    Prefs::SetString(firstStartTime, std::to_string(NowTicks()));
}

bool StoreEnforceService::ElapsedEnough(long long startTicks, long long nowTicks, float minutesNeeded) {
    // Whole seconds between the two times; a clock set back gives a negative value and counts as
    // not yet. For 93784 s the split is 1 day, 2 hours and 3 minutes, so 1563 minutes are
    // compared.
    long long elapsed = ((nowTicks & kTickMask) - (startTicks & kTickMask)) / kTicksPerSecond;
    if (elapsed < 0) return false;
    long long days = elapsed / 86400, hours = elapsed % 86400 / 3600, minutes = elapsed % 3600 / 60;
    return minutesNeeded <= static_cast<float>(minutes + 60 * hours + 1440 * days);
}

bool StoreEnforceService::IsConditionMet() const {
    if (Prefs::GetInt(isStoreShown, 0) != 0) return false;
    std::string stored = Prefs::GetString(firstStartTime, "");
    char* end = nullptr;
    long long start = std::strtoll(stored.c_str(), &end, 10);
    // An unreadable time counts as not yet: the shop is not forced on a guess.
    if (stored.empty() || *end != '\0') return false;
    return ElapsedEnough(start, NowTicks(), elapsedTimeNeeded);
}

void StoreEnforceService::SetStoreShown() { Prefs::SetInt(isStoreShown, 1); }

void AdController::SetBannerAdArea(RectTransform& rect) {
    Vec2 screen = Input::ScreenSize();
    int h = static_cast<int>(screen.y);
    // Integer division: a height of 1920 reserves 174 pixels, an anchor of about 0.091. A hidden
    // banner gives 0.
    int banner = isBannerVisible ? h / 11 : 0;
    rect.anchorMin.y = h > 0 ? static_cast<float>(banner) / static_cast<float>(h) : 0.f;
}

void SqueezeForIphoneX::Squeeze() {
    Vec2 s = gameObject().LocalScale();
    // Multiplies the scale the object has now, so calls compound: 0.9 applied twice gives 0.81.
    gameObject().SetLocalScale({s.x * scaleValue.x, s.y * scaleValue.y});
}

bool IphoneXSupport::IsTablet() {
    Vec2 s = Input::ScreenSize();
    return s.y > 0 && s.x / s.y >= 0.75f;
}

void IphoneXSupport::OnEnable() {
    if (autoRun) ApplySafeArea();
}

void IphoneXSupport::ApplySafeArea() {
    // Forcing wins when both debug switches are on.
    if (debugPreventApply && !debugForceApply) return;
    Vec2 screen = Input::ScreenSize();
    Rect safe = Input::SafeArea();
    // A safe area starting 100 pixels up a 2000-pixel screen gives 0.05. A screen size of zero
    // falls back to the full range 0 to 1 instead of dividing.
    Vec2 amin{screen.x > 0 ? safe.min.x / screen.x : 0, screen.y > 0 ? safe.min.y / screen.y : 0};
    Vec2 amax{screen.x > 0 ? safe.max.x / screen.x : 1, screen.y > 0 ? safe.max.y / screen.y : 1};
    if (amin.x <= 0) amin.x = 0;
    if (amin.y <= 0) amin.y = 0;
    if (amax.x >= 1) amax.x = 1;
    if (amax.y >= 1) amax.y = 1;
    // Replaces only the vertical anchors; the horizontal ones stay as computed.
    if (debugForceApply) {
        amax.y = 0.945813f;
        amin.y = 0.0418719f;
    }
    for (auto& h : hudParents)
        if (auto* rt = h.Get()) {
            rt->anchorMin = amin;
            rt->anchorMax = amax;
        }
    if (!(amax == defaultMax) || !(amin == defaultMin))
        for (auto& s : squeezeItems)
            if (auto* item = s.Get()) item->Squeeze();
    char line[96];
    std::snprintf(line, sizeof line, "Set safe area anchorMin: x=%.2f y=%.2f", amin.x, amin.y);
    Log::Info(line);
    std::snprintf(line, sizeof line, "Set safe area anchorMax: x=%.2f y=%.2f", amax.x, amax.y);
    Log::Info(line);
}

} // namespace Lumora::Platform
