/*
 * Turns the text of the run options into checked numbers, reads files named on the command line
 * under a size cap and selects the data folder. The functions report failure the same way: a false
 * or empty result, with one readable message in `why`. Numbers pass a strict character test before
 * they are converted, and CheckRunLimits then looks at the filled config as a whole.
 * ParseRunNumbers stores values one by one as they pass, so after a failure the config may already
 * hold the earlier ones.
 */
#include "game/flow/RunOptions.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <tuple>

#include "engine/core/ReadFile.h"
#include "engine/io/Files.h"

namespace Lumora {

using L = RunOptionLimits;

namespace {
// from_chars stops at the first character it cannot use, so the end pointer must be compared too:
// "1080p" converts to 1080 but is refused. A minus sign does get through here and is left to the
// caller's lower bound. Six characters cannot overflow an int.
bool ParseSide(std::string_view s, int& out) {
    if (s.empty() || s.size() > 6) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
} // namespace

bool ParseScreenSize(std::string_view text, int& width, int& height, std::string& why) {
    // The first 'x' divides the text. In "10x20x30" the height part is "20x30", which ParseSide
    // refuses.
    auto x = text.find('x');
    int w = 0, h = 0;
    if (x == std::string_view::npos || !ParseSide(text.substr(0, x), w) || !ParseSide(text.substr(x + 1), h)) {
        why = "--size must look like 1080x1920";
        return false;
    }
    // The area has its own limit because two allowed sides can still be too much together: 8192 x
    // 2048 is exactly 16777216 pixels and passes, 8192 x 8192 does not.
    if (w < L::minSide || h < L::minSide || w > L::maxSide || h > L::maxSide ||
        static_cast<long long>(w) * h > L::maxPixels) {
        why = "--size " + std::string(text) + " is out of range: each side " + std::to_string(L::minSide) + " to " +
              std::to_string(L::maxSide) + " pixels, at most " + std::to_string(L::maxPixels) + " pixels in all";
        return false;
    }
    // Written only after the checks, so a refused size leaves the caller's values alone.
    width = w;
    height = h;
    return true;
}

bool CheckRunLimits(const Engine::AppConfig& config, std::string& why) {
    // NaN fails both comparisons, so it is refused with the rest.
    if (config.seconds != -1 && !(config.seconds >= 0 && config.seconds <= L::maxSeconds)) {
        // The cast makes the bound print as 86400 and not 86400.000000.
        why = "--seconds must be a number from 0 to " + std::to_string(static_cast<long long>(L::maxSeconds));
        return false;
    }
    for (auto [name, v] : {std::pair{"--frames", config.frames}, {"--frame", config.screenshotFrame}}) {
        if (v != -1 && (v < 0 || v > L::maxFrames)) {
            why = std::string(name) + " must be a whole number from 0 to " + std::to_string(L::maxFrames);
            return false;
        }
    }
    return true;
}

} // namespace Lumora

namespace Lumora {

namespace {
// Plain decimal digits, nothing else (no sign, no hex, no exponent).
bool Digits(std::string_view s) {
    // Eighteen digits fit in a long long, so conversion cannot overflow.
    if (s.empty() || s.size() > 18) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}
bool WholeNumber(std::string_view s, long long lo, long long hi, long long& out) {
    // This has to come first, because from_chars alone would take a leading minus.
    if (!Digits(s)) return false;
    long long v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || v < lo || v > hi) return false;
    out = v;
    return true;
}
// Digits with at most one decimal point ("90", "2.5", ".5").
bool DecimalNumber(std::string_view s, double hi, double& out) {
    // A second point ends up in the fraction, where Digits refuses it: "1.2.3" gives "1" and
    // "2.3".
    auto point = s.find('.');
    std::string_view whole = s.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
    if (whole.empty() && fraction.empty()) return false;
    // strtod also understands "inf", "nan", "0x10" and "1e3"; this test keeps them from reaching
    // it.
    if ((!whole.empty() && !Digits(whole)) || (!fraction.empty() && !Digits(fraction))) return false;
    double v = std::strtod(std::string(s).c_str(), nullptr);
    if (!(v >= 0 && v <= hi)) return false;
    out = v;
    return true;
}
std::string Quoted(const std::string& s) { return "'" + s + "'"; }
} // namespace

bool ParseRunNumbers(const RunNumberTexts& texts, Engine::AppConfig& config, int& level, std::string& why) {
    long long n = 0;
    // The tuples carry pointers, so the loop's copies still write into the config.
    for (auto [name, text, out] : {std::tuple{"--frames", &texts.frames, &config.frames},
                                   std::tuple{"--frame", &texts.frame, &config.screenshotFrame}}) {
        // Only an option that was not given is skipped; one given as "" is parsed and refused.
        if (!*text) continue;
        if (!WholeNumber(**text, 0, L::maxFrames, n)) {
            why = std::string(name) + " must be a whole number from 0 to " + std::to_string(L::maxFrames) + ", not " +
                  Quoted(**text);
            return false;
        }
        *out = n;
    }
    if (texts.seconds) {
        double s = 0;
        if (!DecimalNumber(*texts.seconds, L::maxSeconds, s)) {
            why = "--seconds must be a number from 0 to " + std::to_string(static_cast<long long>(L::maxSeconds)) +
                  ", not " + Quoted(*texts.seconds);
            return false;
        }
        config.seconds = s;
    }
    if (texts.level) {
        if (!WholeNumber(*texts.level, 1, L::maxLevelNumber, n)) {
            why = "--level must be a level number from 1, not " + Quoted(*texts.level);
            return false;
        }
        level = static_cast<int>(n);
    }
    // Also covers values the config held before, for options not given here.
    return CheckRunLimits(config, why);
}

std::optional<std::string> ReadOptionFile(const std::string& path, const char* what, std::uintmax_t maxBytes,
                                          std::string& why) {
    std::string reason;
    auto text = Engine::ReadRegularFile(path, maxBytes, reason);
    if (!text) {
        why = std::string("Cannot read ") + what + " " + path + ": " + reason;
        // Tied to the wording of the reader's reason: without "more than" in it the ending is left
        // off.
        if (reason.find("more than") != std::string::npos) why += " bytes a " + std::string(what) + " may hold";
    }
    return text;
}

bool UseDataDir(const std::string& dir, std::string& why) {
    namespace fs = std::filesystem;
    if (dir.empty()) {
        why = "--data-dir needs a folder name";
        return false;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    // A second code keeps the creation error for the message. Creation failing does not decide the
    // outcome; whether a folder is there afterwards does.
    std::error_code typeEc;
    if (!fs::is_directory(dir, typeEc)) {
        why = "--data-dir " + dir + " is not a folder" + (ec ? " (" + ec.message() + ")" : std::string());
        return false;
    }
    Engine::Files::SetDataDir(dir);
    return true;
}

} // namespace Lumora
