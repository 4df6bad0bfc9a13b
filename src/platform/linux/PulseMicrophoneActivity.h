#pragma once

#include <mutex>

#include "platform/ActivitySensor.h"

namespace nuvora {

// A microphone is in use while a PulseAudio source that is no sink's monitor
// is RUNNING (something records from it). Monitors are left out, so the
// island's own level meter, which reads one, never counts. Each reading asks
// the server (PULSE_SERVER, or the usual one) afresh; no server reads false.
class PulseMicrophoneActivity final : public ActivitySensor {
public:
    bool isInUse() override;

    static constexpr int timeoutMs = 2000;

private:
    std::mutex mutex_;  // one reading at a time
};

}  // namespace nuvora
