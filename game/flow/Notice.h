#pragma once
// The start-up notice scene "health": before the game scene, it asks the channel
// for its name and either moves on at once or shows the rights holder for three
// seconds. It also picks the first language of a fresh install.
#include <string>

#include "engine/core/World.h"
#include "engine/ui/UI.h"

class APKHealth : public Lumora::Engine::Component {
public:
    static constexpr const char* kScene = "health";
    Lumora::Engine::Handle<Lumora::Engine::GameObject> health; // the notice panel
    std::string NextScene;

    // Loads the notice scene unless it is already the active one (the app's
    // start-up hook, before the first scene).
    static void Initialize();
    // The first language: "en" on a build without a channel host; with one,
    // "en" for the channel "overseas" and "zh" for any other.
    static std::string FirstLanguage(const std::string& channel, bool hasChannelHost);
    // Stores "lang" only when the player has none yet: a choice made in the
    // settings survives every later start.
    static void StoreFirstLanguage(const std::string& channel, bool hasChannelHost);

    void Start() override;
};

namespace Lumora {
// Registers the notice scene (RegisterGame does).
void RegisterNoticeScene();
} // namespace Lumora
