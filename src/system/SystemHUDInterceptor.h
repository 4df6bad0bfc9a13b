#pragma once

#include <functional>

#include "base/Lifetime.h"
#include "base/Signal.h"
#include "base/Task.h"
#include "platform/MediaKeySource.h"

namespace nuvora {

class AppSettings;
class AudioMonitor;
class HUDAlert;
class Scheduler;

// Takes the volume keys over from the desktop and watches the brightness keys,
// so the island's readouts replace the system's: each press changes the
// output volume or the display level and raises the matching readout. When
// the keys cannot be had (another program holds a volume key, no display) it
// tries again every 2 s until they can.
class SystemHUDInterceptor final {
public:
    struct Dependencies {
        AppSettings& settings;
        MediaKeySource& keys;
        Scheduler& scheduler;
        // Resolved at each key press, so they may be built after this.
        std::function<AudioMonitor&()> audio;
        std::function<float()> brightness;         // the display level, 0...1
        std::function<void(float)> setBrightness;  // clamps to 0.02...1
        std::function<void(const HUDAlert&, double duration)> showHUD;
    };

    explicit SystemHUDInterceptor(Dependencies deps);
    ~SystemHUDInterceptor();
    SystemHUDInterceptor(const SystemHUDInterceptor&) = delete;
    SystemHUDInterceptor& operator=(const SystemHUDInterceptor&) = delete;

    static SystemHUDInterceptor& shared();

    // Makes sure the keys are held or being retried; harmless to call again.
    void start();
    // Copies showVolumeHUD and showBrightnessHUD; once the keys are held, a
    // readout switched off hands its keys back to the desktop and one switched
    // on takes them again (retrying as start() does when that fails).
    void syncSettings();

    bool isInstalled() const { return installed_; }
    bool interceptVolumeEnabled() const { return interceptVolumeEnabled_; }
    bool interceptBrightnessEnabled() const { return interceptBrightnessEnabled_; }

    static constexpr double retryInterval = 2.0;
    static constexpr float step = 1.0f / 16;
    static constexpr float fineStep = 1.0f / 64;  // Shift and Alt held together

    // What one key event asks for.
    struct KeyAction {
        enum class Kind { none, volume, brightness };
        Kind kind = Kind::none;
        MediaKey key = MediaKey::volumeUp;
        float step = 0;  // volume: unsigned; brightness: signed
        friend bool operator==(const KeyAction&, const KeyAction&) = default;
    };
    static KeyAction actionFor(const MediaKeyEvent& event, bool volumeEnabled, bool brightnessEnabled);

private:
    void copyFlags();
    void attemptInstall();
    void scheduleRetry();
    MediaKeyGroups wantedGroups() const;
    void handle(const MediaKeyEvent& event);
    void changeVolume(MediaKey key, float amount);
    void changeBrightness(float amount);

    Dependencies deps_;
    // Copies for the key handler, which reads them without the settings store.
    bool interceptVolumeEnabled_ = true;
    bool interceptBrightnessEnabled_ = true;
    bool installed_ = false;
    TaskSlot retryTimer_;
    Connection keyListener_;
    Connection lostListener_;
    Lifetime lifetime_;
};

}  // namespace nuvora
