#pragma once
// Key-value preference store (ints, floats, strings), kept as one JSON file in the
// data folder. Changes live in memory until Save(), which writes atomically; the
// engine saves on pause, focus loss and quit. A corrupted file is logged, set
// aside, and the store starts empty.
#include <string>
#include <string_view>

namespace Lumora::Engine {

class Prefs {
public:
    static constexpr const char* kFileName = "prefs.json";

    static int GetInt(std::string_view key, int def = 0);
    static float GetFloat(std::string_view key, float def = 0.f);
    static std::string GetString(std::string_view key, std::string_view def = "");
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static bool Save();
    // Drops what is in memory and reads the file again (after a data folder change).
    static void Reload();
};

} // namespace Lumora::Engine
