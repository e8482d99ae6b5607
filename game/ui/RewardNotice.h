#pragma once
// The confirmation of a reward granted for a rewarded video where no video can
// be shown (the desktop, the channel bridge's test mode): the reward arrives at
// once, so a short line over every screen names what was granted and the player
// sees what the button did. Where a video plays, the video is the feedback and
// no line shows.
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/UI.h"
#include "game/shared/ProcessState.h"
#include "game/shared/SharedTypes.h" // BoosterType

namespace Lumora::UI {

class RewardNotice : public Engine::Component {
public:
    static inline Engine::Handle<RewardNotice> instance;
    Engine::Handle<Engine::UIText> text;
    // Real seconds the line stays (the level end and revive offer stop game time).
    static constexpr float kSeconds = 3;

    // After a reward is granted: shows "granted without a video: <what>" when no
    // video provider exists, else nothing. `what` is already in the player's
    // language (the helpers below). Takes effect at once; a second call replaces
    // the line and starts its time again.
    static void Granted(const std::string& what);
    // True when rewards come without a video (what Granted checks).
    static bool WithoutVideo();

    // The reward names, in the player's language.
    static std::string Revive();
    static std::string Skin(const std::string& nameKey);
    // "name × count" per booster, in the given order.
    static std::string Boosters(const std::vector<std::pair<std::string, int>>& nameKeysAndCounts);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    double _shownAt = 0;
    static inline const bool _kept = ::Lumora::ProcessState::Keep("RewardNotice", instance);
};

// The line's object, hidden, as the last child of the canvas (over the popups).
void BuildRewardNotice(Engine::GameObject& canvas);

} // namespace Lumora::UI
