/*
 * Turns each haptic request into a controller rumble, a browser vibration or both, and logs it.
 * The four request calls build a Request and hand it to Send, which gets a controller from
 * Controller, takes motor strengths from PatternFor, plays VibrationPattern when in a browser, and
 * then stores the request with flags for what accepted it. The open controller and the log share
 * one function-local static, so both last between calls.
 */
#include "engine/audio/Haptics.h"

#include <SDL.h>

#include "engine/platform/Browser.h"

namespace Lumora::Engine {

namespace {
// Motor strengths run from 0 to 0xFFFF: a medium impact drives the low-frequency motor at 0x4000,
// about a quarter, and the high-frequency one at 0x8000, about half, for 35 ms.
struct Rumble {
    Uint16 low, high;
    Uint32 ms;
};

// Short, distinct pulses: a controller motor cannot play the phone patterns'
// multi-tap rhythms, so strength and length carry the difference.
Rumble PatternFor(const Haptics::Request& r) {
    switch (r.kind) {
    case Haptics::Kind::Impact:
        switch (r.impact) {
        case Haptics::ImpactStyle::Light: return {0x1800, 0x4000, 20};
        case Haptics::ImpactStyle::Medium: return {0x4000, 0x8000, 35};
        case Haptics::ImpactStyle::Heavy: return {0x9000, 0xC000, 50};
        }
        break;
    case Haptics::Kind::Notification:
        switch (r.notification) {
        case Haptics::NotificationType::Success: return {0x3000, 0x9000, 90};
        case Haptics::NotificationType::Warning: return {0x6000, 0x9000, 140};
        case Haptics::NotificationType::Error: return {0xA000, 0xC000, 200};
        }
        break;
    case Haptics::Kind::Selection: return {0x0000, 0x3000, 12};
    case Haptics::Kind::Vibrate: return {0xFFFF, 0xFFFF, 400};
    }
    return {0, 0, 0};
}

struct HapticsState {
    std::vector<Haptics::Request> recent;
    SDL_GameController* controller = nullptr;
};
HapticsState& S() {
    static HapticsState s;
    return s;
}

SDL_GameController* Controller() {
    auto& s = S();
    if (s.controller && SDL_GameControllerGetAttached(s.controller)) return s.controller;
    // The cached controller was unplugged, so its handle is closed before the search below looks
    // for another.
    if (s.controller) {
        SDL_GameControllerClose(s.controller);
        s.controller = nullptr;
    }
    // Never start SDL subsystems from here: headless runs have none.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return nullptr;
    // A failed open stores null and the loop tries the next device, so null is returned when none
    // opens.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i))
            if ((s.controller = SDL_GameControllerOpen(i))) break;
    return s.controller;
}

// Takes a copy so that it can fill in the result flags before logging.
void Send(Haptics::Request r) {
    if (SDL_GameController* gc = Controller()) {
        Rumble p = PatternFor(r);
        r.rumbled = SDL_GameControllerRumble(gc, p.low, p.high, p.ms) == 0;
    }
    if (Browser::IsBrowser()) r.vibrated = Browser::Vibrate(Haptics::VibrationPattern(r));
    auto& recent = S().recent;
    // Dropping the oldest first keeps the log at kRecentCapacity: with 32 entries, one goes and
    // one comes.
    if (recent.size() >= Haptics::kRecentCapacity) recent.erase(recent.begin());
    recent.push_back(r);
}
} // namespace

std::vector<int> Haptics::VibrationPattern(const Request& r) {
    switch (r.kind) {
    case Kind::Impact:
        switch (r.impact) {
        case ImpactStyle::Light: return {10};
        case ImpactStyle::Medium: return {20};
        case ImpactStyle::Heavy: return {35};
        }
        break;
    case Kind::Notification:
        switch (r.notification) {
        // Entries alternate on and off: 15 ms on, 60 off, 25 on.
        case NotificationType::Success: return {15, 60, 25};
        case NotificationType::Warning: return {30, 80, 30};
        case NotificationType::Error: return {40, 60, 40, 60, 40};
        }
        break;
    case Kind::Selection: return {6};
    case Kind::Vibrate: return {400};
    }
    return {};
}

void Haptics::Impact(ImpactStyle style) { Send(ImpactRequest(style)); }
void Haptics::Notification(NotificationType type) { Send(NotificationRequest(type)); }
void Haptics::Selection() { Send(SelectionRequest()); }
void Haptics::Vibrate() { Send(VibrateRequest()); }

// This is the live log, so later requests change what the reference shows.
const std::vector<Haptics::Request>& Haptics::Recent() { return S().recent; }
void Haptics::ClearRecent() { S().recent.clear(); }

void Haptics::CloseController() {
    auto& s = S();
    if (s.controller) SDL_GameControllerClose(s.controller);
    // Controller tests this pointer first, so a closed handle must not stay in it.
    s.controller = nullptr;
}

} // namespace Lumora::Engine
