#pragma once

#include <QStringList>

#include "platform/AudioSystem.h"

namespace nuvora::testing {

// Audio devices a test scripts: it sets the fields and fires the signals;
// writes land in the fields (unless refused) and in the log.
class FakeAudioSystem final : public AudioSystem {
public:
    std::optional<AudioOutputDevice> output = AudioOutputDevice{QStringLiteral("builtin"), QStringLiteral("Speakers")};
    std::optional<float> volume = 0.5f;
    std::optional<bool> muted = false;  // nothing: no mute control
    bool refuseVolume = false;
    bool refuseMute = false;

    bool input = true;
    std::optional<float> micVolume = 0.7f;
    bool micMuted = false;
    bool mutingZeroesMic = false;  // some inputs read as silent once muted

    QStringList log;  // "volume 0.6", "mute 1", "input-mute 1", "input-volume 0.5"

    std::optional<AudioOutputDevice> defaultOutput() const override { return output; }
    std::optional<float> outputVolume() const override { return output ? volume : std::nullopt; }
    std::optional<bool> outputMuted() const override { return output ? muted : std::nullopt; }
    bool setOutputVolume(float v) override {
        if (!output || !volume || refuseVolume) return false;
        log << QStringLiteral("volume %1").arg(double(v));
        volume = v;
        return true;
    }
    bool setOutputMuted(bool m) override {
        if (!output || !muted || refuseMute) return false;
        log << QStringLiteral("mute %1").arg(int(m));
        muted = m;
        return true;
    }

    bool hasInput() const override { return input; }
    std::optional<float> inputVolume() const override {
        if (!input) return std::nullopt;
        return mutingZeroesMic && micMuted ? std::optional<float>(0.0f) : micVolume;
    }
    bool setInputVolume(float v) override {
        if (!input) return false;
        log << QStringLiteral("input-volume %1").arg(double(v));
        micVolume = v;
        return true;
    }
    bool setInputMuted(bool m) override {
        if (!input) return false;
        log << QStringLiteral("input-mute %1").arg(int(m));
        micMuted = m;
        return true;
    }
};

}  // namespace nuvora::testing
