#pragma once
// The one interface canvas: full-screen panels and popups, opened by enum value.
// At most one panel and one popup of its lists show at a time. While a popup
// animates, the input blocker is up.
#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/shared/ProcessState.h"
#include "game/shared/Singletons.h"

namespace Lumora::UI {

std::string ToLower(std::string s);

template <class T, class Y, class U>
class CanvasControllerBase : public Singletons::SingletonCreate<T> {
public:
    Engine::Handle<Engine::GameObject> interactionBlocker;
    std::vector<Engine::Handle<Engine::GameObject>> panels;
    std::vector<Engine::Handle<Engine::GameObject>> popups;
    // The HUD's listeners on the level world (UI_Game::ListenToLevelWorld),
    // leaving with the canvas.
    std::vector<Engine::Subscription> levelWorldListeners;
    Engine::Handle<Engine::GameObject> alert;
    Engine::Handle<Engine::GameObject> loading;

    // Up only while Open runs for a popup, so a popup whose activation tries to open another one
    // is refused instead of recursing.
    static inline bool isPopupOpening = false;

    bool OnCreate() override {
        if (!Singletons::SingletonCreate<T>::OnCreate()) return false;
        // A canvas that is not the registered instance stops here, before it can reset the
        // counters the live one uses.
        if (T::Instance() != this) return false;
        CloseAllPopups();
        if (auto* a = alert.Get()) a->SetActive(false);
        // Zero goes through the setters, so the blocker and the loading object are hidden along
        // with the reset of the static counts, which outlive a canvas.
        AnimationCount(0);
        LoadingCount(0);
        return true;
    }

    static void Open(Y panel) {
        T* self = T::Instance();
        if (!self) return;
        // Closing comes before the search: an unknown name leaves no panel showing, and a panel
        // that is already open is switched off and on again.
        self->CloseAllPanels();
        if (auto* go = FindByName(self->panels, T::PanelName(panel)))
            go->SetActive(true);
        else
            Engine::Log::Error("No panel with name: " + T::PanelName(panel));
    }

    static void Open(U popup) {
        if (isPopupOpening) {
            Engine::Log::Error("阻止递归调用：Open 已在执行中");
            return;
        }
        T* self = T::Instance();
        if (!self) return;
        // Raised before the closing step as well, so an Open called from a popup being switched
        // off is refused too.
        isPopupOpening = true;
        self->CloseAllPopups();
        if (auto* go = FindByName(self->popups, T::PopupName(popup)))
            go->SetActive(true);
        else
            Engine::Log::Error("No Popup with name: " + T::PopupName(popup));
        isPopupOpening = false;
    }

    void ClosePopup(U popup) {
        if (auto* go = FindByName(popups, T::PopupName(popup)); go && go->ActiveSelf()) go->SetActive(false);
    }
    void CloseAllPanels() {
        for (auto& p : panels)
            if (auto* go = p.Get(); go && go->ActiveSelf()) go->SetActive(false);
    }
    void CloseAllPopups() {
        for (auto& p : popups)
            if (auto* go = p.Get(); go && go->ActiveSelf()) go->SetActive(false);
    }

    template <class R>
    static R* GetPanel() {
        // Returns the first component of type R in list order, whether or not its panel is
        // showing.
        T* self = T::Instance();
        return self ? FirstComponent<R>(self->panels) : nullptr;
    }
    template <class R>
    static R* GetPopup() {
        T* self = T::Instance();
        return self ? FirstComponent<R>(self->popups) : nullptr;
    }

    static int AnimationCount() { return _animationCount; }
    // Takes the new total, not a step. With a count of 2, one animation ending sets 1 and the
    // blocker stays up; only 0 lowers it. A negative total is logged and stored as 0, so a surplus
    // decrement cannot swallow the next increment.
    static void AnimationCount(int value) {
        if (value < 0) Engine::Log::Error("Negative animationCount!");
        _animationCount = std::max(0, value);
        if (T* self = T::instance.Get())
            if (auto* b = self->interactionBlocker.Get()) b->SetActive(_animationCount > 0);
    }
    static int LoadingCount() { return _loadingCount; }
    static void LoadingCount(int value) {
        if (value < 0) Engine::Log::Error("Negative loadingCount!");
        _loadingCount = std::max(0, value);
        if (T* self = T::instance.Get())
            if (auto* l = self->loading.Get()) l->SetActive(_loadingCount > 0);
    }

    // The alert counts: the back key and taps behind it are its own.
    static bool HasOpenPopups() {
        // A running animation counts as an open popup even when no object of the list is active
        // yet or any longer.
        if (_animationCount > 0 || AlertShown()) return true;
        T* self = T::instance.Get();
        if (!self) return false;
        for (auto& p : self->popups)
            if (auto* go = p.Get(); go && go->ActiveInHierarchy()) return true;
        return false;
    }

    // Whether the alert dialog is up (it shows over panels and popups alike).
    static bool AlertShown() {
        T* self = T::instance.Get();
        auto* a = self ? self->alert.Get() : nullptr;
        return a && a->ActiveInHierarchy();
    }

    // Width over height of the screen below 0.54: a tall, narrow phone.
    bool NarrowAspectLayout() const;

private:
    using Objects = std::vector<Engine::Handle<Engine::GameObject>>;
    // The first object whose name matches, ignoring case.
    static Engine::GameObject* FindByName(const Objects& list, const std::string& name) {
        // Lowered once outside the loop; handles whose object is gone are passed over.
        std::string wanted = ToLower(name);
        for (auto& h : list)
            if (auto* go = h.Get(); go && ToLower(go->name) == wanted) return go;
        return nullptr;
    }
    template <class R>
    static R* FirstComponent(const Objects& list) {
        for (auto& h : list)
            if (auto* go = h.Get())
                if (auto* r = go->template GetComponent<R>()) return r;
        return nullptr;
    }

protected:
    // Static members of a template: each canvas type has its own pair of counters.
    static inline int _animationCount = 0;
    static inline int _loadingCount = 0;
};

class CanvasController;

enum class Panels { Menu = 0, Game = 1, Skins = 2, Levels = 3 };
// The numbers index the table in PopupName, so a new popup needs an entry in both, at the same
// position.
enum class Popups {
    Settings = 0,
    ReviveOffer = 1,
    GameEnded = 2,
    Level10Info = 3,
    Quit = 4,
    RateUs = 5,
    Pause = 6,
    PreLevelPopup = 7,
    BoosterUnlocked = 8,
    BoosterShop = 9
};

class CanvasController : public CanvasControllerBase<CanvasController, Panels, Popups> {
public:
    using Panels = UI::Panels;
    using Popups = UI::Popups;

    Engine::Handle<Engine::GameObject> loadingView;

    static std::string PanelName(Panels p);
    static std::string PopupName(Popups p);

private:
    // The base's statics, back to these start values on ProcessState::ResetAll
    // (kept here: a class template's statics exist only where they are used).
    static inline const bool _kept =
        ::Lumora::ProcessState::Keep("CanvasController", isPopupOpening, _animationCount, _loadingCount);
};

template <class T, class Y, class U>
bool CanvasControllerBase<T, Y, U>::NarrowAspectLayout() const {
    auto size = Engine::Input::ScreenSize();
    // A height of zero is ruled out before the division. 1080 by 2400 gives 0.45 and counts as
    // narrow; 1080 by 1920 gives about 0.56 and does not.
    return size.y > 0 && size.x / size.y < 0.54f;
}

} // namespace Lumora::UI
