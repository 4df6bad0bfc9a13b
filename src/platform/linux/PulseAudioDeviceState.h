#pragma once

#include <atomic>
#include <memory>

#include "platform/AudioDeviceState.h"

namespace nuvora {

// The default sink's state on the PulseAudio server (PipeWire's Pulse server
// too): running while a stream plays into it. Followed on libpulse's own
// thread through the server's events; asking reads the last answer. Without a
// server the output never runs; a lost server is reconnected.
class PulseAudioDeviceState final : public AudioDeviceState {
public:
    PulseAudioDeviceState();
    ~PulseAudioDeviceState() override;
    PulseAudioDeviceState(const PulseAudioDeviceState&) = delete;
    PulseAudioDeviceState& operator=(const PulseAudioDeviceState&) = delete;

    bool isOutputRunning() const override { return running_->load(); }

private:
    struct Pulse;
    std::shared_ptr<std::atomic<bool>> running_;
    std::unique_ptr<Pulse> pulse_;
};

}  // namespace nuvora
