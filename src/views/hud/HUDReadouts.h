#pragma once

#include <optional>

#include <QString>

#include "model/HUDAlert.h"
#include "ui/Color.h"
#include "ui/View.h"
#include "views/hud/HUDLayout.h"

namespace nuvora::hud {

// One builder per alert kind; HUDContentView's body picks the one for its
// alert. Each builds the notch arrangement in notch style and the island one
// otherwise.

// --- Volume, brightness, silent, charging, low battery (HUDLevelReadouts.cpp,
// HUDPowerReadouts.cpp)
ui::View volumeHUD(const Frame& frame, float level, bool muted);
ui::View brightnessHUD(const Frame& frame, float level);
ui::View silentHUD(const Frame& frame, bool isSilent);
ui::View chargingHUD(const Frame& frame, int percent, bool isCharging);
ui::View lowBatteryHUD(const Frame& frame, int percent);
ui::View batteryCapsule(int percent, const Color& color);
// The bar's progress and thickness at rest, and the accent colour of the
// Accent bar style (the application palette's highlight, else system blue).
double volumeBarProgress(float level, bool muted);
double levelBarHeight(bool notch);
Color accentColor();

// --- Calendar, notice, peek, update (HUDNoticeReadouts.cpp)
ui::View nowPlayingPeekHUD(const Frame& frame, const HUDAlert::NowPlayingPeek& peek);
ui::View calendarHUD(const Frame& frame, const UpcomingEvent& event);
ui::View notificationHUD(const Frame& frame, const QString& title, const QString& subtitle, const QString& icon,
                         const Color& color);
ui::View updateAvailableHUD(const Frame& frame, const QString& version, const QString& subtitle);

// --- Audio device, Face ID, screen lock, AirDrop (HUDDeviceReadouts.cpp);
// focus, Wi-Fi, Bluetooth, screen sharing (HUDStatusReadouts.cpp)
ui::View airpodsHUD(const Frame& frame, const QString& name, int battery);
ui::View faceIDHUD(const Frame& frame, bool verified);
ui::View screenLockHUD(const Frame& frame, bool locked);
ui::View airDropHUD(const Frame& frame, const QString& fileName, double progress);
ui::View progressRing(double value, const QString& text, const Color& color, double size);
ui::View focusHUD(const Frame& frame, const QString& name, bool enabled);
ui::View wifiHUD(const Frame& frame, bool enabled, const std::optional<QString>& ssid);
ui::View bluetoothHUD(const Frame& frame, bool enabled);
ui::View screenSharingHUD(const Frame& frame, bool active, const QString& label);

// --- What the host animates: pure rules of each kind, in the file of its
// kind; HUDMotion dispatches over them.
QString volumeSymbol(float level, bool muted);   // replaced when it changes
QString faceIDSymbol(bool verified);             // replaced when it changes
QString lockSymbol(bool locked);                 // replaced (down-up) when it changes
double lockScale(bool locked);                   // the padlock's spring target
double airpodsRingValue(int battery);            // ring share before its floor
double airDropRingValue(double progress);        // ring share before its floor

// Actions of the readouts' controls, as hit targets in the laid-out view.
inline const QString kVolumeBarAction = QStringLiteral("hud.volumeBar");
inline const QString kBrightnessBarAction = QStringLiteral("hud.brightnessBar");
inline const QString kJoinAction = QStringLiteral("hud.calendarJoin");
inline const QString kUpdateAction = QStringLiteral("hud.update");

}  // namespace nuvora::hud
