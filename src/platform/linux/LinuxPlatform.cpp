/*
 * Builds the Linux implementation behind each platform interface and returns them in one struct
 * that owns them. One slot is passed to another just once: settings gets a plain pointer to the
 * log, so the log is made first. Several constructors already do work here, such as reading the
 * settings file or trying the X display. Failures of that kind are kept inside the object and show
 * up later in its answers, for example as a folder watch that returns false.
 */
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include "platform/Platform.h"
#include "platform/linux/DBusFilePreviewer.h"
#include "platform/linux/AtSpiAccessibilityTree.h"
#include "platform/linux/BluezAccessoryBatteries.h"
#include "platform/linux/DBusNetworkRadios.h"
#include "platform/linux/DBusPropertySensor.h"
#include "platform/linux/DBusScreenSaverEvents.h"
#include "platform/linux/DesktopDoNotDisturb.h"
#include "platform/linux/EvolutionCalendarStore.h"
#include "platform/linux/FreedesktopDesktopServices.h"
#include "platform/linux/FreedesktopNotifications.h"
#include "platform/linux/FreedesktopSoundPlayer.h"
#include "platform/linux/InotifyFolderWatch.h"
#include "platform/linux/LinuxExtendedAttributes.h"
#include "platform/linux/JsonSettingsBackend.h"
#include "platform/linux/LinuxPermissionProbe.h"
#include "platform/linux/LogindSessionBrightness.h"
#include "platform/linux/NullFileSharing.h"
#include "platform/linux/NullHaptics.h"
#include "platform/linux/LinuxRunningApps.h"
#include "platform/linux/MprisMediaRemote.h"
#include "platform/linux/MprisPlayerNotifications.h"
#include "platform/linux/MprisScriptBridge.h"
#include "platform/linux/NullRelauncher.h"
#include "platform/linux/NullPartialDownloadQuery.h"
#include "platform/linux/ProcBrowserPages.h"
#include "platform/linux/ProcProcessList.h"
#include "platform/linux/ProcRunningApplications.h"
#include "platform/linux/ProcVideoDeviceActivity.h"
#include "platform/linux/ProcProcessSignaller.h"
#include "platform/linux/PulseAudioCapture.h"
#include "platform/linux/PulseAudioDeviceState.h"
#include "platform/linux/PulseAudioSystem.h"
#include "platform/linux/QtPasteboard.h"
#include "platform/linux/PulseMicrophoneActivity.h"
#include "platform/linux/QtHttpClient.h"
#include "platform/linux/QtMessageDialogs.h"
#include "platform/linux/QtScreens.h"
#include "platform/linux/RandrDisplayMirroring.h"
#include "platform/linux/QtStatusTray.h"
#include "platform/linux/StderrLogSink.h"
#include "platform/linux/SysfsBacklight.h"
#include "platform/linux/SysfsPowerSupply.h"
#include "platform/linux/X11AppPresence.h"
#include "platform/linux/X11GlobalClickMonitor.h"
#include "platform/linux/X11PanelWindowSystem.h"
#include "platform/linux/X11HotkeyBackend.h"
#include "platform/linux/X11MediaKeys.h"
#include "platform/linux/X11WindowList.h"
#include "platform/linux/X11Workspace.h"
#include "platform/linux/XTestMediaKeyPoster.h"
#include "platform/linux/XdgAutostartLoginItem.h"

namespace nuvora {

// Call this once the application object exists, since applicationFilePath() below needs it, and on
// the thread that runs the Qt event loop, where the folder watch's notifier delivers its events.
// The settings also remember the calling thread: their flush at exit() writes pending changes only
// when exit() runs on that same thread. The scheduler is kept by reference for delayed writes and
// must outlive the settings.
Platform makeLinuxPlatform(Scheduler& scheduler) {
    Platform p;
    p.log = std::make_unique<StderrLogSink>();
    // Loads the stored values at once. The log must outlive this object, because its destructor
    // flushes and may report a failed save; the two members' order in Platform therefore matters,
    // as members are destroyed in reverse order of declaration.
    p.settings = std::make_unique<JsonSettingsBackend>(JsonSettingsBackend::defaultFilePath(), scheduler, p.log.get());
    // The same base folder, with the same fallback, as JsonSettingsBackend::defaultFilePath()
    // uses: with no location from Qt and a home of /home/a, it is /home/a/.config. Change both
    // together to keep the settings and the login item under one base.
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
    p.loginItem = std::make_unique<XdgAutostartLoginItem>(config, QCoreApplication::applicationFilePath());
    p.screens = std::make_unique<QtScreens>();
    p.workspace = std::make_unique<X11Workspace>(DesktopApplicationLauncher());
    p.signaller = std::make_unique<ProcProcessSignaller>();
    p.haptics = std::make_unique<NullHaptics>();
    p.hotkeys = std::make_unique<X11HotkeyBackend>();
    p.panelWindows = std::make_unique<X11PanelWindowSystem>();
    p.globalClicks = std::make_unique<X11GlobalClickMonitor>();
    p.tray = std::make_unique<QtStatusTray>();
    p.presence = std::make_unique<X11AppPresence>();
    p.audio = std::make_unique<PulseAudioSystem>();
    p.scripts = std::make_unique<MprisScriptBridge>();
    p.capture = std::make_unique<PulseAudioCapture>();
    p.mediaKeys = std::make_unique<X11MediaKeys>();
    // A second object of the same class as mediaKeys, not a shared one, so each slot owns its own
    // and can be released alone.
    p.brightnessKeys = std::make_unique<X11MediaKeys>();
    p.screenLock = std::make_unique<DBusScreenSaverEvents>();
    p.sounds = std::make_unique<FreedesktopSoundPlayer>();
    p.power = std::make_unique<SysfsPowerSupply>();
    // The brightness object has no slot of its own; its ownership passes to the backlight.
    p.backlight = std::make_unique<SysfsBacklight>(std::make_unique<LogindSessionBrightness>());
    p.pasteboard = std::make_unique<QtPasteboard>();
    p.previewer = std::make_unique<DBusFilePreviewer>();
    p.microphone = std::make_unique<PulseMicrophoneActivity>();
    p.camera = std::make_unique<ProcVideoDeviceActivity>();
    p.location = std::make_unique<DBusPropertySensor>(DBusPropertySensor::geoClueInUse());
    p.windows = std::make_unique<X11WindowList>();
    p.processes = std::make_unique<ProcProcessList>();
    p.applications = std::make_unique<ProcRunningApplications>();
    p.accessories = std::make_unique<BluezAccessoryBatteries>();
    p.radios = std::make_unique<DBusNetworkRadios>();
    p.mirroring = std::make_unique<RandrDisplayMirroring>();
    p.doNotDisturb = std::make_unique<DesktopDoNotDisturb>();
    // Tries the display named by $DISPLAY now and keeps the result for its lifetime, so a display
    // that is unreachable at this moment stays reported that way.
    p.permissionProbe = std::make_unique<LinuxPermissionProbe>();
    p.relauncher = std::make_unique<NullRelauncher>();
    p.calendar = std::make_unique<EvolutionCalendarStore>();
    p.sharing = std::make_unique<NullFileSharing>();
    p.playerNotifications = std::make_unique<MprisPlayerNotifications>();
    p.runningApps = std::make_unique<LinuxRunningApps>();
    p.mediaRemote = std::make_unique<MprisMediaRemote>();
    p.mediaKeyPoster = std::make_unique<XTestMediaKeyPoster>();
    p.accessibility = std::make_unique<AtSpiAccessibilityTree>();
    p.http = std::make_unique<QtHttpClient>();
    p.desktop = std::make_unique<FreedesktopDesktopServices>();
    p.browserPages = std::make_unique<ProcBrowserPages>();
    // No folder is watched yet; that starts with the first watch() call.
    p.downloadsWatch = std::make_unique<InotifyFolderWatch>();
    p.downloadQuery = std::make_unique<NullPartialDownloadQuery>();
    p.attributes = std::make_unique<LinuxExtendedAttributes>();
    // Uses the session bus connection, which Qt shares across the process, as the desktop services
    // above do.
    p.notifications = std::make_unique<FreedesktopNotifications>();
    p.dialogs = std::make_unique<QtMessageDialogs>();
    p.outputState = std::make_unique<PulseAudioDeviceState>();
    // The log pointer held by the settings stays valid when the struct is moved: moving a
    // unique_ptr leaves the object it owns at the same address.
    return p;
}

}  // namespace nuvora
