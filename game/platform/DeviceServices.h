#pragma once
// Small services between the game and the device or store: the one-time
// booster-shop prompt timer, the reserved banner strip and the safe-area fitting
// of the interface.
#include <string>
#include <vector>

#include "engine/ui/UI.h"
#include "game/shared/Singletons.h"
#include "game/shared/ProcessState.h"

namespace Lumora::Platform {

// Forces the booster shop open once, a while after the first start.
class StoreEnforceService : public Singletons::SingletonCreate<StoreEnforceService> {
public:
    float elapsedTimeNeeded = 1; // minutes
    static constexpr const char* firstStartTime = "firstStartTime";
    static constexpr const char* isStoreShown = "isStoreShown";

    bool OnCreate() override;
    // Stores the first start's time unless the shop was shown or a time is kept.
    void AnnounceFirstStart();
    // True once `elapsedTimeNeeded` minutes have passed since the first start
    // (whole minutes, hours and days of the elapsed time; seconds are ignored),
    // and never after the shop was forced open.
    bool IsConditionMet() const;
    void SetStoreShown();

    // Local date-time as stored: 100-nanosecond ticks since 1 January of year 1
    // in the low 62 bits, the time-zone kind (local: 2) in the top two bits.
    static long long NowTicks();
    static long long TicksOf(long long unixSeconds, long long utcOffsetSeconds);
    // Whether a stored start and a now, in ticks, are far enough apart.
    static bool ElapsedEnough(long long startTicks, long long nowTicks, float minutesNeeded);
};

// The banner strip reserved at the bottom of some screens.
class AdController {
public:
    static inline bool isBannerVisible = false;
    // Keeps the rectangle's left anchor and lifts its bottom anchor above the
    // banner (the screen height over 11, whole pixels, when visible).
    static void SetBannerAdArea(Engine::RectTransform& rect);

private:
    // Back to these start values on ProcessState::ResetAll (tests, a restart).
    static inline const bool _kept = ::Lumora::ProcessState::Keep("AdController", isBannerVisible);
};

// Scales an element once the safe area has been applied.
class SqueezeForIphoneX : public Engine::Component {
public:
    Engine::Vec2 scaleValue{1, 1};
    void Squeeze();
};

// Fits interface rectangles into the screen's safe area.
class IphoneXSupport : public Engine::Component {
public:
    bool autoRun = true;
    bool debugForceApply = false, debugPreventApply = false;
    std::vector<Engine::Handle<Engine::RectTransform>> hudParents;
    std::vector<Engine::Handle<SqueezeForIphoneX>> squeezeItems;
    Engine::Vec2 defaultMin{0, 0}, defaultMax{0, 0};

    // Aspect (width over height) of 0.75 or more.
    static bool IsTablet();
    // No device of this edition reports a notch.
    static bool IsPhoneX() { return false; }
    void ApplySafeArea();
    void OnEnable() override;
};

} // namespace Lumora::Platform
