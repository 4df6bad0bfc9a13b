#pragma once

#include <QObject>

#include <cstdint>
#include <memory>

#include "platform/AudioSystem.h"

namespace nuvora {

// The default sink and source of a PulseAudio server (PipeWire's Pulse server
// too), named by PULSE_SERVER or found as usual. libpulse runs on a thread of
// its own; the state it reports is copied to the main thread, where reads
// answer from that copy without waiting on the server. When there is no
// server, or it goes away, every read answers nothing and it keeps trying to
// connect.
class PulseAudioSystem final : public AudioSystem {
public:
    PulseAudioSystem();
    ~PulseAudioSystem() override;
    PulseAudioSystem(const PulseAudioSystem&) = delete;
    PulseAudioSystem& operator=(const PulseAudioSystem&) = delete;

    std::optional<AudioOutputDevice> defaultOutput() const override;
    std::optional<float> outputVolume() const override;
    std::optional<bool> outputMuted() const override;
    bool setOutputVolume(float volume) override;
    bool setOutputMuted(bool muted) override;

    bool hasInput() const override;
    std::optional<float> inputVolume() const override;
    bool setInputVolume(float volume) override;
    bool setInputMuted(bool muted) override;

    // True once the server's state has arrived, false while disconnected.
    bool isConnected() const { return state_.connected; }

    // What the server thread reports; public for the thread's code only.
    struct State {
        bool connected = false;
        std::optional<AudioOutputDevice> output;
        float outputVolume = 0;
        bool outputMuted = false;
        bool input = false;
        float inputVolume = 0;
        bool inputMuted = false;
        std::uint64_t writesBefore = 0;  // how many writes the server had seen when this was read
    };
    struct Pulse;

private:
    enum class Device { sink, source };
    void apply(const State& state);
    bool writeDevice(Device device, std::optional<float> volume, std::optional<bool> muted);

    QObject receiver_;  // main-thread target of the server thread's reports
    State state_;
    std::uint64_t writes_ = 0;
    std::unique_ptr<Pulse> pulse_;
};

}  // namespace nuvora
