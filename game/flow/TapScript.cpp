/*
 * Reads tap scripts and interface scripts through one line reader. EachLine cuts the text into
 * lines, ParseLine turns a line into a ScriptAction, and the two Parse functions collect the
 * results and sort them by frame. The At functions use binary search and so depend on that order,
 * as does LastFrame. One malformed line rejects the whole script, with its line number in the
 * message.
 */
#include "game/flow/TapScript.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace Lumora {

namespace {
// Removing '\r' as well lets files with Windows line ends parse like the others.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, which a plain char outside ASCII can have; hence
    // the cast.
    for (auto& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

// Splits off the first word.
std::string_view Word(std::string_view& rest) {
    // What is left is trimmed too, so callers can test `rest.empty()` to see that no argument
    // remains. "30 press Play Now" gives "30" and leaves "press Play Now".
    rest = Trim(rest);
    auto sp = rest.find_first_of(" \t");
    std::string_view w = rest.substr(0, sp);
    rest = sp == std::string_view::npos ? std::string_view{} : Trim(rest.substr(sp));
    return w;
}

// The end pointer must reach the end of the copy, so "0.5px" is refused. The empty check is needed
// because strtof stops at the start of an empty string, which is also its end. NaN fails the range
// comparisons. `out` is written even when the result is false.
bool ParseFraction(std::string_view w, float& out) {
    std::string s(w);
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && out >= 0 && out <= 1;
}

// One line of either kind of script; false with the reason (without the line number).
bool ParseLine(std::string_view line, bool tapsOnly, ScriptAction& a, std::string& why) {
    std::string_view rest = line;
    std::string_view num = Word(rest);
    long long frame = -1;
    auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), frame);
    // Refuses a number too large for a long long, trailing characters as in "12a", and negative
    // frames, which from_chars itself would accept.
    if (ec != std::errc{} || p != num.data() + num.size() || frame < 0) {
        why = "expected a frame number, got '" + std::string(num) + "'";
        return false;
    }
    a.frame = frame;
    std::string_view cmd = Word(rest);
    std::string word = Lower(cmd);
    // Stands before the `tapsOnly` test because both kinds of script share these two commands.
    if ((word == "l" || word == "r") && rest.empty()) {
        a.kind = ScriptAction::Kind::Tap;
        a.right = word == "r";
        return true;
    }
    if (tapsOnly) {
        why = "expected L or R after the frame number";
        return false;
    }
    if (word == "press") {
        if (rest.empty()) {
            why = "press needs the name of an element";
            return false;
        }
        a.kind = ScriptAction::Kind::Press;
        // The rest of the line is the name, so it may contain blanks and needs no quotes.
        a.arg = std::string(rest);
        return true;
    }
    if (word == "await") {
        if (rest.empty()) {
            why = "await needs the name of an element";
            return false;
        }
        a.kind = ScriptAction::Kind::Await;
        a.arg = std::string(rest);
        return true;
    }
    if (word == "open") {
        if (rest.empty()) {
            why = "open needs the name of a panel or popup";
            return false;
        }
        a.kind = ScriptAction::Kind::Open;
        a.arg = std::string(rest);
        return true;
    }
    if (word == "type") {
        if (rest.empty()) {
            why = "type needs the text to type";
            return false;
        }
        a.kind = ScriptAction::Kind::Type;
        // Blanks inside the text are kept; those at either end were trimmed away and cannot be
        // typed.
        a.arg = std::string(rest);
        return true;
    }
    if (word == "click") {
        // The words are taken from left to right. A missing one comes out empty and is refused by
        // ParseFraction, and anything after the second leaves `rest` filled.
        std::string_view xs = Word(rest), ys = Word(rest);
        if (!ParseFraction(xs, a.x) || !ParseFraction(ys, a.y) || !rest.empty()) {
            why = "click needs X and Y, fractions of the screen from 0 to 1";
            return false;
        }
        a.kind = ScriptAction::Kind::Click;
        return true;
    }
    if (word == "drag") {
        std::string_view xs = Word(rest), ys = Word(rest), x2s = Word(rest), y2s = Word(rest);
        if (!ParseFraction(xs, a.x) || !ParseFraction(ys, a.y) || !ParseFraction(x2s, a.x2) ||
            !ParseFraction(y2s, a.y2) || !rest.empty()) {
            why = "drag needs X1 Y1 X2 Y2, fractions of the screen from 0 to 1";
            return false;
        }
        a.kind = ScriptAction::Kind::Drag;
        return true;
    }
    if (word == "key") {
        std::string_view k = Word(rest);
        if (!UIScript::IsKeyName(k) || !rest.empty()) {
            why = "key needs one of Escape, Left, Right, Space, Return, Up, Down, F1";
            return false;
        }
        a.kind = ScriptAction::Kind::Key;
        // Stored in lower case because ScriptRun compares key names that way.
        a.arg = Lower(k);
        return true;
    }
    if (word == "shot" || word == "dump") {
        std::string ext = word == "shot" ? ".png" : ".json";
        std::string file(rest);
        // Requiring more than the extension refuses a bare ".png" and keeps the subtraction from
        // wrapping around. Only the comparison ignores case: "Menu.PNG" is accepted and stored as
        // typed.
        if (file.size() <= ext.size() || Lower(file.substr(file.size() - ext.size())) != ext) {
            why = word + " needs a file name ending in " + ext;
            return false;
        }
        a.kind = word == "shot" ? ScriptAction::Kind::Shot : ScriptAction::Kind::Dump;
        a.arg = file;
        return true;
    }
    // An empty command means the line held nothing but a frame number.
    why = cmd.empty() ? "expected L, R, press, click, drag, key, type, await, shot, dump or open after the frame number"
                      : "unknown command '" + std::string(cmd) +
                            "' (L, R, press, click, drag, key, type, await, shot, dump, open)";
    return false;
}

template <class F>
bool EachLine(std::string_view text, bool tapsOnly, std::string& error, F&& add) {
    int lineNo = 0;
    while (!text.empty()) {
        auto nl = text.find('\n');
        std::string_view line = Trim(text.substr(0, nl));
        // A newline at the end of the text leaves nothing behind, so it adds no extra line.
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        // Counted before blank lines and remarks are skipped, so messages match the line numbers
        // of an editor.
        ++lineNo;
        if (line.empty() || line.front() == '#') continue;
        // A new action for each line, so no argument carries over from the line before.
        ScriptAction a;
        a.line = lineNo;
        std::string why;
        if (!ParseLine(line, tapsOnly, a, why)) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        }
        add(std::move(a));
    }
    return true;
}
} // namespace

std::optional<TapScript> TapScript::Parse(std::string_view text, std::string& error) {
    TapScript script;
    if (!EachLine(text, true, error, [&](ScriptAction a) { script.taps.push_back({a.frame, a.right}); }))
        return std::nullopt;
    std::stable_sort(script.taps.begin(), script.taps.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
    return script;
}

std::vector<Tap> TapScript::At(long long frame) const {
    std::vector<Tap> out;
    auto it = std::lower_bound(taps.begin(), taps.end(), frame, [](const Tap& t, long long f) { return t.frame < f; });
    // Equal frames lie side by side after sorting. For "10 L", "10 L" and "10 R" this returns two
    // taps, one for each side.
    for (; it != taps.end() && it->frame == frame; ++it)
        if (std::find(out.begin(), out.end(), *it) == out.end()) out.push_back(*it);
    return out;
}

std::optional<UIScript> UIScript::Parse(std::string_view text, std::string& error) {
    UIScript script;
    if (!EachLine(text, false, error, [&](ScriptAction a) { script.actions.push_back(std::move(a)); }))
        return std::nullopt;
    // The sort must be stable to keep file order within a frame: lines for frames 20, 10 and 20
    // become 10, then the first 20, then the second.
    std::stable_sort(script.actions.begin(), script.actions.end(),
                     [](auto& a, auto& b) { return a.frame < b.frame; });
    return script;
}

// The pointers lead into `actions`, so the script must not be changed or destroyed while they are
// in use. ScriptRun holds one across frames during a drag.
std::vector<const ScriptAction*> UIScript::At(long long frame) const {
    std::vector<const ScriptAction*> out;
    auto it = std::lower_bound(actions.begin(), actions.end(), frame,
                               [](const ScriptAction& a, long long f) { return a.frame < f; });
    for (; it != actions.end() && it->frame == frame; ++it) out.push_back(&*it);
    return out;
}

// Ignores case. The names here and those handled by KeyOf in ScriptRun have to stay in step.
bool UIScript::IsKeyName(std::string_view name) {
    std::string k = Lower(name);
    return k == "escape" || k == "left" || k == "right" || k == "up" || k == "down" || k == "space" ||
           k == "return" || k == "f1";
}

} // namespace Lumora
