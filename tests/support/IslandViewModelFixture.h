#pragma once

#include <QTemporaryDir>

#include <vector>

#include "model/AppSettings.h"
#include "core/IslandViewModel.h"
#include "media/AudioMonitor.h"
#include "media/AudioSpectrumAnalyzer.h"
#include "media/MediaMonitor.h"
#include "services/CalendarService.h"
#include "services/ClipboardMonitor.h"
#include "services/DownloadMonitor.h"
#include "services/FileShelfService.h"
#include "services/TimerService.h"
#include "services/UpdateService.h"
#include "services/WeatherService.h"
#include "support/FakeAccessibilityTree.h"
#include "support/FakeAccessoryBatteries.h"
#include "support/FakeActivitySensor.h"
#include "support/FakeBrowserPages.h"
#include "support/FakeAudioCapture.h"
#include "support/FakeAudioDeviceState.h"
#include "support/FakeAudioSystem.h"
#include "support/FakeBacklightDevice.h"
#include "support/FakeDesktopServices.h"
#include "support/FakeDisplayMirroring.h"
#include "support/FakeDoNotDisturb.h"
#include "support/FakeCalendarStore.h"
#include "support/FakeExtendedAttributes.h"
#include "support/FakeFileSharing.h"
#include "support/FakeFolderWatch.h"
#include "support/FakeHaptics.h"
#include "support/FakeMediaKeyPoster.h"
#include "support/FakeHttpClient.h"
#include "support/FakeMediaKeySource.h"
#include "support/FakeMessageDialogs.h"
#include "support/FakeNotifications.h"
#include "support/FakePartialDownloadQuery.h"
#include "support/FakePasteboard.h"
#include "support/FakeMediaRemote.h"
#include "support/FakeNetworkRadios.h"
#include "support/FakePermissionProbe.h"
#include "support/FakePlayerNotifications.h"
#include "support/FakePowerSupplySource.h"
#include "support/FakeRunningApps.h"
#include "support/FakeProcessList.h"
#include "support/FakeRelauncher.h"
#include "support/FakeRunningApplications.h"
#include "support/FakeScreens.h"
#include "support/FakeScriptRunner.h"
#include "support/FakeSettingsBackend.h"
#include "support/FakeScreenLockEvents.h"
#include "support/FakeSoundPlayer.h"
#include "support/FakeWindowList.h"
#include "support/FakeWorkspace.h"
#include "support/ManualScheduler.h"
#include "support/SteppableExecutor.h"
#include "system/BatteryMonitor.h"
#include "system/BrightnessMonitor.h"
#include "system/ConnectivityMonitor.h"
#include "system/PrivacyActivityMonitor.h"
#include "system/SystemPermissionsService.h"
#include "ui/Animation.h"

namespace nuvora::testing {

// A view model on virtual time, with every service it reads built for real and
// the platform faked.
struct IslandViewModelFixture {
    ManualClock clock;
    ManualScheduler scheduler{clock};
    FakeSettingsBackend store;
    AppSettings settings{store};
    FakeScreens screens;
    FakeWorkspace workspace;
    FakeHaptics haptics;
    // The media poll and ticker never stop either: a scheduler of their own.
    ManualScheduler mediaScheduler{clock};
    FakeScriptRunner mediaScripts;
    FakePlayerNotifications playerNotifications;
    FakeRunningApps runningApps;
    FakeMediaRemote mediaRemote;
    FakeMediaKeyPoster mediaKeys;
    FakeAccessibilityTree accessibility;
    FakeAudioDeviceState outputState;
    FakeHttpClient mediaHttp;
    SteppableExecutor mediaExecutor{mediaScheduler};
    MediaMonitor media{MediaMonitor::Dependencies{settings, mediaScheduler, clock, mediaExecutor, mediaScripts,
                                                  playerNotifications, runningApps, mediaRemote, mediaKeys, workspace,
                                                  accessibility, QString(), outputState, {}, mediaHttp}};
    FakeAudioSystem audioSystem;
    FakeScriptRunner scripts;
    SteppableExecutor executor{scheduler};
    // The audio poll never stops; on a scheduler of its own it leaves the
    // view model's queue idle at rest. Tests drive it with audioScheduler.
    ManualScheduler audioScheduler{clock};
    AudioMonitor audio{audioSystem, audioScheduler, executor, scripts};
    // The battery and brightness polls never stop either: same reason.
    ManualScheduler monitorScheduler{clock};
    FakeBacklightDevice backlight;
    FakeMediaKeySource brightnessKeys;
    BrightnessMonitor brightness{backlight, brightnessKeys, monitorScheduler, executor};
    FakePowerSupplySource powerSupply;
    BatteryMonitor battery{powerSupply, monitorScheduler};
    // No calendar access, as on a desktop without a calendar server: the demo
    // events, and no refresh reaching the executor.
    FakeCalendarStore calendarStore{false};
    QList<QUrl> openedUrls;
    CalendarService calendar{calendarStore, monitorScheduler, clock, executor, [this](const QUrl& url) {
                                 openedUrls.push_back(url);
                                 return true;
                             }};
    // The weather fetches on an executor and timer of their own, so they leave
    // the view model's queues alone; the fake web answers nothing.
    FakeHttpClient weatherHttp;
    SteppableExecutor weatherExecutor{monitorScheduler};
    WeatherService weather{{settings, weatherHttp, weatherExecutor, monitorScheduler, {}}};
    FakeSoundPlayer timerSounds;
    // The clock application's poll never stops: on the monitors' scheduler.
    TimerService timer{scheduler, timerSounds,
                       [this](const HUDAlert& alert, double duration) {
                           if (vm) vm->showHUD(alert, duration);
                       },
                       TimerService::ClockAppSources{monitorScheduler, accessibility, runningApps, executor}};
    // The download monitor scans a folder of its own on its own scheduler;
    // tests set its record directly.
    QTemporaryDir downloadsFolder;
    FakeFolderWatch downloadsWatch;
    FakePartialDownloadQuery downloadQuery;
    FakeExtendedAttributes attributes;
    FakeRunningApplications browsers;
    FakeBrowserPages browserPages;
    FakeDesktopServices desktop;
    DownloadMonitor download{{downloadsFolder.path(), downloadsWatch, downloadQuery, attributes, browsers, browserPages,
                              workspace, desktop, monitorScheduler, clock, weatherExecutor, {}}};
    // The clipboard poll never stops: on the monitors' scheduler too.
    FakePasteboard pasteboard;
    ClipboardMonitor clipboard{pasteboard, monitorScheduler, clock};
    FakeFileSharing sharing;
    FileShelfService shelf{desktop, sharing};
    // The privacy and connectivity polls never stop either; their snapshots
    // run on an executor of their own, which tests step by hand.
    SteppableExecutor monitorExecutor{monitorScheduler};
    FakeActivitySensor microphone;
    FakeActivitySensor camera;
    FakeActivitySensor location;
    FakeWindowList windows;
    FakeProcessList processes;
    FakeRunningApplications applications;
    FakeAccessoryBatteries accessories;
    PrivacyActivityMonitor privacy{PrivacyActivityMonitor::Sources{microphone, camera, location, windows, processes,
                                                                   scripts, applications, workspace, accessories},
                                   monitorScheduler, monitorExecutor, clock};
    FakeAudioCapture capture;
    AudioSpectrumAnalyzer spectrum{capture, clock};
    FakeNetworkRadios radios;
    FakeDisplayMirroring mirroring;
    FakeDoNotDisturb doNotDisturb;
    ConnectivityMonitor connectivity{
        ConnectivityMonitor::Sources{radios, mirroring, doNotDisturb, applications, workspace, QString()},
        monitorScheduler, monitorExecutor, clock};
    FakePermissionProbe permissionProbe;
    FakeRelauncher relauncher;
    SystemPermissionsService permissions{SystemPermissionsService::Dependencies{
        permissionProbe, scripts, applications, relauncher, monitorScheduler, monitorExecutor, {}, {}, {}}};
    FakeScreenLockEvents screenLock;
    FakeSoundPlayer sounds;
    // For the views that offer the update; it never checks here.
    FakeNotifications notifications;
    FakeMessageDialogs dialogs;
    UpdateService update{{settings, store, weatherHttp, weatherExecutor, notifications, dialogs, desktop, {}, {}, {}, {}}};
    std::unique_ptr<IslandViewModel> vm;

    // Presentations as assigned, with the animation that went with each.
    struct Change {
        IslandPresentationState state;
        std::optional<Animation> animation;
    };
    std::vector<Change> changes;
    Connection recorder;

    IslandViewModelFixture() {
        screens.list = {FakeScreens::screen(QStringLiteral("Built-in"), QRectF(0, 0, 1512, 982), 25)};
        build();
    }
    int hapticCount() const { return haptics.alignmentFeedbackCount; }

    void build() {
        vm = std::make_unique<IslandViewModel>(IslandViewModel::Dependencies{
            settings, media, audio, brightness, battery, calendar, weather, timer, download, clipboard, shelf, privacy,
            connectivity, permissions, scheduler, clock, screens, workspace, haptics, spectrum, executor, screenLock,
            sounds});
        changes.clear();
        recorder = vm->presentation.subscribe(
            [this](const IslandPresentationState& s) { changes.push_back({s, AnimationScope::current()}); });
    }

    void playMusic(const QString& source = QStringLiteral("Spotify"), bool demo = false) {
        MediaTrack t = MediaTrack::empty();
        t.title = QStringLiteral("Song");
        t.artist = QStringLiteral("Artist");
        t.sourceApp = source;
        t.isPlaying = true;
        t.isDemo = demo;
        media.track = t;
    }
    void runTimer() { timer.start(300, QStringLiteral("Timer")); }

    const IslandPresentationState& presentation() const { return vm->presentation.get(); }
    void advance(double s) { scheduler.advanceSeconds(s); }
};

}  // namespace nuvora::testing
