#pragma once

#include "platform/AudioDeviceState.h"

namespace nuvora::testing {

// An output the test switches on and off.
class FakeAudioDeviceState final : public AudioDeviceState {
public:
    bool isOutputRunning() const override { return running; }
    bool running = false;
};

}  // namespace nuvora::testing
