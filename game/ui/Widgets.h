#pragma once
// Small builders for the interface screens: rounded panels, captions and
// buttons on the 1080 x 1920 reference layout.
#include <functional>
#include <string>

#include "engine/ui/UI.h"

namespace Lumora::UI {

namespace Palette {
inline const Engine::Color Backdrop{0.02f, 0.03f, 0.08f, 0.78f};
inline const Engine::Color Panel{0.09f, 0.10f, 0.20f, 1.0f};
inline const Engine::Color Accent{0.22f, 0.86f, 1.0f, 1};
inline const Engine::Color Warm{1.0f, 0.56f, 0.25f, 1};
inline const Engine::Color Text{0.93f, 0.95f, 1.0f, 1};
inline const Engine::Color Dim{0.62f, 0.66f, 0.82f, 1};
inline const Engine::Color Gold{1.0f, 0.84f, 0.32f, 1};
} // namespace Palette

Engine::GameObject& MakeRect(Engine::GameObject& parent, const std::string& name, Engine::Vec2 anchor,
                             Engine::Vec2 pos, Engine::Vec2 size);
Engine::GameObject& MakeFill(Engine::GameObject& parent, const std::string& name);
Engine::UIImage& MakeImage(Engine::GameObject& parent, const std::string& name, Engine::Vec2 anchor, Engine::Vec2 pos,
                           Engine::Vec2 size, Engine::Color color, float radius = 0);
Engine::UIText& MakeText(Engine::GameObject& parent, const std::string& name, const std::string& text,
                         Engine::Vec2 anchor, Engine::Vec2 pos, Engine::Vec2 size, float fontSize,
                         Engine::Color color = Palette::Text, Engine::TextAlign align = Engine::TextAlign::Center);
Engine::UIButton& MakeButton(Engine::GameObject& parent, const std::string& name, const std::string& caption,
                             Engine::Vec2 anchor, Engine::Vec2 pos, Engine::Vec2 size, Engine::Color color,
                             std::function<void()> onClick);

} // namespace Lumora::UI
