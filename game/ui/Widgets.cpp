#include "game/ui/Widgets.h"

#include "game/ui/ButtonBases.h"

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

UIButton& MakeButton(GameObject& parent, const std::string& name, const std::string& caption, Vec2 anchor, Vec2 pos,
                     Vec2 size, Color color, std::function<void()> onClick) {
    auto& img = MakeImage(parent, name, anchor, pos, size, color, size.y * 0.5f);
    auto& button = img.gameObject().AddComponent<UIButton>();
    img.gameObject().AddComponent<ButtonClick>();
    button.SetOnClick(std::move(onClick));
    auto& label = MakeText(img.gameObject(), "Label", caption, {0.5f, 0.5f}, {0, 0}, size, size.y * 0.42f,
                           Color(0.03f, 0.04f, 0.10f, 1));
    label.gameObject().GetComponent<RectTransform>()->Stretch();
    return button;
}

} // namespace Lumora::UI
