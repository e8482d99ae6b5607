#include "game/editor/Replay.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelRun.h"
#include "game/flow/TapScript.h"
#include "game/level/GameLevel.h"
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
    std::string name, caption;
    Handle<GameLevel> level;
    long long step = -1;

    static inline ReplayDriver* current = nullptr;

    void Awake() override { current = this; }
    void OnDestroy() override {
        if (current == this) current = nullptr;
    }

    void FixedUpdate() override {
        auto* gm = Data::GameManager::Instance();
        GameLevel* now = gm ? gm->currentLevel.Get() : nullptr;
        if (!now) return;
        // A restart from the pause plays the script again from its start.
        if (now != level.Get()) {
            level = now;
            step = -1;
        }
        ++step;
        for (const Tap& t : taps.At(step)) LevelRun::InjectTap(t.right);
    }

    void Update() override { Label(); }

    // The HUD names catalogue levels by number; a replay shows the level's own
    // name and says it is a replay. The texts are found once; the HUD rewrites
    // them when it shows again (play starting), so they are kept every frame.
    void Label() {
        if (!_labelled) {
            _labelled = true;
            caption = UI::Localization::GetString("replay.caption");
            if (auto* hud = UI::CanvasController::GetPanel<UI::UI_Game>()) _banner = hud->levelNumberText;
            for (auto* t : World::Current().FindObjectsOfType<UI::LevelNoTxt>(true))
                if (auto* text = t->GetComponent<UIText>()) _numbers.emplace_back(text);
        }
        if (auto* t = _banner.Get(); t && t->text != name) t->text = name;
        for (auto& h : _numbers)
            if (auto* t = h.Get(); t && t->text != caption) t->text = caption;
    }

private:
    bool _labelled = false;
    Handle<UIText> _banner;
    std::vector<Handle<UIText>> _numbers;
};

} // namespace

bool ReplayPlaying() { return ReplayDriver::current != nullptr; }

bool PlayReplay(const GameLevelData& level, const std::string& name, const std::string& script,
                std::function<void()> onDone, std::string* why) {
    std::string error;
    auto taps = TapScript::Parse(script, error);
    auto* gm = Data::GameManager::Instance();
    if (!taps || !gm) {
        if (why) *why = taps ? "The game is not ready to play" : "The kept winning script cannot be read: " + error;
        return false;
    }
    if (auto* old = ReplayDriver::current) Destroy(&old->gameObject());
    auto text = std::make_shared<TextResource>();
    text->name = name;
    text->path = "MyLevels/replay";
    text->text = WriteGameLevelData(level);
    // The driver exists before the level, so its fixed step (and the taps it
    // gives) comes before the ball's in every frame.
    auto& go = World::Current().CreateObject("Replay");
    World::Current().MarkDontDestroyOnLoad(go);
    auto& driver = go.AddComponent<ReplayDriver>();
    driver.taps = std::move(*taps);
    driver.name = name;
    Handle<GameObject> owner(&go);
    if (auto* c = UI::CanvasController::instance.Get()) c->CloseAllPopups();
    gm->SetReplay(false);
    // The test play's rules: nothing recorded, and its end (won, lost, or left
    // from the pause) comes back here instead of the level-end popup.
    gm->StartTestPlay(text, [owner, done = std::move(onDone)](bool) {
        if (GameObject* o = owner.Get()) Destroy(o);
        if (done) done();
    });
    if (!gm->InTestPlay()) {
        if (why) *why = "The level cannot be played";
        if (GameObject* o = owner.Get()) Destroy(o);
        return false;
    }
    Log::Info("Replay of " + name);
    return true;
}

} // namespace Lumora::Game
