#pragma once
// Scripts for headless play, one input per line; lines starting with '#' and
// blank lines are ignored; frames count at 60 frames per second.
//
// Tap scripts hold only "<frame> L" and "<frame> R" (the pointer goes down on
// that half of the screen). Interface scripts (`--script`) add:
//   "<frame> press NAME"   click the centre of the element named NAME
//   "<frame> click X Y"    click at fractions of the screen from the top left
//   "<frame> drag X1 Y1 X2 Y2"  press at the first point, move to the second
//                          over ScriptAction::kDragFrames frames, release there
//   "<frame> key NAME"     Escape, Left, Right, Up, Down, Space, Return or F1
//   "<frame> type TEXT"    type the rest of the line into the text field being
//                          edited (the run fails when none is)
//   "<frame> await NAME"   hold the script's clock (the game runs on) until an
//                          element named NAME shows, then run the frame's other
//                          actions: for work that takes real time (a check in
//                          the background); fails after kAwaitSeconds
//   "<frame> shot FILE"    save a screenshot (PNG) after the frame
//   "<frame> dump FILE"    write the visible interface as JSON after the frame
//   "<frame> open NAME"    open the panel or popup of that name (Menu, RateUs,
//                          ...), for screens no tap reaches (pictures, tests)
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Lumora {

struct Tap {
    long long frame = 0;
    bool right = false;
    bool operator==(const Tap&) const = default;
};

struct TapScript {
    std::vector<Tap> taps; // in frame order

    // nullopt with a message naming the line when the text is malformed.
    static std::optional<TapScript> Parse(std::string_view text, std::string& error);
    // The taps of one frame (at most one per side; duplicates collapse).
    std::vector<Tap> At(long long frame) const;
};

struct ScriptAction {
    enum class Kind { Tap, Press, Click, Drag, Key, Type, Await, Shot, Dump, Open };
    static constexpr int kDragFrames = 12;
    static constexpr double kAwaitSeconds = 120;
    long long frame = 0;
    Kind kind = Kind::Tap;
    bool right = false; // Tap
    std::string arg;    // Press, Await, Open: the name; Key: the key name; Type: the text; Shot, Dump: the file
    float x = 0, y = 0; // Click, Drag: fractions of the screen from the top left
    float x2 = 0, y2 = 0; // Drag: where it ends
    int line = 0;       // where it came from, for error messages
};

struct UIScript {
    std::vector<ScriptAction> actions; // in frame order, file order within a frame

    // nullopt with "line N: ..." when a line cannot be parsed.
    static std::optional<UIScript> Parse(std::string_view text, std::string& error);
    // The actions of one frame, in file order.
    std::vector<const ScriptAction*> At(long long frame) const;
    long long LastFrame() const { return actions.empty() ? -1 : actions.back().frame; }
    // The key names a script may use.
    static bool IsKeyName(std::string_view name);
};

} // namespace Lumora
