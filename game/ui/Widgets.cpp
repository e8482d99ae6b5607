/*
 * Builds the UI's basic parts in layers: a placed rectangle first, then an image or text on it,
 * then buttons, switch rows and popup cards made from those. Each builder creates its object under
 * the given parent, in the parent's world, and returns a reference for further setup. Anchors are
 * fractions of the parent's rectangle, and positions are offsets from there.
 */
#include "game/ui/Widgets.h"

#include "game/ui/ButtonBases.h"
#include "game/ui/UI_Popup.h"

namespace Lumora::UI {

using namespace Engine;

GameObject& MakeRect(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    auto& go = parent.world().CreateObject(name, &parent);
    go.AddComponent<RectTransform>().At(anchor, pos, size);
    return go;
}

GameObject& MakeFill(GameObject& parent, const std::string& name) {
    auto& go = parent.world().CreateObject(name, &parent);
    go.AddComponent<RectTransform>().Stretch();
    return go;
}

UIImage& MakeImage(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color color,
                   float radius) {
    auto& img = MakeRect(parent, name, anchor, pos, size).AddComponent<UIImage>();
    img.color = color;
    img.cornerRadius = radius;
    return img;
}

UIText& MakeText(GameObject& parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 pos,
                 Vec2 size, float fontSize, Color color, TextAlign align) {
    auto& t = MakeRect(parent, name, anchor, pos, size).AddComponent<UIText>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.align = align;
    return t;
}

UIText& MakeLabel(GameObject& parent, const std::string& name, const std::string& key, Vec2 anchor, Vec2 pos,
                  Vec2 size, float fontSize, Color color, TextAlign align) {
    // Starts with empty text because SetKey supplies the content from the key.
    auto& t = MakeText(parent, name, "", anchor, pos, size, fontSize, color, align);
    t.SetKey(key);
    return t;
}

UIButton& MakeButton(GameObject& parent, const std::string& name, const std::string& captionKey, Vec2 anchor,
                     Vec2 pos, Vec2 size, Color color, std::function<void()> onClick) {
    // A radius of half the height makes the ends round: a button 150 high gets 75.
    auto& img = MakeImage(parent, name, anchor, pos, size, color, size.y * 0.5f);
    auto& button = img.gameObject().AddComponent<UIButton>();
    img.gameObject().AddComponent<ButtonClick>();
    button.SetOnClick(std::move(onClick));
    // With an empty key no label child is made, so code that fetches the button's text must have
    // passed a key.
    if (!captionKey.empty()) {
        auto& label = MakeLabel(img.gameObject(), "Label", captionKey, {0.5f, 0.5f}, {0, 0}, size, size.y * 0.40f,
                                Palette::Ink);
        auto* rt = label.gameObject().GetComponent<RectTransform>();
        rt->Stretch();
        // On a stretched rectangle sizeDelta is relative to the parent: a 580 by 150 button gets a
        // label 505 wide, 37.5 in from each end.
        rt->sizeDelta = {-size.y * 0.5f, 0}; // keep the caption off the rounded ends
    }
    return button;
}

UIToggle& MakeSwitchRow(GameObject& parent, const std::string& name, const std::string& key, Vec2 anchor, Vec2 pos,
                        float width) {
    auto& row = MakeRect(parent, name + "Row", anchor, pos, {width, 130});
    // For a width of 800 the caption spans 0 to 580 and the switch 610 to 790, so they keep 30
    // apart.
    MakeLabel(row, "Caption", key, {0, 0.5f}, {(width - 200) * 0.5f - 10, 0}, {width - 220, 110}, 58, Palette::Text,
              TextAlign::Left);
    // The switch: a track and a knob that sits right when on.
    auto& track = MakeImage(row, name, {1, 0.5f}, {-100, 0}, {180, 96}, Palette::Quiet, 48);
    auto& toggle = track.gameObject().AddComponent<UIToggle>();
    track.gameObject().AddComponent<ButtonClick>();
    auto& offKnob = MakeImage(track.gameObject(), "OffKnob", {0.5f, 0.5f}, {-42, 0}, {76, 76}, Palette::Dim, 38);
    offKnob.raycastTarget = false;
    // As large as the track and made after the off knob, so it covers that knob while shown.
    // Raycasts are off on these parts so that taps reach the toggle on the track.
    auto& on = MakeImage(track.gameObject(), "On", {0.5f, 0.5f}, {0, 0}, {180, 96}, Palette::Accent, 48);
    on.raycastTarget = false;
    MakeImage(on.gameObject(), "Knob", {0.5f, 0.5f}, {42, 0}, {76, 76}, Palette::Text, 38).raycastTarget = false;
    toggle.graphic = &on.gameObject();
    return toggle;
}

// Returned inactive, so it can be filled before anything of it shows; the caller or its component
// activates it.
GameObject& MakeScreen(GameObject& parent, const std::string& name) {
    auto& go = MakeFill(parent, name);
    go.SetActive(false);
    return go;
}

GameObject& MakePopupCard(GameObject& popup, Vec2 size) {
    auto& dim = MakeImage(popup, "Backdrop", {0.5f, 0.5f}, {}, {}, Palette::Backdrop);
    dim.gameObject().GetComponent<RectTransform>()->Stretch();
    // Eight larger than the face in both directions, which leaves a rim of 4 all round; the radius
    // of 52 is the face's 48 plus that rim.
    auto& edge = MakeImage(popup, "Card", {0.5f, 0.5f}, {0, 0}, {size.x + 8, size.y + 8}, Palette::PanelEdge, 52);
    auto& card = MakeImage(edge.gameObject(), "Face", {0.5f, 0.5f}, {0, 0}, size, Palette::Panel, 48).gameObject();
    // The edge is animated with the face inside it, while the backdrop, its sibling, is not part
    // of the target. A popup component added after this call would not get the target.
    if (auto* p = popup.GetComponent<UI_Popup>()) p->animTarget = &edge.gameObject();
    return card;
}

} // namespace Lumora::UI
