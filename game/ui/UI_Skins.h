#pragma once
// The skins screen (panel Skins): the catalogue as a grid of cells, the count
// of unlocked skins, and the info popup of a locked skin with its condition,
// its progress and an unlock for a rewarded video. Tapping an unlocked skin
// wears it (stored at once); tapping the worn one starts play. The back key
// closes the info popup, else goes back to the menu.
#include <functional>
#include <vector>

#include "game/ui/SkinViews.h"
#include "game/ui/UI_Popup.h"

namespace Lumora::UI {

class SkinInfoView : public UI_Popup {
public:
    Engine::Handle<Engine::UIImage> icon;
    Engine::Handle<Engine::UIText> description, condition;
    Engine::Handle<ProgressUIDisplay> uiProgress;
    const Data::SkinConfig* Data = nullptr;

    void Show(const Data::SkinConfig& skin);
    // Asks for a rewarded video; once watched the skin is unlocked, the grid
    // refreshed and the popup closed.
    void Unlock();
    // The skins screen handles the back key for it.
    bool HandleBackPressed() override { return true; }
};

class SkinsManager : public Engine::Component {
public:
    using CellBuilder = std::function<SkinView&(Engine::GameObject& parent)>;

    Data::SkinsData* skinsData = nullptr; // the shipped catalogue when unset
    CellBuilder skinPrefab, promotedSkinPrefab;
    Engine::Handle<Engine::GameObject> viewParent;
    Engine::Handle<SkinInfoView> skinInfoView;
    Engine::Handle<ProgressUIDisplay> progressDisplay;
    int promotedSkinIndex = 10;

    // The cells under viewParent, made from the catalogue on first use.
    const std::vector<Engine::Handle<SkinView>>& skinViews();
    void LoadToGrid();
    void SelectSkin(int index);
    void ShowConditionView(const Data::SkinConfig& skin);
    void OnSkinClicked(SkinView& view);
    bool SeenNewSkinsNotification() const { return _seenNewSkinsNotification; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    Data::SkinsData& Catalogue();
    bool _seenNewSkinsNotification = false;
    std::vector<Engine::Handle<SkinView>> _skinViews2;
};

void BuildSkins(Engine::GameObject& panel);
// The level end's new-skin badge on `parent`, hidden.
SkinUnlockedButton& BuildSkinUnlockedButton(Engine::GameObject& parent, Engine::Vec2 anchor, Engine::Vec2 pos,
                                            std::function<void()> onClick);

} // namespace Lumora::UI
