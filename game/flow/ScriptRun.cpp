/*
 * Plays a parsed interface script against the running app. Attach hooks two points of the frame
 * loop: input goes in through BeforeTick, while key releases, screenshots and dumps follow in
 * AfterTick, called from the stop test. Both subtract `_origin` from the run's frame to find the
 * script's frame, and an unmet await moves `_origin` forward so that the script waits while the
 * game goes on. The first failure is kept in `_error`; from then on both hooks do nothing and the
 * stop test ends the run.
 */
#include "game/flow/ScriptRun.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/input/Input.h"
#include "engine/input/TextInput.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"
#include "game/flow/Boot.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelRun.h"
#include "game/effects/ObjectPool.h"
#include "game/level/GameLevel.h"
#include "game/player/AnimationController.h"
#include "game/player/PlayerController.h"
#include "game/ui/CanvasController.h"

namespace Lumora {

using namespace Engine;

namespace {
// Expects the lower-case names the parser stores. "return" has no line of its own and is the
// fallback, so a name added to UIScript::IsKeyName must be added here too or it would press
// Return.
Key KeyOf(const std::string& name) {
    if (name == "escape") return Key::Escape;
    if (name == "left") return Key::Left;
    if (name == "right") return Key::Right;
    if (name == "up") return Key::Up;
    if (name == "down") return Key::Down;
    if (name == "space") return Key::Space;
    if (name == "f1") return Key::F1;
    return Key::Return;
}

template <class E>
nlohmann::ordered_json ActiveName(const std::vector<Handle<GameObject>>& list, std::string (*name)(E), int count) {
    // The position in the list is taken as the enum value. The first active object wins, and a
    // list shorter than `count` is simply read to its end. With none active the result is JSON
    // null.
    for (int i = 0; i < count && i < static_cast<int>(list.size()); ++i)
        if (auto* go = list[i].Get(); go && go->ActiveInHierarchy()) return name(static_cast<E>(i));
    return nullptr;
}
} // namespace

void ScriptRun::Attach(App& app, LevelRun* level, bool stopAtEnd) {
    // Without a level, frame 0 is the first frame of the game scene (the menu),
    // after the start-up notice has moved on.
    _origin = level ? level->FirstFrame() : -1;
    app.SetBeforeTick([this](long long frame) {
        // The frame that sets the origin goes straight on to BeforeTick, so it already runs the
        // script's frame 0.
        if (_origin < 0 && World::Current().ActiveSceneName() == kGameScene) _origin = frame;
        if (_origin >= 0) BeforeTick(frame);
    });
    // The stop test doubles as the after-tick hook. AfterTick must run before the decision, or a
    // shot or dump on the last frame would be lost. The lambdas keep `this`, the app and the level
    // by address, so these have to outlive the loop.
    app.SetShouldStop([this, &app, level, stopAtEnd] {
        long long frame = app.world().frameCount();
        if (_origin < 0) return false;
        AfterTick(app, frame);
        if (Failed()) return true;
        if (level) return level->Finished() && Done(frame);
        return stopAtEnd && Done(frame);
    });
}

void ScriptRun::BeforeTick(long long runFrame) {
    if (Failed()) return;
    Vec2 screen = Input::ScreenSize();
    // A drag in progress moves on one step each frame, and lets go at its end.
    if (_drag) {
        // A drag starting at script frame 10 is at step 6 on frame 16, so t is 0.5, and going from
        // x 0.2 to 0.6 it stands at 0.4. The step is taken before a hold moves the origin, so
        // during an await the drag repeats its step and stays where it is.
        long long step = runFrame - _origin - _drag->frame;
        float t = std::min(1.f, static_cast<float>(step) / ScriptAction::kDragFrames);
        // Scripts count y from the top and input counts it from the bottom, hence the 1 - y.
        Vec2 p{screen.x * (_drag->x + (_drag->x2 - _drag->x) * t),
               screen.y * (1 - (_drag->y + (_drag->y2 - _drag->y) * t))};
        Input::InjectPointerMove(p);
        if (step >= ScriptAction::kDragFrames) {
            Input::InjectPointerUp(p);
            // Clearing the pointer is what lets Done become true after the release.
            _drag = nullptr;
        }
    }
    auto actions = _script.At(runFrame - _origin);
    // Awaits are settled before any action of the frame, wherever they stand in the file. If frame
    // 30 is held for 5 ticks, the origin grows by 5 and all later actions come 5 run frames later.
    // `_held` also tells AfterTick to leave this frame's shots and dumps for later.
    _held = !AwaitsMet(actions);
    if (_held) {
        // The script's frames stand still: this frame comes again next time.
        ++_origin;
        return;
    }
    for (const ScriptAction* a : actions) {
        switch (a->kind) {
        case ScriptAction::Kind::Tap:
            // The middle of the left or right half of the screen.
            Input::InjectTap({screen.x * (a->right ? 0.75f : 0.25f), screen.y * 0.5f});
            break;
        case ScriptAction::Kind::Click: Input::InjectTap({screen.x * a->x, screen.y * (1 - a->y)}); break;
        case ScriptAction::Kind::Drag:
            _drag = a;
            Input::InjectPointerDown({screen.x * a->x, screen.y * (1 - a->y)});
            break;
        case ScriptAction::Kind::Key: Input::InjectKeyDown(KeyOf(a->arg)); break;
        case ScriptAction::Kind::Press: Press(*a); break;
        case ScriptAction::Kind::Type:
            if (TextInput::Active()) TextInput::Append(a->arg);
            else _error = "line " + std::to_string(a->line) + ": type: no text field is being edited";
            break;
        case ScriptAction::Kind::Open: Open(*a); break;
        // Await was dealt with above; Shot and Dump belong to AfterTick.
        default: break;
        }
        if (Failed()) return;
    }
}

// Unlike Press, this accepts elements that are not interactable. Without a UISystem nothing counts
// as shown, so the wait runs on to its limit. If several names are missing, the error gives the
// last of them.
bool ScriptRun::AwaitsMet(const std::vector<const ScriptAction*>& actions) {
    const ScriptAction* unmet = nullptr;
    auto* ui = World::Current().FindSystem<UISystem>();
    for (const ScriptAction* a : actions) {
        if (a->kind != ScriptAction::Kind::Await) continue;
        std::string wanted = UI::ToLower(a->arg);
        bool shown = false;
        if (ui)
            for (auto& e : ui->VisibleElements())
                if (UI::ToLower(e.object->name) == wanted || (!e.label.empty() && UI::ToLower(e.label) == wanted))
                    shown = true;
        if (!shown) unmet = a;
    }
    if (!unmet) {
        // The next await starts with its full time again.
        _awaitSince.reset();
        return true;
    }
    // Real time is measured, not frames, because a headless run may tick much faster than the
    // awaited work proceeds. The clock starts at the first unmet check and is shared by the
    // frame's awaits.
    auto now = std::chrono::steady_clock::now();
    if (!_awaitSince) _awaitSince = now;
    if (std::chrono::duration<double>(now - *_awaitSince).count() > ScriptAction::kAwaitSeconds)
        _error = "line " + std::to_string(unmet->line) + ": await " + unmet->arg + ": nothing named " + unmet->arg +
                 " showed in " + std::to_string(static_cast<int>(ScriptAction::kAwaitSeconds)) + " seconds";
    return false;
}

void ScriptRun::Press(const ScriptAction& a) {
    auto* ui = World::Current().FindSystem<UISystem>();
    std::string wanted = UI::ToLower(a.arg);
    std::string names;
    const UIElementInfo* hit = nullptr;
    // `hit` points into this vector, so it has to stay alive until the tap is sent.
    auto elements = ui ? ui->VisibleElements() : std::vector<UIElementInfo>{};
    for (auto& e : elements) {
        if (!e.interactable) continue;
        // A later match replaces an earlier one, so getting the topmost element depends on
        // VisibleElements listing it last.
        if (UI::ToLower(e.object->name) == wanted || (!e.label.empty() && UI::ToLower(e.label) == wanted)) hit = &e;
        names += (names.empty() ? "" : ", ") + e.object->name;
        if (!e.label.empty() && e.label != e.object->name) names += " (\"" + e.label + "\")";
    }
    if (!hit) {
        _error = "line " + std::to_string(a.line) + ": press " + a.arg + ": no visible element named " + a.arg +
                 "; on screen: " + (names.empty() ? "nothing to press" : names);
        return;
    }
    // The rectangle is already in input coordinates and needs no flip.
    Input::InjectTap(hit->rect.Center());
}

void ScriptRun::Open(const ScriptAction& a) {
    std::string wanted = UI::ToLower(a.arg), names;
    // The bounds 4 and 10 must agree with the enums and with the counts in DumpJson. Panels are
    // tried first, so a name shared with a popup opens the panel.
    for (int i = 0; i < 4; ++i) {
        auto panel = static_cast<UI::Panels>(i);
        if (UI::ToLower(UI::CanvasController::PanelName(panel)) == wanted) return UI::CanvasController::Open(panel);
        names += (names.empty() ? "" : ", ") + UI::CanvasController::PanelName(panel);
    }
    for (int i = 0; i < 10; ++i) {
        auto popup = static_cast<UI::Popups>(i);
        if (UI::ToLower(UI::CanvasController::PopupName(popup)) == wanted) return UI::CanvasController::Open(popup);
        names += ", " + UI::CanvasController::PopupName(popup);
    }
    _error = "line " + std::to_string(a.line) + ": open " + a.arg + ": no panel or popup named " + a.arg +
             "; there are " + names;
}

void ScriptRun::AfterTick(App& app, long long runFrame) {
    if (Failed() || _held) return;
    for (const ScriptAction* a : _script.At(runFrame - _origin)) {
        // Released after the tick, so the key is down for exactly one.
        if (a->kind == ScriptAction::Kind::Key) Input::InjectKeyUp(KeyOf(a->arg));
        if (a->kind == ScriptAction::Kind::Shot) {
            app.RenderFrame();
            if (!app.SaveScreenshot(a->arg)) _error = "line " + std::to_string(a->line) + ": cannot write " + a->arg;
        }
        if (a->kind == ScriptAction::Kind::Dump) {
            app.RenderFrame(); // texts measure themselves as they are drawn
            std::ofstream out(a->arg, std::ios::binary | std::ios::trunc);
            out << DumpJson() << "\n";
            // A file that could not be opened leaves the stream failed, so this test reports that
            // too.
            if (!out.good()) _error = "line " + std::to_string(a->line) + ": cannot write " + a->arg;
        }
        if (Failed()) return;
    }
}

// The ordered JSON type keeps keys in the order they are set here. Missing objects give null or an
// empty list, so the five top-level keys are present in any scene.
std::string ScriptRun::DumpJson() {
    nlohmann::ordered_json j;
    auto* canvas = UI::CanvasController::instance.Get();
    j["panel"] = canvas ? ActiveName<UI::Panels>(canvas->panels, &UI::CanvasController::PanelName, 4) : nullptr;
    j["popup"] = canvas ? ActiveName<UI::Popups>(canvas->popups, &UI::CanvasController::PopupName, 10) : nullptr;
    // The look the ball in play wears, so a script can check a skin choice.
    j["ball"] = nullptr;
    auto* gm = Data::GameManager::instance.Get();
    if (auto* level = gm ? gm->currentLevel.Get() : nullptr)
        if (auto* ball = level->PlayerAs<Game::PlayerController>())
            if (auto* anim = ball->animC.Get()) j["ball"] = anim->look.name;
    auto elements = nlohmann::ordered_json::array();
    float h = Input::ScreenSize().y;
    // On a screen 1920 high, a rectangle from y 100 to 300 gets the top 1920 - 300 = 1620 and the
    // height 200.
    auto topLeft = [h](const Rect& r) {
        return nlohmann::ordered_json{std::lround(r.min.x), std::lround(h - r.max.y), std::lround(r.Width()),
                                      std::lround(r.Height())};
    };
    if (auto* ui = World::Current().FindSystem<UISystem>())
        for (auto& e : ui->VisibleElements()) {
            nlohmann::ordered_json o;
            o["name"] = e.object->name;
            o["path"] = e.path;
            o["label"] = e.label;
            o["rect"] = topLeft(e.rect);
            o["interactable"] = e.interactable;
            if (e.textRect.Width() > 0) o["text"] = topLeft(e.textRect);
            // The nearest drawn box around it (a button, a card, a panel's backdrop).
            for (GameObject* g = e.object->Parent(); g; g = g->Parent()) {
                // The search ends at the canvas, whose own image is not counted as a box.
                if (g->GetComponent<UICanvas>()) break;
                auto* img = g->GetComponent<UIImage>();
                // A nearly transparent image is passed over and the search goes on with the next
                // parent.
                if (img && img->Enabled() && img->DrawnColor().a > 0.05f)
                    if (auto box = ui->ScreenRectOf(*g)) {
                        o["box"] = topLeft(*box);
                        break;
                    }
            }
            elements.push_back(std::move(o));
        }
    j["elements"] = std::move(elements);
    // The level's captions in the world (hints), where they land on the screen.
    auto hints = nlohmann::ordered_json::array();
    if (Camera* cam = Camera::Main())
        for (auto* t : World::Current().EnabledComponents<TutorialText>())
            if (TextRenderer* tr = t->tutorialText.Get(); tr && tr->Enabled() && !tr->text.empty()) {
                Rect b = tr->Bounds();
                Vec2 a = cam->WorldToScreenPoint(b.min), c = cam->WorldToScreenPoint(b.max);
                // The projected corners may change sides, so smallest and largest are sorted out
                // again.
                Rect s{{std::min(a.x, c.x), std::min(a.y, c.y)}, {std::max(a.x, c.x), std::max(a.y, c.y)}};
                hints.push_back({{"label", tr->text}, {"rect", topLeft(s)}});
            }
    j["hints"] = std::move(hints);
    return j.dump(1);
}

} // namespace Lumora
