/*
 * Checks the HUD readouts for volume, brightness, silent mode, charging and low battery, and the
 * parts they are built from: the level bar, the battery gauge and the gap left for the notch. A
 * test takes a frame in notch or island style, may change the settings or the frame's motion
 * values, builds a readout from it and looks into the laid-out nodes. Settings and motion values
 * are put in place before the readout is built. Where a rule holds for both styles, one loop runs
 * over the two frames, and the differences are spelled out by asking the frame for its style.
 */
#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/HUDFrameFixture.h"
#include "ui/Layout.h"
#include "views/hud/HUDReadouts.h"

namespace nuvora::testing {
namespace {

using hud::Frame;
using ui::LaidOutNode;
using ui::NodeKind;

const Color kRed = systemColor(SystemColor::red);
const Color kYellow = systemColor(SystemColor::yellow);
// The accent expected while charging, at 5% as well as at 100%.
const Color kGreen = Color::rgb(0.19, 0.85, 0.35);
// This tint and the next belong to the decibel style's volume bar: the warm one still holds at
// 0.78, the hot one has taken over at 0.8125.
const Color kWarm = Color::rgb(1.0, 0.72, 0.32);
const Color kHot = Color::rgb(1.0, 0.42, 0.25);

struct HUDLevelAndPowerTest : HUDFrameFixture {
    // Laid out in the content space the island gives these readouts (its
    // size less the container's side insets).
    static ui::LayoutResult lay(const ui::View& view, const Frame& f) {
        // For a notch of 196 points the width comes to 196 + 228 - 36 = 388. The island gets 278 -
        // 24 = 254, whatever the notch.
        return ui::layout(view, f.isNotch() ? QSizeF(f.notchWidth + 228 - 36, 36) : QSizeF(278 - 24, 38));
    }
};

// A glow is laid out as a shadow node, so null means that no part of the readout glows.
const LaidOutNode* shadowIn(const ui::LayoutResult& laid) {
    return laid.root.find([](const LaidOutNode& n) { return n.kind == NodeKind::shadow; });
}

// The colour of the bar's fill capsule.
Color fillColour(const LaidOutNode& bar) {
    const LaidOutNode* fill = bar.findId(QStringLiteral("fill"));
    // A missing node is recorded as a failure, but the helper goes on and returns a clear colour,
    // so the test can continue without following a null pointer.
    EXPECT_NE(fill, nullptr);
    const LaidOutNode* shape = fill ? fill->find([](const LaidOutNode& n) { return n.kind == NodeKind::shape; }) : nullptr;
    EXPECT_NE(shape, nullptr);
    return shape ? shape->color : Color::clear();
}

// Finds the bar by its action and not by an id, so a bar that lost its action would be noticed
// too. The reference points into the layout and holds only as long as that layout lives.
const LaidOutNode& bar(const ui::LayoutResult& laid, const QString& action) {
    const LaidOutNode* node = laid.findAction(action);
    EXPECT_NE(node, nullptr);
    return *node;
}

TEST_F(HUDLevelAndPowerTest, VolumeIconFollowsTheLevelInSinglePrecision) {
    const struct {
        // Apart from 0.01 and NaN these are sixteenths, which a float holds exactly. They stand on
        // either side of each change: 0.01 is still crossed out and 0.0625 has one wave, 0.3125
        // one and 0.375 two, 0.625 two and 0.6875 three.
        float level;
        const char* symbol;
    } cases[] = {{0, "speaker.slash.fill"},       {0.01f, "speaker.slash.fill"},  {0.0625f, "speaker.wave.1.fill"},
                 {0.3125f, "speaker.wave.1.fill"}, {0.375f, "speaker.wave.2.fill"}, {0.625f, "speaker.wave.2.fill"},
                 {0.6875f, "speaker.wave.3.fill"}, {1, "speaker.wave.3.fill"},
                 {std::numeric_limits<float>::quiet_NaN(), "speaker.slash.fill"}};
    for (const Frame& f : {notch(), island()}) {
        for (const auto& c : cases) {
            // Checked on the function by itself and then in the readout, so the readout cannot
            // follow a rule of its own.
            EXPECT_EQ(hud::volumeSymbol(c.level, false), QLatin1String(c.symbol)) << c.level;
            const auto laid = lay(hud::volumeHUD(f, c.level, false), f);
            const LaidOutNode* icon = laid.findSymbol(QLatin1String(c.symbol));
            ASSERT_NE(icon, nullptr) << c.level;
            EXPECT_EQ(icon->color, Color::white());
        }
    }
}

TEST_F(HUDLevelAndPowerTest, MutedVolumeIsRedAtZeroInEveryBarStyleAndGlowsOnlyInDecibel) {
    for (const HUDBarStyle style : {HUDBarStyle::white, HUDBarStyle::accent, HUDBarStyle::glow, HUDBarStyle::decibel}) {
        settings.setSoundBarStyle(style);
        for (const Frame& f : {notch(), island()}) {
            // A level of 0.8 goes in together with the mute, and the mute has to win: crossed-out
            // icon, red fill, progress 0.
            const auto laid = lay(hud::volumeHUD(f, 0.8f, true), f);
            const LaidOutNode* icon = laid.findSymbol(QStringLiteral("speaker.slash.fill"));
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(icon->color, kRed);
            EXPECT_EQ(fillColour(bar(laid, hud::kVolumeBarAction)), kRed);
            const LaidOutNode* fill = bar(laid, hud::kVolumeBarAction).findId(QStringLiteral("fill"));
            // At 0 the fill is as wide as it is high, so it does not vanish.
            EXPECT_DOUBLE_EQ(fill->frame.width(), hud::levelBarHeight(f.isNotch())) << "progress 0: the round dot";
            if (f.isNotch()) {
                EXPECT_NE(laid.findText(QStringLiteral("Muted")), nullptr) << "the label";
                EXPECT_NE(laid.findText(QStringLiteral("0%")), nullptr);
            } else {
                EXPECT_EQ(laid.texts(), QStringList{QStringLiteral("Muted")}) << "the percentage's place";
            }
            const LaidOutNode* glow = shadowIn(laid);
            // Even the glow style has no shadow here: its glow belongs to the brightness bar. In
            // decibel style the glow takes the bar's own tint at 65% opacity.
            if (style == HUDBarStyle::decibel) {
                ASSERT_NE(glow, nullptr);
                EXPECT_EQ(glow->color, kRed.withOpacity(0.65));
                EXPECT_DOUBLE_EQ(glow->effectRadius(), 5);
            } else {
                EXPECT_EQ(glow, nullptr) << static_cast<int>(style);
            }
        }
    }
}

TEST_F(HUDLevelAndPowerTest, PercentagesRoundHalvesAwayFromZeroAndNonNumbersReadZero) {
    const struct {
        // 0.125 is 12.5 percent and reads 13%, where rounding halves to even would give 12%. 0.375
        // is 37.5 and reads 38%, while 0.0625 is 6.25 and goes down to 6%. Infinity reads 0% like
        // NaN, and not 100%.
        float level;
        const char* text;
    } cases[] = {{0.125f, "13%"}, {0.375f, "38%"}, {0.0625f, "6%"}, {1, "100%"},
                 {std::numeric_limits<float>::quiet_NaN(), "0%"}, {std::numeric_limits<float>::infinity(), "0%"}};
    for (const Frame& f : {notch(), island()}) {
        for (const auto& c : cases) {
            // Volume and brightness are both checked, as each shows a percentage of its own.
            const auto volume = lay(hud::volumeHUD(f, c.level, false), f);
            const LaidOutNode* text = volume.findText(QLatin1String(c.text));
            ASSERT_NE(text, nullptr) << c.level;
            EXPECT_EQ(text->font.design, FontDesign::rounded);
            EXPECT_TRUE(text->font.monospacedDigits);
            EXPECT_EQ(text->font.size, f.isNotch() ? 11 : 11.5);
            const auto brightness = lay(hud::brightnessHUD(f, c.level), f);
            EXPECT_NE(brightness.findText(QLatin1String(c.text)), nullptr) << c.level;
        }
    }
}

TEST_F(HUDLevelAndPowerTest, BarColoursAndGlowsByStyle) {
    // Read while the test runs, because the accent comes from the application's palette and can
    // differ from one desktop to the next.
    const Color accent = hud::accentColor();
    const struct {
        HUDBarStyle style;
        float level;
        Color volumeTint;
        bool volumeGlows;
        Color brightnessTint;
        // The sun keeps its yellow whatever the bar's tint, except in glow style, where it turns
        // white with the bar.
        Color sunColour;
        bool brightnessGlows;
    } cases[] = {
        {HUDBarStyle::white, 0.5f, Color::white(), false, Color::white(), kYellow, false},
        {HUDBarStyle::accent, 0.5f, accent, false, accent, kYellow, false},
        {HUDBarStyle::glow, 0.5f, Color::white(), false, Color::white(), Color::white(), true},
        {HUDBarStyle::decibel, 0.78f, kWarm, true, kYellow, kYellow, false},
        {HUDBarStyle::decibel, 0.8125f, kHot, true, kYellow, kYellow, false},
    };
    for (const auto& c : cases) {
        // Sound and display each have a bar style of their own. Both get the same one here, so a
        // single row can hold what is expected of the two.
        settings.setSoundBarStyle(c.style);
        settings.setDisplayBarStyle(c.style);
        for (const Frame& f : {notch(), island()}) {
            const auto volume = lay(hud::volumeHUD(f, c.level, false), f);
            EXPECT_EQ(fillColour(bar(volume, hud::kVolumeBarAction)), c.volumeTint) << c.level;
            const LaidOutNode* glow = shadowIn(volume);
            // Stops at a glow that is missing or should not be there, so the colour below is read
            // only when there is a node to read it from.
            ASSERT_EQ(glow != nullptr, c.volumeGlows);
            if (glow) {
                EXPECT_EQ(glow->color, c.volumeTint.withOpacity(0.65));
            }

            const auto brightness = lay(hud::brightnessHUD(f, c.level), f);
            EXPECT_EQ(fillColour(bar(brightness, hud::kBrightnessBarAction)), c.brightnessTint);
            const LaidOutNode* sun = brightness.findSymbol(QStringLiteral("sun.max.fill"));
            ASSERT_NE(sun, nullptr);
            EXPECT_EQ(sun->color, c.sunColour);
            glow = shadowIn(brightness);
            ASSERT_EQ(glow != nullptr, c.brightnessGlows);
            if (glow) {
                // The brightness glow is stronger than that of the volume bar: white at 80% with a
                // radius of 6, against the tint at 65% with a radius of 5.
                EXPECT_EQ(glow->color, Color::white(0.8));
                EXPECT_DOUBLE_EQ(glow->effectRadius(), 6);
            }
        }
    }
}

TEST_F(HUDLevelAndPowerTest, AccentIsThePalettesHighlight) {
    // The palette belongs to the whole application. It is kept here and put back at the end, or
    // the test colour would carry over into later tests of the same process.
    const QPalette saved = QGuiApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Highlight, QColor(0x12, 0x34, 0x56));
    QGuiApplication::setPalette(palette);
    EXPECT_EQ(Color::hexString(hud::accentColor()), QStringLiteral("#123456"));
    QGuiApplication::setPalette(saved);
}

TEST_F(HUDLevelAndPowerTest, SunChangesAtThirtyFivePercent) {
    for (const Frame& f : {notch(), island()}) {
        // The mark itself counts as bright. As a float, 0.35 is slightly below the double 0.35, so
        // a comparison in double precision would put it on the dim side. The next level down,
        // 0.3125, is clearly below in either.
        const auto bright = lay(hud::brightnessHUD(f, 0.35f), f);
        const auto dim = lay(hud::brightnessHUD(f, 0.3125f), f);
        EXPECT_NE(bright.findSymbol(QStringLiteral("sun.max.fill")), nullptr);
        EXPECT_NE(dim.findSymbol(QStringLiteral("sun.min.fill")), nullptr);
    }
}

TEST_F(HUDLevelAndPowerTest, NotchArrangementWidthsLabelsAndPercentage) {
    const Frame f = notch();
    auto laid = lay(hud::volumeHUD(f, 0.5f, false), f);
    // 66 points beside the percentage. Without it, further down, the bar takes 30 more and is 96
    // wide.
    EXPECT_DOUBLE_EQ(bar(laid, hud::kVolumeBarAction).frame.width(), 66);
    const LaidOutNode* percent = laid.findText(QStringLiteral("50%"));
    ASSERT_NE(percent, nullptr);
    EXPECT_DOUBLE_EQ(percent->frame.right(), laid.size.width()) << "the percentage ends the row";
    // The node that carries the action is 14 high while the painted fill is only 5, which leaves
    // the pointer more to hit than can be seen.
    EXPECT_DOUBLE_EQ(bar(laid, hud::kVolumeBarAction).frame.height(), 14);
    EXPECT_DOUBLE_EQ(laid.findId(QStringLiteral("fill"))->frame.height(), 5);
    EXPECT_NE(laid.findText(QStringLiteral("Sound")), nullptr);
    const auto brightness = lay(hud::brightnessHUD(f, 0.5f), f);
    EXPECT_NE(brightness.findText(QStringLiteral("Display")), nullptr);

    // The frame was made before this change, yet readouts built from it follow the new setting, so
    // it need not be made again.
    settings.setShowHUDPercentage(false);
    laid = lay(hud::volumeHUD(f, 0.5f, false), f);
    EXPECT_DOUBLE_EQ(bar(laid, hud::kVolumeBarAction).frame.width(), 96);
    EXPECT_EQ(laid.texts(), QStringList{QStringLiteral("Sound")});

    // The percentage is already off, so hiding the label leaves no text at all. That includes
    // "Muted", which in notch style takes the label's place.
    settings.setHideHUDLabel(true);
    for (const auto& view : {hud::volumeHUD(f, 0.5f, false), hud::volumeHUD(f, 0.5f, true), hud::brightnessHUD(f, 0.5f)})
        EXPECT_TRUE(lay(view, f).texts().isEmpty());
}

TEST_F(HUDLevelAndPowerTest, IslandArrangementStretchesTheBarAndHasNoLabel) {
    const Frame f = island();
    settings.setHideHUDLabel(true);  // no effect in island style
    auto laid = lay(hud::volumeHUD(f, 0.5f, false), f);
    EXPECT_EQ(laid.texts(), QStringList{QStringLiteral("50%")});
    const QRectF withPercent = bar(laid, hud::kVolumeBarAction).frame;
    // icon 20 + 11, bar, 11 + percentage 38, inset 4 on each side
    EXPECT_DOUBLE_EQ(withPercent.left(), 4 + 20 + 11);
    // In a row 254 wide the bar runs from 35 to 254 - 53 = 201.
    EXPECT_DOUBLE_EQ(withPercent.right(), laid.size.width() - 4 - 38 - 11);
    EXPECT_DOUBLE_EQ(laid.findId(QStringLiteral("fill"))->frame.height(), 5.5);
    // The layout is a temporary, so the frame is copied out within this statement; a reference to
    // the node would not outlive it. The percentage column is 36 wide here against 38 for volume,
    // so the bar ends 2 points further right.
    const QRectF brightness = bar(lay(hud::brightnessHUD(f, 0.5f), f), hud::kBrightnessBarAction).frame;
    EXPECT_DOUBLE_EQ(brightness.right(), laid.size.width() - 4 - 36 - 11);

    settings.setShowHUDPercentage(false);
    laid = lay(hud::volumeHUD(f, 0.5f, false), f);
    EXPECT_TRUE(laid.texts().isEmpty());
    // The percentage's column goes together with the gap of 11 before it, which leaves just the
    // row's inset of 4.
    EXPECT_DOUBLE_EQ(bar(laid, hud::kVolumeBarAction).frame.right(), laid.size.width() - 4) << "to the end of the row";
}

TEST_F(HUDLevelAndPowerTest, BarDrawsTheHostsAnimatedFillAndThickness) {
    Frame f = notch();
    // Values set by the host take the place of the alert's own. Half of the 66-point bar is 33,
    // whereas the alert's level of 0.1 would give 6.6.
    f.motion.barFraction = 0.5;
    f.motion.barThickness = 7.5;
    const auto laid = lay(hud::volumeHUD(f, 0.1f, false), f);
    const LaidOutNode* fill = laid.findId(QStringLiteral("fill"));
    EXPECT_DOUBLE_EQ(fill->frame.width(), 33);
    EXPECT_DOUBLE_EQ(fill->frame.height(), 7.5);
    EXPECT_NE(laid.findText(QStringLiteral("10%")), nullptr) << "the text keeps the alert's level";
}

TEST_F(HUDLevelAndPowerTest, VolumeIconReplacesTheOldOneWhileTheHostSaysSo) {
    Frame f = island();
    f.motion.replacedSymbol = QStringLiteral("speaker.wave.1.fill");
    // Halfway through, the old and the new symbol are both in the tree. At 1 the old one has to be
    // gone, although the frame still names it.
    f.motion.replaceProgress = 0.5;
    auto laid = lay(hud::volumeHUD(f, 0.5f, false), f);
    EXPECT_NE(laid.findSymbol(QStringLiteral("speaker.wave.1.fill")), nullptr);
    EXPECT_NE(laid.findSymbol(QStringLiteral("speaker.wave.2.fill")), nullptr);
    f.motion.replaceProgress = 1;
    laid = lay(hud::volumeHUD(f, 0.5f, false), f);
    EXPECT_EQ(laid.findSymbol(QStringLiteral("speaker.wave.1.fill")), nullptr);
}

TEST_F(HUDLevelAndPowerTest, NotchGapKeepsItsFloor) {
    const struct {
        // The gap is the notch less 12 and at least 140: 196 gives 184, while 150 would give 138
        // and is held at 140. The padlock's gap is the notch less 16 and is held at 120: 150 gives
        // 134, while a notch of 120 would give 104.
        double notchWidth, gap, lockGap;
    } cases[] = {{196, 184, 180}, {150, 140, 134}, {120, 140, 120}, {200, 188, 184}};
    for (const auto& c : cases) {
        const Frame f = notch(c.notchWidth);
        EXPECT_DOUBLE_EQ(hud::notchGap(c.notchWidth), c.gap);
        EXPECT_DOUBLE_EQ(ui::sizeThatFits(hud::screenLockHUD(f, true), {0.0, 40.0}).width(), 24 + c.lockGap + 24);
        const struct {
            ui::View view;
            // The widths to the left and right of the notch. They do not change with it, so the
            // gap is the one part of the sum that does.
            double clusters;
        } readouts[] = {{hud::volumeHUD(f, 0.5f, false), 82 + 102}, {hud::brightnessHUD(f, 0.5f), 82 + 102},
                        {hud::silentHUD(f, true), 82 + 90},        {hud::chargingHUD(f, 50, true), 96 + 96},
                        {hud::lowBatteryHUD(f, 10), 108 + 84}};
        for (const auto& r : readouts) {
            // With a proposed width of 0 the readout reports its smallest width, so nothing
            // stretched can hide a wrong cluster or gap.
            EXPECT_DOUBLE_EQ(ui::sizeThatFits(r.view, {0.0, 40.0}).width(), r.clusters + c.gap) << c.notchWidth;
        }
    }
}

TEST_F(HUDLevelAndPowerTest, ChargingColourFollowsChargeAndTheTwentyPercentMark) {
    const struct {
        int percent;
        bool charging;
        // 20% still counts as low and 21% no longer does. Charging comes before the low mark, so
        // 5% on the charger is green and not red.
        Color accent;
    } cases[] = {{20, false, kRed}, {21, false, Color::white()}, {5, true, kGreen}, {100, true, kGreen}};
    for (const Frame& f : {notch(), island()}) {
        for (const auto& c : cases) {
            const auto laid = lay(hud::chargingHUD(f, c.percent, c.charging), f);
            const LaidOutNode* icon =
                laid.findSymbol(c.charging ? QStringLiteral("bolt.fill") : QStringLiteral("battery.50"));
            ASSERT_NE(icon, nullptr) << c.percent;
            EXPECT_EQ(icon->color, c.accent);
            const LaidOutNode* percent = laid.findText(QString::number(c.percent) + u'%');
            ASSERT_NE(percent, nullptr);
            EXPECT_EQ(percent->color, c.accent);
            EXPECT_TRUE(percent->font.monospacedDigits);
            // One accent runs through icon, percentage and gauge, with the outline at 65% of it.
            // The label stays white throughout.
            EXPECT_EQ(laid.findId(QStringLiteral("battery-level"))->color, c.accent);
            EXPECT_EQ(laid.findId(QStringLiteral("battery-outline"))->color, c.accent.withOpacity(0.65));
            // While charging the word is the same in both styles. On battery the notch uses the
            // shorter one.
            const char* label = c.charging ? "Charging" : f.isNotch() ? "Battery" : "On Battery";
            const LaidOutNode* text = laid.findText(QLatin1String(label));
            ASSERT_NE(text, nullptr) << label;
            EXPECT_EQ(text->color, Color::white());
        }
    }
}

TEST_F(HUDLevelAndPowerTest, BatteryGaugeLevelFollowsThePercentWithAThreePointFloor) {
    const struct {
        int percent;
        // The level is 22 points wide at 100% and shrinks with the percentage, but not below 3.
        // 50% gives 11, 13% would give 2.86 and is held at 3, and a negative percentage ends at
        // the same floor.
        double width;
    } cases[] = {{0, 3}, {13, 3}, {50, 11}, {100, 22}, {-5, 3}};
    for (const auto& c : cases) {
        const auto laid = ui::layout(hud::batteryCapsule(c.percent, Color::white()), QSizeF(40, 20));
        const LaidOutNode* outline = laid.findId(QStringLiteral("battery-outline"));
        const LaidOutNode* level = laid.findId(QStringLiteral("battery-level"));
        ASSERT_TRUE(outline && level);
        EXPECT_DOUBLE_EQ(level->frame.width(), c.width) << c.percent;
        EXPECT_DOUBLE_EQ(level->frame.height(), 9);
        EXPECT_DOUBLE_EQ(level->frame.left() - outline->frame.left(), 2) << "inset on its leading side";
        EXPECT_DOUBLE_EQ(level->frame.center().y(), outline->frame.center().y());
        // The outline's 26 by 13, less an inset of 2 on each side, leaves the 22 by 9 of a full
        // level.
        EXPECT_EQ(outline->frame.size(), QSizeF(26, 13));
        EXPECT_DOUBLE_EQ(outline->stroke()->lineWidth, 1.4);
        EXPECT_DOUBLE_EQ(outline->shape()->cornerRadius(), 4);
        EXPECT_DOUBLE_EQ(level->shape()->cornerRadius(), 2.2);
    }
}

TEST_F(HUDLevelAndPowerTest, SilentRingsInWhiteAndSilencesInRed) {
    const struct {
        bool silent;
        const char* symbol;
        const char* text;
        Color accent;
        // A faint layer of the accent's own colour: red at 24% when silenced, white at 14% when
        // ringing.
        Color plate;
    } cases[] = {{true, "bell.slash.fill", "Silent", kRed, kRed.withOpacity(0.24)},
                 {false, "bell.fill", "Ring", Color::white(), Color::white(0.14)}};
    for (const Frame& f : {notch(), island()}) {
        for (const auto& c : cases) {
            const auto laid = lay(hud::silentHUD(f, c.silent), f);
            EXPECT_EQ(laid.findSymbol(QLatin1String(c.symbol))->color, c.accent);
            EXPECT_EQ(laid.findText(QLatin1String(c.text))->color, c.accent);
            // Only the island style has a plate. In the notch style the lookup has to come back
            // empty.
            const LaidOutNode* plate = laid.findId(QStringLiteral("silent-plate"));
            if (f.isNotch()) {
                EXPECT_EQ(plate, nullptr);
            } else {
                ASSERT_NE(plate, nullptr);
                EXPECT_EQ(plate->color, c.plate);
                EXPECT_EQ(plate->frame.size(), QSizeF(44, 24));
                EXPECT_DOUBLE_EQ(plate->frame.left(), 6) << "the row's inset";
            }
        }
    }
}

TEST_F(HUDLevelAndPowerTest, LowBatteryIsRedButItsIslandLabel) {
    for (const Frame& f : {notch(), island()}) {
        const auto laid = lay(hud::lowBatteryHUD(f, 10), f);
        EXPECT_EQ(laid.findSymbol(QStringLiteral("battery.25"))->color, kRed);
        const LaidOutNode* percent = laid.findText(QStringLiteral("10%"));
        EXPECT_EQ(percent->color, kRed);
        // This percentage is set in ordinary digits, unlike those of volume and charging.
        EXPECT_FALSE(percent->font.monospacedDigits);
        // In notch style the percentage runs to the very end of the row, in island style it stops
        // at the inset of 6.
        EXPECT_DOUBLE_EQ(percent->frame.right(), laid.size.width() - (f.isNotch() ? 0 : 6));
        EXPECT_EQ(laid.findText(QStringLiteral("Low Battery"))->color, f.isNotch() ? kRed : Color::white());
    }
}

}  // namespace
}  // namespace nuvora::testing
