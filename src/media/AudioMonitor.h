#pragma once

#include <QString>

#include <functional>

#include "base/Published.h"

namespace nuvora {

// Follows the default audio output: its name, volume and mute state. The
// readings, the device listener and the 0.45 s poll arrive with the audio
// backend; until then the values keep their initial state.
class AudioMonitor final {
public:
    AudioMonitor() = default;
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
};

}  // namespace nuvora
