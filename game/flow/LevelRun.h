#pragma once
// Plays one level headless from a tap script and reports how it ended, for
// replays, level design and tests.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/flow/TapScript.h"
#include "game/shared/SharedTypes.h"

namespace Lumora::Engine {
class App;
}
namespace Lumora::Game {
struct LevelCheck;
}

namespace Lumora {

struct LevelRunResult {
    std::string result = "unfinished"; // "won", "failed" or "unfinished"
    std::string failType;              // empty unless failed
    int lit = 0, blocks = 0, partsLit = 0, parts = 0;
    int jumps = 0, stars = 0, points = 0;
    int revives = 0; // revives accepted and carried out
    std::vector<std::string> boosters; // the ball's boosters, by name
    double seconds = 0;
    long long frames = 0;
    std::string ToJson() const;
};

class LevelRun {
public:
    // levelIndex counts from 0; levelText, when set, replaces the catalogue with
    // that one level.
    LevelRun(int levelIndex, std::optional<std::string> levelText, std::string levelName, TapScript taps);

    ~LevelRun();
    LevelRun(const LevelRun&) = delete;
    LevelRun& operator=(const LevelRun&) = delete;

    // What the run answers when the revive offer opens. Accept is a press of the
    // offer's revive button (the test-mode channel answers the video at once);
    // Decline ends the run at the death, as the offer's time-out would.
    enum class ReviveAnswer { Decline, Accept };
    void SetReviveAnswer(ReviveAnswer answer) { _reviveAnswer = answer; }
    // Boosters the level starts with, picked without spending charges (a
    // development hook: the booster switch must be on for them to reach the ball).
    void SetBoosters(std::vector<BoosterType> boosters) { _boosters = std::move(boosters); }

    // Starts the level and hooks the app's frame loop: taps go in on their frames
    // (frame 0 is the level's first frame), the run stops at a result.
    bool Start(Engine::App& app, std::string& error);
    LevelRunResult Result() const;
    // False, with the first problem ("file: member path: what"), when the text is
    // not a level record or not a playable one. Warnings (blocks that overlap at
    // the start) are added to `warnings` when given.
    // `checked`, when given, receives the check, for UseCheck.
    static bool Validate(const std::string& text, const std::string& name, std::string& why,
                         std::vector<std::string>* warnings = nullptr,
                         std::shared_ptr<const Game::LevelCheck>* checked = nullptr);
    // The check Validate made of the run's level text: the load then takes the
    // record from it instead of reading the text again.
    void UseCheck(std::shared_ptr<const Game::LevelCheck> check) { _levelCheck = std::move(check); }
    // Asked every frame; cheap (the result itself is built at the win, or when asked).
    bool Finished() const;
    // After a win, play on until the level-end popup has shown (it reports the
    // completed mission); the result stays the one at the moment of the win.
    void RunOnToLevelEnd(bool on) { _runOnToLevelEnd = on; }
    // Presses and releases the pointer on one half of the screen this frame, as a
    // tap of the script does.
    static void InjectTap(bool right);
    // The app frame that is the level's frame 0.
    long long FirstFrame() const { return _firstFrame; }

private:
    enum class Outcome { Unfinished, Won, Failed };
    Outcome CurrentOutcome() const;
    void AnswerReviveOffer();
    void PressRevive();
    // How often the run looks whether the offer has finished opening (real seconds).
    static constexpr float kReviveAnswerPoll = 0.05f;

    int _levelIndex;
    std::optional<std::string> _levelText;
    std::shared_ptr<const Game::LevelCheck> _levelCheck;
    std::string _levelName;
    TapScript _taps;
    std::vector<BoosterType> _boosters;
    long long _firstFrame = 1;
    ReviveAnswer _reviveAnswer = ReviveAnswer::Decline;
    bool _finalLoss = false;    // the death led to the level end
    std::optional<LevelRunResult> _finalResult; // as it stood when it did
    int _deaths = 0;
    int _revives = 0;
    int _openReviveSubscription = 0;
    int _stateSubscription = 0;
    std::shared_ptr<int> _life = std::make_shared<int>(0); // delayed calls check it
    bool _runOnToLevelEnd = false;
    mutable std::optional<LevelRunResult> _wonResult; // as it stood at the win
};

} // namespace Lumora
