#pragma once
// Builders for the interface screens, on the 1080 x 1920 reference layout: one
// look for every panel and popup (rounded cards, pill buttons, captions by
// localization key).
#include <functional>
#include <string>

#include "engine/ui/UI.h"

namespace Lumora::UI {

namespace Palette {
inline const Engine::Color Backdrop{0.02f, 0.03f, 0.08f, 0.80f};
inline const Engine::Color Panel{0.09f, 0.10f, 0.20f, 1.0f};
inline const Engine::Color PanelEdge{0.22f, 0.86f, 1.0f, 0.35f};
inline const Engine::Color Inset{0.13f, 0.15f, 0.28f, 1.0f};
inline const Engine::Color Accent{0.22f, 0.86f, 1.0f, 1};
inline const Engine::Color Warm{1.0f, 0.56f, 0.25f, 1};
inline const Engine::Color Text{0.93f, 0.95f, 1.0f, 1};
inline const Engine::Color Dim{0.62f, 0.66f, 0.82f, 1};
inline const Engine::Color Gold{1.0f, 0.84f, 0.32f, 1};
inline const Engine::Color Ink{0.03f, 0.04f, 0.10f, 1};
inline const Engine::Color Quiet{0.30f, 0.33f, 0.52f, 1};
} // namespace Palette

Engine::GameObject& MakeRect(Engine::GameObject& parent, const std::string& name, Engine::Vec2 anchor,
                             Engine::Vec2 pos, Engine::Vec2 size);
Engine::GameObject& MakeFill(Engine::GameObject& parent, const std::string& name);
Engine::UIImage& MakeImage(Engine::GameObject& parent, const std::string& name, Engine::Vec2 anchor, Engine::Vec2 pos,
                           Engine::Vec2 size, Engine::Color color, float radius = 0);
// A text as given (not localized).
Engine::UIText& MakeText(Engine::GameObject& parent, const std::string& name, const std::string& text,
                         Engine::Vec2 anchor, Engine::Vec2 pos, Engine::Vec2 size, float fontSize,
                         Engine::Color color = Palette::Text, Engine::TextAlign align = Engine::TextAlign::Center);
// A text from the localization table by key; it follows language switches.
Engine::UIText& MakeLabel(Engine::GameObject& parent, const std::string& name, const std::string& key,
                          Engine::Vec2 anchor, Engine::Vec2 pos, Engine::Vec2 size, float fontSize,
                          Engine::Color color = Palette::Text, Engine::TextAlign align = Engine::TextAlign::Center);
// A pill button with a localized caption (none for an empty key) and its click sound.
Engine::UIButton& MakeButton(Engine::GameObject& parent, const std::string& name, const std::string& captionKey,
                             Engine::Vec2 anchor, Engine::Vec2 pos, Engine::Vec2 size, Engine::Color color,
                             std::function<void()> onClick);
// A settings row: a localized caption on the left and an on/off switch on the right.
Engine::UIToggle& MakeSwitchRow(Engine::GameObject& parent, const std::string& name, const std::string& key,
                                Engine::Vec2 anchor, Engine::Vec2 pos, float width);

// A full-screen object, hidden: a panel or popup of the canvas.
Engine::GameObject& MakeScreen(Engine::GameObject& parent, const std::string& name);
// A dimmed, tap-blocking backdrop and a rounded card in the middle; returns the
// card, which the popup's open and close animations scale.
Engine::GameObject& MakePopupCard(Engine::GameObject& popup, Engine::Vec2 size);

} // namespace Lumora::UI
