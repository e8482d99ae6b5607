/*
 * Puts skin data and progress numbers onto widgets through handles, skipping widgets that are not
 * set or are gone. A grid cell keeps its skin and selection and redraws wholly from them in
 * Refresh. The progress display switches between bar with text and text alone, and the badge fills
 * itself before it appears.
 */
#include "game/ui/SkinViews.h"

#include <cmath>

#include "engine/core/Log.h"
#include "game/player/BallArt.h"
#include "game/ui/Localization.h"

namespace Lumora::UI {

using namespace Engine;

std::shared_ptr<Texture> SkinPicture(const std::string& name) {
    auto tex = Game::BallArt::IconByName(name);
    if (!tex) Log::Error("No skin picture with name " + name);
    return tex;
}

// ---- SkinView ----

void SkinView::SetData(const Data::SkinConfig* skin) {
    // The pointer is kept, not a copy, so the skin's config must outlive the cell or be replaced
    // first.
    Data = skin;
    Selected = false;
    Refresh();
}

void SkinView::ToggleSelected(bool selected) {
    Selected = selected;
    Refresh();
}

void SkinView::OnClick() { Click.Invoke(*this); }

void SkinView::Start() {
    // A cell that got its skin before starting is drawn again here; one without a skin waits for
    // SetData.
    if (Data) Refresh();
}

void SkinView::Refresh() {
    if (!Data) return;
    bool unlocked = Data->Unlocked();
    if (UIImage* b = bg.Get()) b->color = b->color.WithAlpha(Selected ? 0.3f : 0.1f);
    if (UIImage* i = icon.Get()) {
        i->texture = SkinPicture(Selected ? Data->iconHighlighted : Data->icon);
        i->color = Color::White().WithAlpha(unlocked ? 1.f : 0.36f);
    }
    if (UIText* c = caption.Get()) c->SetKey(Data->description);
    if (GameObject* t = tapToPlay.Get()) t->SetActive(Selected);
    if (GameObject* l = lockIcon.Get()) l->SetActive(!unlocked);
}

// ---- ProgressUIDisplay ----

void ProgressUIDisplay::Set(float current, float total) {
    _current = current;
    _total = total;
    // Treating such totals as done also avoids dividing by zero.
    bool done = total <= 0;
    float share = done ? 1.f : current / total;
    if (UIText* t = uiText.Get()) {
        if (formatType == FormatType::Percentage) {
            // The small subtraction absorbs float error before rounding up: 3 of 10 can come out
            // just above 30 and would show 31. One of 3 still gives 34.
            int percent = done ? 100 : static_cast<int>(std::ceil(share * 100.f - 1e-4f));
            t->text = Localization::Format(format.empty() ? "{0}%" : format, {std::to_string(percent)});
        } else {
            auto whole = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
            t->text = whole(current) + "/" + whole(total);
        }
    }
    if (UIImage* f = fillImage.Get()) {
        // Brings the bar back after SetTextOnly has disabled it.
        f->SetEnabled(true);
        f->fillAmount = share < 0 ? 0.f : share > 1 ? 1.f : share;
    }
}

void ProgressUIDisplay::SetTextOnly(const std::string& text) {
    if (UIText* t = uiText.Get()) t->text = text;
    if (UIImage* f = fillImage.Get()) f->SetEnabled(false);
}

// ---- SkinUnlockedButton ----

void SkinUnlockedButton::Show(const Data::SkinConfig& skin) {
    if (UIImage* i = icon.Get()) i->texture = SkinPicture(skin.iconCircle);
    if (UIText* c = caption.Get()) c->SetKey(skin.description);
    gameObject().SetActive(true);
}

void SkinUnlockedButton::Hide() { gameObject().SetActive(false); }

} // namespace Lumora::UI
