#include "game/editor/Replay.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelRun.h"
#include "game/flow/TapScript.h"
#include "game/level/GameLevel.h"
#include "game/level/GameLevelAssets.h"
#include "game/level/LevelBall.h"
#include "game/level/WinConditionChecker.h"
#include "game/progress/PlayerData.h"
#include "game/shared/GameSettings.h"
#include "game/ui/CanvasController.h"
#include "game/ui/DataDisplayers.h"
#include "game/ui/Localization.h"
#include "game/ui/UI_Game.h"

namespace Lumora::Game {

using namespace Engine;

namespace {

class ReplayDriver : public Component {
public:
    TapScript taps;
    std::function<void()> onDone;
    Handle<GameLevel> level;
    Data::TextAsset guest;
    std::string name, caption;
    bool labelled = false;
    Handle<UIText> banner;
    std::vector<Handle<UIText>> numbers;
    int savedSelected = 0;
    long long step = -1;
    double endAt = -1; // unscaled time at which the replay ends, once the level has

    static inline ReplayDriver* current = nullptr;

    void Awake() override { current = this; }
    void OnDestroy() override {
        if (current == this) current = nullptr;
        RemoveGuest();
    }

    void FixedUpdate() override {
        if (!level) return;
        ++step;
        for (const Tap& t : taps.At(step)) LevelRun::InjectTap(t.right);
    }

    void Update() override {
        auto* gm = Data::GameManager::Instance();
        // Left another way (the pause menu's home or restart): the replay is over.
        if (!gm || !level || gm->currentLevel.Get() != level.Get()) return Finish(false);
        Label();
        double now = Time::unscaledTime();
        if (endAt < 0) {
            LevelBall* ball = level->player.Get();
            bool won = WinConditionChecker::GameOver();
            bool lost = ball && ball->state == LevelBall::State::Fail;
            // The zoom-out of a win plays out; the level end itself (which would
            // record a result) never opens.
            if (won) endAt = now + Data::GameSettings::CameraFocus().zoomOutGameOverDuration * 0.8;
            else if (lost) endAt = now + 0.6;
            return;
        }
        if (now >= endAt || UI::CanvasController::HasOpenPopups()) Finish(true);
    }

    // The HUD names catalogue levels by number; a replay shows the level's own
    // name and says it is a replay. The texts are found once; the HUD rewrites
    // them when it shows again (play starting), so they are kept every frame.
    void Label() {
        if (!labelled) {
            labelled = true;
            caption = UI::Localization::GetString("replay.caption");
            if (auto* hud = UI::CanvasController::GetPanel<UI::UI_Game>()) banner = hud->levelNumberText;
            for (auto* t : World::Current().FindObjectsOfType<UI::LevelNoTxt>(true))
                if (auto* text = t->GetComponent<UIText>()) numbers.emplace_back(text);
        }
        if (auto* t = banner.Get(); t && t->text != name) t->text = name;
        for (auto& h : numbers)
            if (auto* t = h.Get(); t && t->text != caption) t->text = caption;
    }

    void Finish(bool naturalEnd) {
        auto done = naturalEnd ? std::move(onDone) : std::function<void()>{};
        onDone = nullptr;
        if (auto* gm = Data::GameManager::Instance(); gm && level && gm->currentLevel.Get() == level.Get()) {
            if (auto* c = UI::CanvasController::instance.Get()) c->CloseAllPopups();
            gm->CleanupScene();
            World::Current().SetTimeScale(1);
        }
        level.Reset();
        RemoveGuest();
        Destroy(&gameObject());
        if (done) done();
    }

    void RemoveGuest() {
        if (!guest) return;
        if (auto* assets = Data::GameLevelAssets::Instance()) {
            auto& all = assets->allLevels;
            for (auto it = all.begin(); it != all.end(); ++it)
                if (it->get() == guest.get()) {
                    all.erase(it);
                    break;
                }
        }
        guest.reset();
        Data::GameDataBase::PlayerData().selectedLevelIdx(savedSelected);
    }
};

} // namespace

bool ReplayPlaying() { return ReplayDriver::current != nullptr; }

bool PlayReplay(const GameLevelData& level, const std::string& name, const std::string& script,
                std::function<void()> onDone, std::string* why) {
    std::string error;
    auto taps = TapScript::Parse(script, error);
    auto* gm = Data::GameManager::Instance();
    auto* assets = Data::GameLevelAssets::Instance();
    if (!taps || !gm || !assets) {
        if (why) *why = taps ? "The game is not ready to play" : "The kept winning script cannot be read: " + error;
        return false;
    }
    if (auto* old = ReplayDriver::current) old->Finish(false);
    auto text = std::make_shared<TextResource>();
    text->name = name;
    text->path = "MyLevels/replay:" + name;
    text->text = WriteGameLevelData(level);
    // The driver exists before the level, so its fixed step (and the taps it
    // gives) comes before the ball's in every frame.
    auto& go = World::Current().CreateObject("Replay");
    World::Current().MarkDontDestroyOnLoad(go);
    auto& driver = go.AddComponent<ReplayDriver>();
    driver.taps = std::move(*taps);
    driver.onDone = std::move(onDone);
    driver.savedSelected = Data::GameDataBase::PlayerData().selectedLevelIdx();
    driver.guest = text;
    driver.name = name;
    assets->allLevels.push_back(text);
    int index = assets->LevelCount() - 1;
    if (auto* c = UI::CanvasController::instance.Get()) c->CloseAllPopups();
    gm->SetReplay(false);
    gm->StartLevel(index, false);
    Game::GameLevel* started = gm->currentLevel.Get();
    if (!started || started->loadFailed) {
        if (why) *why = "The level cannot be played";
        driver.Finish(false);
        return false;
    }
    driver.level = started;
    Log::Info("Replay of " + name);
    return true;
}

} // namespace Lumora::Game
