#pragma once

#include <memory>

#include "platform/AccessibilityTree.h"
#include "platform/AccessoryBatteries.h"
#include "platform/ActivitySensor.h"
#include "platform/AppPresence.h"
#include "platform/AudioCapture.h"
#include "platform/AudioDeviceState.h"
#include "platform/AudioSystem.h"
#include "platform/BacklightDevice.h"
#include "platform/CalendarStore.h"
#include "platform/BrowserPages.h"
#include "platform/FilePreviewer.h"
#include "platform/FileSharing.h"
#include "platform/DisplayMirroring.h"
#include "platform/DoNotDisturb.h"
#include "platform/DesktopServices.h"
#include "platform/ExtendedAttributes.h"
#include "platform/FolderWatch.h"
#include "platform/GlobalClickMonitor.h"
#include "platform/Haptics.h"
#include "platform/HotkeyBackend.h"
#include "platform/HttpClient.h"
#include "platform/LogSink.h"
#include "platform/LoginItem.h"
#include "platform/MediaKeyPoster.h"
#include "platform/MediaKeySource.h"
#include "platform/MessageDialogs.h"
#include "platform/MediaRemote.h"
#include "platform/NetworkRadios.h"
#include "platform/Notifications.h"
#include "platform/PartialDownloadQuery.h"
#include "platform/PanelWindowSystem.h"
#include "platform/Pasteboard.h"
#include "platform/PermissionProbe.h"
#include "platform/PlayerNotifications.h"
#include "platform/PowerSupplySource.h"
#include "platform/ProcessList.h"
#include "platform/Relauncher.h"
#include "platform/RunningApplications.h"
#include "platform/RunningApps.h"
#include "platform/ProcessSignaller.h"
#include "platform/Screens.h"
#include "platform/ScreenLockEvents.h"
#include "platform/ScriptRunner.h"
#include "platform/SettingsBackend.h"
#include "platform/SoundPlayer.h"
#include "platform/StatusTray.h"
#include "platform/WindowList.h"
#include "platform/Workspace.h"

namespace nuvora {

class Scheduler;

// The set of platform facilities the program runs on; the composition root
// builds the Linux set, tests build fakes. Members go in reverse order of
// declaration, so whatever another member uses is declared before it: the
// settings write (and may report) once more as they go.
struct Platform {
    std::unique_ptr<LogSink> log;
    std::unique_ptr<SettingsBackend> settings;
    std::unique_ptr<LoginItem> loginItem;
    std::unique_ptr<Screens> screens;
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<Haptics> haptics;
    std::unique_ptr<HotkeyBackend> hotkeys;
    std::unique_ptr<PanelWindowSystem> panelWindows;
    std::unique_ptr<GlobalClickMonitor> globalClicks;
    std::unique_ptr<StatusTray> tray;
    std::unique_ptr<AppPresence> presence;
    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<ScriptRunner> scripts;
    std::unique_ptr<AudioCapture> capture;  // the system-audio monitor
    std::unique_ptr<MediaKeySource> mediaKeys;
    // A second watch of the brightness keys, for the brightness monitor.
    std::unique_ptr<MediaKeySource> brightnessKeys;
    std::unique_ptr<ScreenLockEvents> screenLock;
    std::unique_ptr<SoundPlayer> sounds;
    std::unique_ptr<PowerSupplySource> power;
    std::unique_ptr<BacklightDevice> backlight;
    std::unique_ptr<Pasteboard> pasteboard;
    std::unique_ptr<FilePreviewer> previewer;
    // The privacy readings, the call applications and the accessories.
    std::unique_ptr<ActivitySensor> microphone;
    std::unique_ptr<ActivitySensor> camera;
    std::unique_ptr<ActivitySensor> location;
    std::unique_ptr<WindowList> windows;
    std::unique_ptr<ProcessList> processes;
    std::unique_ptr<RunningApplications> applications;
    std::unique_ptr<AccessoryBatteries> accessories;
    // Radios, mirroring and the desktop's do-not-disturb.
    std::unique_ptr<NetworkRadios> radios;
    std::unique_ptr<DisplayMirroring> mirroring;
    std::unique_ptr<DoNotDisturb> doNotDisturb;
    std::unique_ptr<PermissionProbe> permissionProbe;
    std::unique_ptr<Relauncher> relauncher;
    std::unique_ptr<CalendarStore> calendar;
    std::unique_ptr<FileSharing> sharing;
    // The players: their announcements, the running applications, media
    // control and keys, and other applications' window trees.
    std::unique_ptr<PlayerNotifications> playerNotifications;
    std::unique_ptr<RunningApps> runningApps;
    std::unique_ptr<MediaRemote> mediaRemote;
    std::unique_ptr<MediaKeyPoster> mediaKeyPoster;
    std::unique_ptr<AccessibilityTree> accessibility;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<DesktopServices> desktop;
    std::unique_ptr<BrowserPages> browserPages;
    // The download monitor's sources.
    std::unique_ptr<FolderWatch> downloadsWatch;
    std::unique_ptr<PartialDownloadQuery> downloadQuery;
    std::unique_ptr<ExtendedAttributes> attributes;
    // The update check's notification and dialog.
    std::unique_ptr<Notifications> notifications;
    std::unique_ptr<MessageDialogs> dialogs;
    std::unique_ptr<AudioDeviceState> outputState;
    std::unique_ptr<ProcessSignaller> signaller;  // stops screen recorders
};

// The Linux implementations, each reading the real desktop.
Platform makeLinuxPlatform(Scheduler& scheduler);

}  // namespace nuvora
