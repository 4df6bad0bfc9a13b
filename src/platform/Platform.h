#pragma once

#include <memory>

#include "platform/AppPresence.h"
#include "platform/AudioCapture.h"
#include "platform/AudioSystem.h"
#include "platform/BacklightDevice.h"
#include "platform/FilePreviewer.h"
#include "platform/GlobalClickMonitor.h"
#include "platform/Haptics.h"
#include "platform/HotkeyBackend.h"
#include "platform/LogSink.h"
#include "platform/LoginItem.h"
#include "platform/MediaKeySource.h"
#include "platform/PanelWindowSystem.h"
#include "platform/Pasteboard.h"
#include "platform/PowerSupplySource.h"
#include "platform/Screens.h"
#include "platform/ScreenLockEvents.h"
#include "platform/ScriptRunner.h"
#include "platform/SettingsBackend.h"
#include "platform/SoundPlayer.h"
#include "platform/StatusTray.h"
#include "platform/Workspace.h"

namespace nuvora {

class Scheduler;

// The set of platform facilities the program runs on; the composition root
// builds the Linux set, tests build fakes.
struct Platform {
    std::unique_ptr<SettingsBackend> settings;
    std::unique_ptr<LoginItem> loginItem;
    std::unique_ptr<LogSink> log;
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
};

// The Linux implementations, each reading the real desktop.
Platform makeLinuxPlatform(Scheduler& scheduler);

}  // namespace nuvora
