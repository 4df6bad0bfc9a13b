/*
 * Decides whether two readouts count as the same and names their kinds. Equality first requires
 * the same case, then hands both payloads to the overload of same() for that case, where levels
 * and progress get a tolerance and the other compared fields must match exactly.
 */
#include "model/HUDAlert.h"

#include <cmath>

namespace nuvora {

namespace {

// Strict: the difference must be below the bound; a NaN is never close.
bool levelsClose(float a, float b) { return std::fabs(a - b) < 0.005f; }
// Closeness does not carry over a chain: 0.500 equals 0.508 and 0.508 equals 0.516, but 0.500 and
// 0.516 differ by 0.016 and are unequal.
bool progressClose(double a, double b) { return std::fabs(a - b) < 0.01; }

using A = HUDAlert;

bool same(const A::Volume& a, const A::Volume& b) { return levelsClose(a.level, b.level) && a.muted == b.muted; }
bool same(const A::Brightness& a, const A::Brightness& b) { return levelsClose(a.level, b.level); }
bool same(const A::Silent& a, const A::Silent& b) { return a.isSilent == b.isSilent; }
bool same(const A::Charging& a, const A::Charging& b) { return a.percent == b.percent && a.isCharging == b.isCharging; }
bool same(const A::LowBattery& a, const A::LowBattery& b) { return a.percent == b.percent; }
bool same(const A::AirPods& a, const A::AirPods& b) { return a.name == b.name && a.battery == b.battery; }
bool same(const A::FaceID& a, const A::FaceID& b) { return a.verified == b.verified; }
bool same(const A::ScreenLock& a, const A::ScreenLock& b) { return a.locked == b.locked; }
bool same(const A::AirDrop& a, const A::AirDrop& b) {
    return a.fileName == b.fileName && progressClose(a.progress, b.progress);
}
bool same(const A::Focus& a, const A::Focus& b) { return a.name == b.name && a.enabled == b.enabled; }
bool same(const A::WiFi& a, const A::WiFi& b) { return a.enabled == b.enabled && a.ssid == b.ssid; }
bool same(const A::Bluetooth& a, const A::Bluetooth& b) { return a.enabled == b.enabled; }
bool same(const A::ScreenSharing& a, const A::ScreenSharing& b) { return a.active == b.active && a.label == b.label; }
bool same(const A::NowPlayingPeek& a, const A::NowPlayingPeek& b) { return a.title == b.title && a.artist == b.artist; }
bool same(const A::CalendarAlert& a, const A::CalendarAlert& b) { return a.event.id == b.event.id; }
bool same(const A::Notification& a, const A::Notification& b) {
    return a.title == b.title && a.subtitle == b.subtitle && a.icon == b.icon;
}
bool same(const A::UpdateAvailable& a, const A::UpdateAvailable& b) {
    return a.version == b.version && a.subtitle == b.subtitle;
}

}  // namespace

bool operator==(const HUDAlert& a, const HUDAlert& b) {
    // Must come before the visit: std::get below throws when b holds another case.
    if (a.payload_.index() != b.payload_.index()) return false;
    return std::visit(
        [&b](const auto& lhs) {
            using Case = std::decay_t<decltype(lhs)>;
            // The overload is picked at compile time for each case, so a case added to the variant
            // without its own same() does not compile.
            return same(lhs, std::get<Case>(b.payload_));
        },
        a.payload_);
}

QString caseName(HUDAlert::Kind kind) {
    // Indexed by the number of the kind, so the order must match Kind exactly: airDrop is 8 and
    // reads names[8]. A new kind needs its name at the same position.
    static const char* const names[] = {
        "volume", "brightness", "silent",        "charging",       "lowBattery",    "airpods",
        "faceID", "screenLock", "airDrop",       "focus",          "wifi",          "bluetooth",
        "screenSharing", "nowPlayingPeek", "calendarAlert", "notification", "updateAvailable",
    };
    return QString::fromLatin1(names[static_cast<int>(kind)]);
}

}  // namespace nuvora
