#pragma once
// Small helpers shared by the files of PlayerController (one file per concern:
// input, jump, landing, death, revive, collectibles). Not for use elsewhere.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace Lumora::Game {

inline void SetActive(const Engine::Handle<Engine::GameObject>& h, bool active) {
    if (Engine::GameObject* go = h.Get()) go->SetActive(active);
}

} // namespace Lumora::Game
