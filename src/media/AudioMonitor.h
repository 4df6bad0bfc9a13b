#pragma once

#include <QString>

#include <functional>

#include "base/Lifetime.h"
#include "base/Published.h"
#include "base/Signal.h"
#include "base/Task.h"

namespace nuvora {

class AudioSystem;
class Executor;
class Scheduler;
class ScriptRunner;

// Follows the default audio output: its name, volume and mute state, and
// changes volume and mute of the output and the microphone.
class AudioMonitor final {
public:
    AudioMonitor(AudioSystem& audio, Scheduler& scheduler, Executor& executor, ScriptRunner& scripts);
    ~AudioMonitor();
    AudioMonitor(const AudioMonitor&) = delete;
    AudioMonitor& operator=(const AudioMonitor&) = delete;

    static AudioMonitor& shared();

    Published<float> volume{0.5f};  // 0...1
    Published<bool> isMuted{false};
    Published<QString> outputDeviceName{QStringLiteral("Mac Speakers")};

    // A real volume or mute change, never the first reading.
    std::function<void(float volume, bool muted)> onVolumeChanged;
    // The default output device changed to the named one.
    std::function<void(const QString& newName)> onOutputDeviceChanged;
    // Output moved from another device to speakers; carries the device left.
    std::function<void(const QString& previousName)> onOutputDeviceDisconnected;

    void refreshCurrentDevice(bool notify);
    void readVolumeAndMute(bool notify);
    void setVolume(float level);
    void setMuted(bool muted);
    void setInputMuted(bool muted);

    // The output was last read above 100 % (PulseAudio allows a boost); it
    // still reads and reports as 100 %.
    bool isBoosted() const { return isBoosted_; }

    // The microphone level restored when the input is unmuted.
    float savedInputVolume() const { return savedInputVolume_; }

    static constexpr double pollInterval = 0.45;

private:
    void runScript(QString script);

    AudioSystem& audio_;
    Scheduler& scheduler_;
    Executor& executor_;
    ScriptRunner& scripts_;

    QString currentDeviceId_;  // empty: no device
    QString previousDeviceName_;
    float lastReportedVolume_ = -1;
    bool lastReportedMute_ = false;
    bool isInitialized_ = false;
    bool isBoosted_ = false;
    float savedInputVolume_ = 0.85f;

    Connection deviceListener_;
    Connection levelListener_;
    TaskSlot pollTimer_;
    Lifetime lifetime_;
};

}  // namespace nuvora
