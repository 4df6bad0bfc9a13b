#pragma once

#include <memory>

#include "platform/ActivitySensor.h"

namespace nuvora {

// A microphone is in use while a PulseAudio source that is no sink's monitor
// is RUNNING (something records from it). Monitors are left out, so the
// island's own level meter, which reads one, never counts. The sources are
// followed on one standing connection to the server (PULSE_SERVER, or the
// usual one) through its events; a reading answers from the last listing,
// waiting at most timeoutMs for the first one. No server reads false.
class PulseMicrophoneActivity final : public ActivitySensor {
public:
    PulseMicrophoneActivity();
    ~PulseMicrophoneActivity() override;
    PulseMicrophoneActivity(const PulseMicrophoneActivity&) = delete;
    PulseMicrophoneActivity& operator=(const PulseMicrophoneActivity&) = delete;

    bool isInUse() override;

    static constexpr int timeoutMs = 2000;

private:
    struct Pulse;
    std::unique_ptr<Pulse> pulse_;
};

}  // namespace nuvora
