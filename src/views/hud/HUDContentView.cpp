/*
 * Turns an alert into the view tree of its readout. body() packs the display members into one
 * hud::Frame, then visits the alert's payload and passes its fields, together with that frame, to
 * the function that draws this kind. The choice is made by payload type at compile time, and
 * sizes, colours and texts are left to the readout functions. Nothing is stored between calls, so
 * a changed level or animation value shows only after another build.
 */
#include "views/hud/HUDContentView.h"

#include "views/hud/HUDReadouts.h"

namespace nuvora {

hud::Frame HUDContentView::frame() const {
    // Designated initializers must follow the order in which hud::Frame declares its fields. The
    // frame only borrows settings and peekBars, so both must outlive it; taking the address of a
    // reference is what keeps settings non-null here.
    return hud::Frame{.style = style,
                      .notchWidth = notchWidth,
                      .notchHeight = notchHeight,
                      .settings = &settings,
                      .now = now,
                      .motion = motion,
                      .peekBars = peekBars};
}

ui::View HUDContentView::body() const {
    using namespace hud;
    const Frame f = frame();
    return std::visit(
        [&f](const auto& p) -> ui::View {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, HUDAlert::Volume>) {
                return volumeHUD(f, p.level, p.muted);
            } else if constexpr (std::is_same_v<T, HUDAlert::Brightness>) {
                return brightnessHUD(f, p.level);
            } else if constexpr (std::is_same_v<T, HUDAlert::Silent>) {
                return silentHUD(f, p.isSilent);
            } else if constexpr (std::is_same_v<T, HUDAlert::Charging>) {
                return chargingHUD(f, p.percent, p.isCharging);
            } else if constexpr (std::is_same_v<T, HUDAlert::LowBattery>) {
                return lowBatteryHUD(f, p.percent);
            } else if constexpr (std::is_same_v<T, HUDAlert::AirPods>) {
                return airpodsHUD(f, p.name, p.battery);
            } else if constexpr (std::is_same_v<T, HUDAlert::FaceID>) {
                return faceIDHUD(f, p.verified);
            } else if constexpr (std::is_same_v<T, HUDAlert::ScreenLock>) {
                return screenLockHUD(f, p.locked);
            } else if constexpr (std::is_same_v<T, HUDAlert::AirDrop>) {
                return airDropHUD(f, p.fileName, p.progress);
            } else if constexpr (std::is_same_v<T, HUDAlert::Focus>) {
                return focusHUD(f, p.name, p.enabled);
            } else if constexpr (std::is_same_v<T, HUDAlert::WiFi>) {
                return wifiHUD(f, p.enabled, p.ssid);
            } else if constexpr (std::is_same_v<T, HUDAlert::Bluetooth>) {
                return bluetoothHUD(f, p.enabled);
            } else if constexpr (std::is_same_v<T, HUDAlert::ScreenSharing>) {
                return screenSharingHUD(f, p.active, p.label);
            } else if constexpr (std::is_same_v<T, HUDAlert::NowPlayingPeek>) {
                return nowPlayingPeekHUD(f, p);
            } else if constexpr (std::is_same_v<T, HUDAlert::CalendarAlert>) {
                return calendarHUD(f, p.event);
            } else if constexpr (std::is_same_v<T, HUDAlert::Notification>) {
                return notificationHUD(f, p.title, p.subtitle, p.icon, p.color);
            } else {
                // Any payload type without a branch above lands here. The assertion is
                // instantiated only for such types, so a new kind stops the build until it gets
                // its own branch, instead of being drawn as an update.
                static_assert(std::is_same_v<T, HUDAlert::UpdateAvailable>, "every kind has its readout");
                return updateAvailableHUD(f, p.version, p.subtitle);
            }
        },
        alert.payload());
}

}  // namespace nuvora
