/*
 * Turns enum values into the object names the canvas searches for, and supplies the lower-casing
 * that lets the search ignore case.
 */
#include "game/ui/CanvasController.h"

namespace Lumora::UI {

std::string ToLower(std::string s) {
    // tolower is undefined for negative values other than EOF, and a plain char can be negative,
    // so each byte goes in unsigned.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string CanvasController::PanelName(Panels p) {
    static const char* names[] = {"Menu", "Game", "Skins", "Levels"};
    int i = static_cast<int>(p);
    return i >= 0 && i < 4 ? names[i] : std::to_string(i);
}

std::string CanvasController::PopupName(Popups p) {
    // The order must follow the enum's numbers; a value outside the table, such as 12, yields
    // "12".
    static const char* names[] = {"Settings", "ReviveOffer", "GameEnded", "Level10Info", "Quit",
                                  "RateUs", "Pause", "PreLevelPopup", "BoosterUnlocked", "BoosterShop"};
    int i = static_cast<int>(p);
    return i >= 0 && i < 10 ? names[i] : std::to_string(i);
}

} // namespace Lumora::UI
