#pragma once

#include <functional>

namespace nuvora {

// Follows the display brightness. The backlight readings, the 0.75 s timer and
// the brightness-key watch arrive with the backlight backend; until then no
// callback fires.
class BrightnessMonitor final {
public:
    BrightnessMonitor() = default;
    BrightnessMonitor(const BrightnessMonitor&) = delete;
    BrightnessMonitor& operator=(const BrightnessMonitor&) = delete;

    static BrightnessMonitor& shared();

    // The level (0...1) after a real change or a brightness key.
    std::function<void(float level)> onBrightnessChanged;
};

}  // namespace nuvora
