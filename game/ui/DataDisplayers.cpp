/*
 * Puts values from the player's data and the current level on texts and images. Enabling a
 * displayer subscribes it to OnValueChanged and refreshes it at once; disabling removes that
 * listener. Texts collect strings through GetValue and format them, while images take a texture
 * from GetSprite and then run SetupImageSettings, where the progress bar starts its fill routine.
 * The level number and level id texts have no listener and are written on enable.
 */
#include "game/ui/DataDisplayers.h"

#include "LumoraVersion.h"
#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "engine/io/Prefs.h"
#include "game/shared/ActionRunner.h"
#include "game/level/GameLevel.h"
#include "game/progress/PlayerData.h"
#include "game/ui/GameFlow.h"
#include "game/level/GameLevel.h"
#include "game/ui/Localization.h"

namespace Lumora::UI {

using namespace Engine;
using Data::GameDataBase;

using Game::CurrentLevel;

template <class T>
UIText* TextDataDisplayerBase<T>::textComponent() {
    if (!_textComponent) {
        auto* t = GetComponent<UIText>();
        if (!t) {
            t = &this->gameObject().template AddComponent<UIText>();
            t->font = "Fonts/QGSans";
            t->fontSize = 40;
            t->align = TextAlign::Center;
        }
        _textComponent = t;
    }
    return _textComponent.Get();
}

// The listener holds a handle, so a notification that outlives the component does nothing. Each
// enable overwrites _listener, so OnDisable has to remove the previous one first.
template <class T>
void TextDataDisplayerBase<T>::OnEnable() {
    if (values.empty()) updateOnPlayerDataChanges = false;
    Handle<TextDataDisplayerBase<T>> self(this);
    _listener = GameDataBase::PlayerData().OnValueChanged.Add([self] {
        if (auto* s = self.Get()) s->Refresh();
    });
    Refresh();
}

template <class T>
void TextDataDisplayerBase<T>::OnDisable() {
    GameDataBase::PlayerData().OnValueChanged.Remove(_listener);
}

template <class T>
void TextDataDisplayerBase<T>::Refresh() {
    // With values listed, a cleared updateOnPlayerDataChanges stops every refresh, the one from
    // OnEnable included; fixed text still passes.
    if (!updateOnPlayerDataChanges && !values.empty()) return;
    // Most changes of the player's data (a jump, say) leave this text's values
    // as they were: compare them in kept strings first and rebuild the text only
    // on a change, so a playing frame does not allocate for it.
    if (localizerId.empty() && !values.empty()) {
        _current.resize(values.size());
        for (size_t i = 0; i < values.size(); ++i) _current[i] = GetValue(values[i]);
        bool zh = Localization::PreferredLanguage() == "zh";
        if (_shownOnce && _current == _shown && zh == _shownInChinese && formattingText == _shownFormat) return;
        _shown = _current;
        _shownFormat = formattingText;
        _shownInChinese = zh;
        _shownOnce = true;
    }
    // The block above ran under the same first two conditions, so _current and _shownInChinese are
    // fresh. Format "{0}/{1}" with values 3 and 10 gives "3/10".
    if (localizerId.empty() && !values.empty() && !formattingText.empty()) {
        // The fixed format, built in a kept buffer.
        if (_shownInChinese)
            for (auto at = formattingText.find("LEVEL"); at != std::string::npos; at = formattingText.find("LEVEL"))
                formattingText.replace(at, 5, "关卡");
        Localization::FormatInto(_text, formattingText, _current);
        SetText(_text);
        return;
    }
    std::string format = formattingText;
    if (!localizerId.empty()) format = formattingText = Localization::GetString(localizerId);
    if (format.empty()) {
        SetText(values.empty() ? "" : GetValue(values.front()));
        return;
    }
    if (values.empty()) {
        SetText(format);
        return;
    }
    // Only a localized format with values gets this far; it is rebuilt on each refresh, without
    // the comparison above.
    std::vector<std::string> strings;
    for (auto v : values) strings.push_back(GetValue(v));
    // The Chinese table says "关卡" where a format says LEVEL; English keeps it.
    if (Localization::PreferredLanguage() == "zh")
        for (auto at = formattingText.find("LEVEL"); at != std::string::npos; at = formattingText.find("LEVEL"))
            formattingText.replace(at, 5, "关卡");
    SetText(Localization::Format(formattingText, strings));
}

// The template's bodies are in this source file, so another value type needs its own instantiation
// here to link.
template class TextDataDisplayerBase<int>;

// Block counts fall back to 0 without a level. The selected index counts from 0, so index 4 shows
// as "5".
std::string TextDataDisplayer::GetValue(int value) {
    auto& pd = GameDataBase::PlayerData();
    auto* level = CurrentLevel();
    switch (value) {
    case Game_BlocksLitUp: return std::to_string(level ? level->LitBlockCount() : 0);
    case Game_BlocksTotal: return std::to_string(level ? level->blocks.size() : 0);
    case Game_CurrentLevel: return std::to_string(pd.selectedLevelIdx() + 1);
    case Game_HighestHighscore: return std::to_string(pd.GetHighestHighscore());
    case Ingame_Points: return std::to_string(pd.ingamePoints());
    case Application_VersionNumber: return std::string(kVersion);
    default: Log::Error("No value with type: " + std::to_string(value)); return "";
    }
}

template <class T>
UIImage* ImageDataDisplayerBase<T>::image() {
    if (!_image) _image = GetComponent<UIImage>();
    return _image.Get();
}

template <class T>
void ImageDataDisplayerBase<T>::OnEnable() {
    Handle<ImageDataDisplayerBase<T>> self(this);
    _listener = GameDataBase::PlayerData().OnValueChanged.Add([self] {
        if (auto* s = self.Get()) s->OnDataChanged();
    });
    OnDataChanged();
}

template <class T>
void ImageDataDisplayerBase<T>::OnDisable() {
    GameDataBase::PlayerData().OnValueChanged.Remove(_listener);
}

template <class T>
void ImageDataDisplayerBase<T>::OnDataChanged() {
    if (auto* img = image()) img->texture = GetSprite();
    SetupImageSettings();
}

template <class T>
std::shared_ptr<Texture> ImageDataDisplayerBase<T>::GetSprite() {
    auto* img = image();
    return img ? img->texture : nullptr;
}

template class ImageDataDisplayerBase<int>;

void ImageDataDisplayer::OnDataChanged() {
    auto* img = image();
    auto before = img ? img->texture : nullptr;
    ImageDataDisplayerBase<int>::OnDataChanged();
    bool star = data >= Ingame_Star1 && data <= Ingame_Star3;
    // Textures are compared by pointer, so a star going from filled to empty pulses too.
    if (star && img && img->texture != before) {
        // A star that changed pulses once.
        gameObject().SetLocalScale(1);
        // The tween ends with the object (its target), so a plain pointer is
        // safe, and small enough not to allocate.
        GameObject* go = &gameObject();
        // The scale peaks at 1.3 when t = 0.5 and ends at 1; at t = 0.25 it is 1 + 0.3 * 0.5 =
        // 1.15.
        Tweens::Float(0, 1, 0.3f, [go](float t) { go->SetLocalScale(1 + 0.3f * (t < 0.5f ? t * 2 : (1 - t) * 2)); },
                      Ease::InOutSine, false, go);
    }
}

// Star 2 has data 101, so k = 101 - 100 + 1 = 2: it is filled from two collected stars up.
std::shared_ptr<Texture> ImageDataDisplayer::GetSprite() {
    if (data >= Ingame_Star1 && data <= Ingame_Star3) {
        int k = data - Ingame_Star1 + 1;
        return GameDataBase::PlayerData().starsCollectedInLevel >= k ? starFilled : starEmpty;
    }
    return ImageDataDisplayerBase<int>::GetSprite();
}

void ImageDataDisplayer::SetupImageSettings() {
    if (data != Game_BlockProgress) return;
    auto* level = CurrentLevel();
    // 3 lit of 12 blocks gives 0.25; no level, or one without blocks, gives 0 and avoids dividing
    // by zero.
    float target = level && !level->blocks.empty()
                       ? static_cast<float>(level->LitBlockCount()) / static_cast<float>(level->blocks.size())
                       : 0.f;
    auto* img = image();
    if (!img) return;
    // Already there, or on the way there: nothing to start (every change of the
    // player's data lands here, a jump included).
    if (_isFilling ? target == _fillTarget : img->fillAmount == target) return;
    // Stopped first, or two routines would both write fillAmount. The new fill starts from the
    // bar's present amount, so it does not jump.
    if (_isFilling) ActionRunner::StopSpecificRoutine(_fillRoutine);
    _fillTarget = target;
    Handle<ImageDataDisplayer> self(this);
    float start = img->fillAmount;
    _isFilling = true;
    // Passed as parameters because a coroutine copies those into its frame; captures would die
    // with this temporary lambda while the routine still runs.
    _fillRoutine = ActionRunner::Run([](Handle<ImageDataDisplayer> me, float from, float to) -> Routine {
        // t grows by twice the frame time, so a fill takes about half a second whatever its
        // distance.
        for (float t = 0; t < 1; t += 2 * Time::deltaTime()) {
            auto* s = me.Get();
            if (!s || !s->image()) co_return;
            s->image()->fillAmount = Mathf::Lerp(from, to, t);
            co_await NextFrame();
        }
        // The loop ends without writing the exact target. Setting it here lets the equality test
        // in SetupImageSettings recognise a finished bar.
        if (auto* s = me.Get()) {
            if (s->image()) s->image()->fillAmount = to;
            s->_isFilling = false;
        }
    }(self, start, target));
}

// Written only on enable, from the level current at that moment; without a level the number is 0.
void LevelNoTxt::OnEnable() {
    if (!_lvlTxt) _lvlTxt = GetComponent<UIText>();
    auto* level = CurrentLevel();
    if (auto* t = _lvlTxt.Get())
        t->text = Localization::GetStringFormatted("hud.levelNo", {std::to_string(level ? level->levelIdx : 0)});
}

void LevelIdDisplay::OnEnable() {
    auto* t = uiText.Get();
    if (!t) return;
    t->gameObject().SetActive(Prefs::GetInt("debug_display_uid", 0) == 1);
    if (t->gameObject().ActiveSelf()) {
        auto* level = CurrentLevel();
        t->text = level ? level->uid : "";
    }
}

} // namespace Lumora::UI
