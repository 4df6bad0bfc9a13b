#pragma once

#include <cstddef>
#include <functional>

namespace nuvora {

// Capture of everything the machine plays: the default output's monitor, as
// mono 32-bit float samples. Every callback runs on the capture's own thread,
// one at a time, and none runs (or is still running) once stop() returns.
class AudioCapture {
public:
    struct Callbacks {
        // Once per start: whether the monitor could be opened.
        std::function<void(bool ok)> started;
        // Each buffer read, after a successful start.
        std::function<void(const float* samples, std::size_t count)> buffer;
        // The stream failed or ended on its own after a successful start.
        std::function<void()> ended;
    };

    virtual ~AudioCapture() = default;

    // Begins opening the monitor at sampleRate and returns at once; a capture
    // already running is stopped first.
    virtual void start(int sampleRate, Callbacks callbacks) = 0;
    // Returns at once; the stream closes behind it.
    virtual void stop() = 0;
};

}  // namespace nuvora
