#pragma once

namespace nuvora {

// Whether the default audio output is playing anything at all (some stream
// feeds it). Cheap to ask on the main thread.
class AudioDeviceState {
public:
    virtual ~AudioDeviceState() = default;
    virtual bool isOutputRunning() const = 0;
};

}  // namespace nuvora
