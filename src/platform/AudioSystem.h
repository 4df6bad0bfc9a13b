#pragma once

#include <QString>

#include <optional>

#include "base/Signal.h"

namespace nuvora {

// The default audio output as one device: a sound card's output together with
// its active port, so switching from headphones to speakers on the same card
// is a device change.
struct AudioOutputDevice {
    QString id;    // stable identity of output and port; never empty
    QString name;  // what the user knows it by
    friend bool operator==(const AudioOutputDevice&, const AudioOutputDevice&) = default;
};

// The system's default output and input. Volumes are 0...1 (an output may be
// boosted beyond 1); reads answer nothing when there is no such device. All
// members are used on the main thread, and the signals fire there.
class AudioSystem {
public:
    virtual ~AudioSystem() = default;

    virtual std::optional<AudioOutputDevice> defaultOutput() const = 0;
    virtual std::optional<float> outputVolume() const = 0;
    // Nothing when the output has no mute control.
    virtual std::optional<bool> outputMuted() const = 0;
    // Keeps the balance between channels; false when not accepted.
    virtual bool setOutputVolume(float volume) = 0;
    virtual bool setOutputMuted(bool muted) = 0;

    virtual bool hasInput() const = 0;
    virtual std::optional<float> inputVolume() const = 0;
    virtual bool setInputVolume(float volume) = 0;
    virtual bool setInputMuted(bool muted) = 0;

    // Another output became the default (or the active port changed).
    Signal<> defaultOutputChanged;
    // The default output's volume or mute changed.
    Signal<> outputLevelChanged;
};

}  // namespace nuvora
