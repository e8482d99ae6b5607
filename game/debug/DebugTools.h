#pragma once
// The debug panel's displays and one-shot tools: the frame-rate and time-scale
// read-outs, extra booster charges, and unlocking every level.
#include <array>

#include "engine/core/GameObject.h"
#include "engine/ui/UI.h"

namespace Lumora::HyperCasual::Components::DebugComponents {

// The smoothed frame time as "60fps\n[16.7ms]". The text is rewritten only
// when what it shows changes, so a steady frame rate costs no text work.
class FPSCounter : public Engine::Component {
public:
    Engine::Handle<Engine::UIText> Display;
    float DeltaTime = 1.f / 60.f;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    std::array<char, 32> _shown{};
};

} // namespace Lumora::HyperCasual::Components::DebugComponents

namespace Lumora::Debug {

// The global time scale as text, every frame (rewritten only when it changes).
class DebugTimeScale : public Engine::Component {
public:
    Engine::Handle<Engine::UIText> text;
    void Update() override;

private:
    float _shown = -1;
};

// Adds 10 regular charges to each booster: MagicHat, MetalBoots, SpringShoes.
class DebugAddBoosters : public Engine::Component {
public:
    static constexpr int kCharges = 10;
    void Awake() override;
    static void AddBoosters();
};

// After a rewarded video: every level won with one star (kept where better),
// the last one selected, and the level list redrawn on its next frame.
class DebugUnlockAllLevels : public Engine::Component {
public:
    void Awake() override;
    static void UnlockAllLevels();
};

} // namespace Lumora::Debug
