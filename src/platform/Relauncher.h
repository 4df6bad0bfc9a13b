#pragma once

namespace nuvora {

// Starts a fresh instance of this program. Blocking; runs off the main thread.
// True only once the new instance has started; this one then ends.
class Relauncher {
public:
    virtual ~Relauncher() = default;
    virtual bool startNewInstance() = 0;
};

}  // namespace nuvora
