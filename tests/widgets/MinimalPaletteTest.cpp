/*
 * Pins the colours of the minimal palette in both looks and the way a look is chosen. A table
 * pairs each accessor with its two expected values and one test walks it against a light and a
 * dark palette; the other test derives palettes from an appearance mode and from live settings.
 */
#include <gtest/gtest.h>

#include "model/AppSettings.h"
#include "widgets/MinimalPalette.h"
#include "support/FakeSettingsBackend.h"

namespace nuvora {
namespace {

using Accessor = Color (MinimalPalette::*)() const;

// The accessor is a pointer to a member function, so one loop can call it on either palette. A
// colour without a row in the table is not checked.
struct Expected {
    const char* name;
    Accessor colour;
    Color light;
    Color dark;
};

// Only the two line colours name an opacity: black at that strength for light, white for dark.
const Expected expected[] = {
    {"bg", &MinimalPalette::bg, Color::rgb(0.961, 0.961, 0.969), Color::rgb(0.039, 0.039, 0.043)},
    {"panel", &MinimalPalette::panel, Color::rgb(1, 1, 1), Color::rgb(0.067, 0.067, 0.075)},
    {"panel2", &MinimalPalette::panel2, Color::rgb(0.941, 0.941, 0.953), Color::rgb(0.094, 0.094, 0.106)},
    {"segActive", &MinimalPalette::segActive, Color::rgb(1, 1, 1), Color::rgb(0.165, 0.165, 0.18)},
    {"line", &MinimalPalette::line, Color::rgb(0, 0, 0, 0.08), Color::rgb(1, 1, 1, 0.08)},
    {"lineStrong", &MinimalPalette::lineStrong, Color::rgb(0, 0, 0, 0.16), Color::rgb(1, 1, 1, 0.16)},
    {"text", &MinimalPalette::text, Color::rgb(0.067, 0.067, 0.075), Color::rgb(0.929, 0.929, 0.937)},
    {"muted", &MinimalPalette::muted, Color::rgb(0.369, 0.369, 0.4), Color::rgb(0.545, 0.545, 0.565)},
    {"dim", &MinimalPalette::dim, Color::rgb(0.549, 0.549, 0.58), Color::rgb(0.365, 0.365, 0.384)},
    {"btnBg", &MinimalPalette::btnBg, Color::rgb(0.067, 0.067, 0.075), Color::rgb(0.957, 0.957, 0.961)},
    {"btnFg", &MinimalPalette::btnFg, Color::rgb(1, 1, 1), Color::rgb(0.039, 0.039, 0.043)},
};

// Compares channel by channel without stopping, so a failure shows which channels are off.
void expectColour(const Color& actual, const Color& want) {
    EXPECT_DOUBLE_EQ(actual.red, want.red);
    EXPECT_DOUBLE_EQ(actual.green, want.green);
    EXPECT_DOUBLE_EQ(actual.blue, want.blue);
    EXPECT_DOUBLE_EQ(actual.opacity, want.opacity);
}

TEST(MinimalPaletteTest, EveryColourHasItsLightAndDarkValue) {
    const MinimalPalette light(true);
    const MinimalPalette dark(false);
    for (const Expected& e : expected) {
        {
            // The braces end this trace before the dark check, so a failure carries the label of
            // one look only.
            SCOPED_TRACE(std::string(e.name) + " light");
            expectColour((light.*e.colour)(), e.light);
        }
        {
            SCOPED_TRACE(std::string(e.name) + " dark");
            expectColour((dark.*e.colour)(), e.dark);
        }
    }
}

TEST(MinimalPaletteTest, LightOnlyForTheLightAppearance) {
    EXPECT_TRUE(MinimalPalette::forAppearance(AppAppearanceMode::light).isLight);
    EXPECT_FALSE(MinimalPalette::forAppearance(AppAppearanceMode::dark).isLight);

    testing::FakeSettingsBackend store;
    AppSettings settings(store);
    EXPECT_FALSE(MinimalPalette::fromSettings(settings).isLight);  // dark by default
    // The palette is derived again after this write, and must follow the new mode.
    settings.setAppearanceMode(AppAppearanceMode::light);
    EXPECT_TRUE(MinimalPalette::fromSettings(settings).isLight);
}

}  // namespace
}  // namespace nuvora
