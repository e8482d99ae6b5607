#pragma once
// A fresh data folder for one test: preferences and save files go there, the
// player record starts unloaded, and sound runs on the silent back end.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "game/progress/PlayerData.h"

namespace Lumora::Testing {

class TempGameData {
public:
    explicit TempGameData(const char* what = "game") {
        std::string tmpl = (std::filesystem::temp_directory_path() / (std::string("lumora-") + what + "-XXXXXX")).string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        _dir = tmpl;
        Engine::Files::SetDataDir(_dir);
        Engine::Prefs::Reload();
        Data::GameDataBase::Reset();
        Data::FileManager::TakeRestore(); // an earlier test's restore is not this one's to tell
        Engine::AudioSystem::UseSilentBackend();
    }
    ~TempGameData() {
        Engine::Prefs::Reload();
        Data::GameDataBase::Reset();
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }
    TempGameData(const TempGameData&) = delete;
    TempGameData& operator=(const TempGameData&) = delete;
    const std::filesystem::path& Dir() const { return _dir; }

private:
    std::filesystem::path _dir;
};

} // namespace Lumora::Testing
