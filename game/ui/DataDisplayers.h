#pragma once
// Small components that put a live value on a text or an image and refresh
// themselves whenever the player data changes (lit blocks, level number,
// points, stars, the block progress bar), and the HUD's level number and
// level-id texts.
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/ui/UI.h"

namespace Lumora::UI {

template <class T>
class TextDataDisplayerBase : public Engine::Component {
public:
    bool updateOnPlayerDataChanges = true;
    std::vector<T> values;
    std::string formattingText; // {0}, {1}, ... take the values
    std::string localizerId;    // when set, the format comes from the localization table

    Engine::UIText* textComponent();
    void SetText(const std::string& text) {
        if (auto* t = textComponent()) t->text = text;
    }
    virtual std::string GetValue(T value) = 0;
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;

protected:
    Engine::Handle<Engine::UIText> _textComponent;
    int _listener = 0;
    // The values as last shown, and this refresh's (kept to compare without allocating).
    std::vector<std::string> _shown, _current;
    std::string _shownFormat, _text;
    bool _shownInChinese = false, _shownOnce = false;
};

class TextDataDisplayer : public TextDataDisplayerBase<int> {
public:
    enum Values {
        Game_BlocksLitUp = 0,
        Game_BlocksTotal = 1,
        Game_CurrentLevel = 2,
        Game_HighestHighscore = 3,
        Ingame_Points = 100,
        Application_VersionNumber = 800,
    };
    std::string GetValue(int value) override;
};

template <class T>
class ImageDataDisplayerBase : public Engine::Component {
public:
    T data{};
    Engine::UIImage* image();
    void OnEnable() override;
    void OnDisable() override;
    virtual void OnDataChanged();
    virtual std::shared_ptr<Engine::Texture> GetSprite();
    virtual void SetupImageSettings() {}

protected:
    Engine::Handle<Engine::UIImage> _image;
    int _listener = 0;
};

class ImageDataDisplayer : public ImageDataDisplayerBase<int> {
public:
    enum ImageData {
        Game_BlockProgress = 0,
        Ingame_Star1 = 100,
        Ingame_Star2 = 101,
        Ingame_Star3 = 102,
        Ingame_StarProgress = 103,
    };
    // Pictures of a collected and a missing star.
    std::shared_ptr<Engine::Texture> starFilled, starEmpty;

    void OnDataChanged() override;
    std::shared_ptr<Engine::Texture> GetSprite() override;
    void SetupImageSettings() override;
    bool IsFilling() const { return _isFilling; }

private:
    bool _isFilling = false;
    Engine::RoutineHandle _fillRoutine;
    float _fillTarget = 0;
};

// "Lvl: " and the current level's number, when shown.
class LevelNoTxt : public Engine::Component {
public:
    void OnEnable() override;

private:
    Engine::Handle<Engine::UIText> _lvlTxt;
};

// The current level's identifier for testers: shown only while the preference
// "debug_display_uid" is 1.
class LevelIdDisplay : public Engine::Component {
public:
    Engine::Handle<Engine::UIText> uiText;
    void OnEnable() override;
};

} // namespace Lumora::UI
