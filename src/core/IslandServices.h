#pragma once

namespace nuvora {

class AppSettings;
class AudioMonitor;
class BatteryMonitor;
class BrightnessMonitor;
class CalendarService;
class ClipboardMonitor;
class ConnectivityMonitor;
class DownloadMonitor;
class FileShelfService;
class MediaMonitor;
class PrivacyActivityMonitor;
class SystemPermissionsService;
class TimerService;
class WeatherService;

// The shared instances the island reads, in the order the composition root
// makes them; the view model and the views reach them by these names.
struct IslandServices {
    AppSettings& settings;
    MediaMonitor& media;
    AudioMonitor& audio;
    BrightnessMonitor& brightness;
    BatteryMonitor& battery;
    CalendarService& calendar;
    WeatherService& weather;
    TimerService& timer;
    DownloadMonitor& download;
    ClipboardMonitor& clipboard;
    FileShelfService& shelf;
    PrivacyActivityMonitor& privacy;
    ConnectivityMonitor& connectivity;
    SystemPermissionsService& permissions;
};

}  // namespace nuvora
