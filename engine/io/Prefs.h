#pragma once
// Key-value preference store (ints, floats, strings), kept as one JSON file in the
// data folder. Changes live in memory until Save(), which writes atomically; the
// engine saves on pause, focus loss and quit. A corrupted file is logged, set
// aside, and the store starts empty.
//
// The file can be edited by hand, so a stored value is checked on every read:
// an int must be a whole number within the int range (and within the caller's
// bounds when given), a float finite and within the float range. Anything else
// reads as the caller's default, and a warning names the key once per run; the
// stored value stays until the key is set again.
#include <climits>
#include <string>
#include <string_view>

namespace Lumora::Engine {

class Prefs {
public:
    static constexpr const char* kFileName = "prefs.json";

    static int GetInt(std::string_view key, int def = 0);
    // As GetInt, also refusing a stored value outside min..max (a counter that
    // can never be negative, a switch that is 0 or 1).
    static int GetInt(std::string_view key, int def, int min, int max);
    // Adds `delta` to the stored value (read as GetInt(key, def, 0, INT_MAX)),
    // saturating at 0 and INT_MAX instead of wrapping; returns the new value.
    // For counters: jumps made, popups shown.
    static int AddToCounter(std::string_view key, int delta, int def = 0);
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
