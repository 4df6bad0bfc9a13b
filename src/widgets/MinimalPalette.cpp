#include "widgets/MinimalPalette.h"

#include "model/AppSettings.h"

namespace nuvora {

MinimalPalette MinimalPalette::fromSettings(const AppSettings& settings) {
    return forAppearance(settings.appearanceMode());
}

Color MinimalPalette::bg() const {
    return isLight ? Color::rgb(0.961, 0.961, 0.969) : Color::rgb(0.039, 0.039, 0.043);
}

Color MinimalPalette::panel() const {
    return isLight ? Color::white() : Color::rgb(0.067, 0.067, 0.075);
}

Color MinimalPalette::panel2() const {
    return isLight ? Color::rgb(0.941, 0.941, 0.953) : Color::rgb(0.094, 0.094, 0.106);
}

Color MinimalPalette::segActive() const {
    return isLight ? Color::white() : Color::rgb(0.165, 0.165, 0.18);
}

Color MinimalPalette::line() const {
    return isLight ? Color::black(0.08) : Color::white(0.08);
}

Color MinimalPalette::lineStrong() const {
    return isLight ? Color::black(0.16) : Color::white(0.16);
}

Color MinimalPalette::text() const {
    return isLight ? Color::rgb(0.067, 0.067, 0.075) : Color::rgb(0.929, 0.929, 0.937);
}

Color MinimalPalette::muted() const {
    return isLight ? Color::rgb(0.369, 0.369, 0.4) : Color::rgb(0.545, 0.545, 0.565);
}

Color MinimalPalette::dim() const {
    return isLight ? Color::rgb(0.549, 0.549, 0.58) : Color::rgb(0.365, 0.365, 0.384);
}

Color MinimalPalette::btnBg() const {
    return isLight ? Color::rgb(0.067, 0.067, 0.075) : Color::rgb(0.957, 0.957, 0.961);
}

Color MinimalPalette::btnFg() const {
    return isLight ? Color::white() : Color::rgb(0.039, 0.039, 0.043);
}

}  // namespace nuvora
