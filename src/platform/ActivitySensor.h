#pragma once

namespace nuvora {

// Whether something on the machine is in use right now: a microphone, a
// camera, the location service. A reading may block, so it is taken off the
// main thread; implementations are safe to call from any thread. A reading
// that cannot be taken answers false.
class ActivitySensor {
public:
    virtual ~ActivitySensor() = default;
    virtual bool isInUse() = 0;
};

}  // namespace nuvora
