/*
 * Flips the shared static flag on each button click and rewrites the caption, so the label follows
 * the flag.
 */
#include "game/progress/SkinUnlockToggle.h"

#include "engine/ui/UI.h"

namespace Lumora::Data {

using namespace Engine;

void SkinUnlockToggle::Awake() {
    if (!Button) Button = GetComponent<UIButton>();
    // The listener keeps a handle instead of this, so a click after the component is gone does
    // nothing.
    Handle<SkinUnlockToggle> self(*this);
    if (UIButton* b = Button.Get())
        b->onClick.Add([self] {
            if (auto* t = self.Get()) t->Toggle();
        });
}

void SkinUnlockToggle::OnEnable() { Refresh(); }

void SkinUnlockToggle::Toggle() {
    IsOn = !IsOn;
    Refresh();
}

void SkinUnlockToggle::Refresh() {
    if (UIButton* b = Button.Get())
        if (UIText* t = b->GetComponentInChildren<UIText>(true)) t->text = Caption();
}

} // namespace Lumora::Data
