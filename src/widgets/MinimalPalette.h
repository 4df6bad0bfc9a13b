#pragma once

#include "model/SettingsEnums.h"
#include "ui/Color.h"

namespace nuvora {

class AppSettings;

// The colours of the onboarding and settings windows, which follow the
// program's own dark or light look rather than the desktop's. Rebuilt by each
// view whenever the look changes; it holds nothing but the choice.
struct MinimalPalette {
    bool isLight = false;

    constexpr explicit MinimalPalette(bool light) : isLight(light) {}
    static constexpr MinimalPalette forAppearance(AppAppearanceMode mode) {
        return MinimalPalette(mode == AppAppearanceMode::light);
    }
    static MinimalPalette fromSettings(const AppSettings& settings);

    Color bg() const;          // window background
    Color panel() const;       // card and panel fill
    Color panel2() const;      // segment tracks, small buttons
    Color segActive() const;   // selected segment
    Color line() const;        // hairlines and outlines
    Color lineStrong() const;  // stronger outlines
    Color text() const;        // primary text
    Color muted() const;       // secondary text
    Color dim() const;         // tertiary text
    Color btnBg() const;       // primary button fill
    Color btnFg() const;       // primary button text

    friend constexpr bool operator==(const MinimalPalette&, const MinimalPalette&) = default;
};

}  // namespace nuvora
