#pragma once
// Vibration requests in the vocabulary phones use (impact, notification,
// selection, the device's default buzz). They rumble the first attached game
// controller through SDL when the controller subsystem is up and one is
// connected, and in a browser that offers navigator.vibrate (phones) they
// vibrate the device with VibrationPattern; otherwise they do nothing you can
// feel. Every request is kept in a short log, oldest first, so the game's
// haptic patterns can be checked.
//
// Main thread only.
#include <cstddef>
#include <vector>

namespace Lumora::Engine {

class Haptics {
public:
    enum class ImpactStyle { Light, Medium, Heavy };
    enum class NotificationType { Success, Warning, Error };
    enum class Kind { Impact, Notification, Selection, Vibrate };

    struct Request {
        Kind kind = Kind::Vibrate;
        ImpactStyle impact = ImpactStyle::Light;                 // for Kind::Impact
        NotificationType notification = NotificationType::Success; // for Kind::Notification
        bool rumbled = false;  // a controller took it (not part of equality)
        bool vibrated = false; // the browser's vibration took it (neither)

        bool operator==(const Request& o) const {
            return kind == o.kind && (kind != Kind::Impact || impact == o.impact) &&
                   (kind != Kind::Notification || notification == o.notification);
        }
    };

    static void Impact(ImpactStyle style);
    static void Notification(NotificationType type);
    static void Selection();
    // The device's default vibration.
    static void Vibrate();

    // The on/off milliseconds a phone's vibration motor plays for a request:
    // one pulse whose length carries the strength, and for notifications the
    // two- or three-tap rhythms phones use.
    static std::vector<int> VibrationPattern(const Request& r);

    static constexpr size_t kRecentCapacity = 32;
    static const std::vector<Request>& Recent();
    static void ClearRecent();

    // Closes the controller opened for rumble (shutdown; the next request reopens).
    static void CloseController();

    // Request builders, for comparing against Recent().
    static Request ImpactRequest(ImpactStyle s) { return {Kind::Impact, s, {}, false, false}; }
    static Request NotificationRequest(NotificationType t) { return {Kind::Notification, {}, t, false, false}; }
    static Request SelectionRequest() { return {Kind::Selection, {}, {}, false, false}; }
    static Request VibrateRequest() { return {Kind::Vibrate, {}, {}, false, false}; }
};

} // namespace Lumora::Engine
