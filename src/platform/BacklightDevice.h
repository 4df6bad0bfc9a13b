#pragma once

#include <optional>

namespace nuvora {

// The backlight of the display, with levels as fractions of its range.
class BacklightDevice {
public:
    virtual ~BacklightDevice() = default;

    // Picks the display to follow: the first that answers a read. False when
    // none does. Called once, on the main thread, before anything else.
    virtual bool find() = 0;

    // The level of the display found; none when it cannot be read. Main thread.
    virtual std::optional<float> read() = 0;

    // Sets the display found to the nearest level it has (0...1) and returns
    // that level; none when refused. May block on a system service: it runs
    // on a background thread, one write at a time.
    virtual std::optional<float> write(float level) = 0;
};

}  // namespace nuvora
