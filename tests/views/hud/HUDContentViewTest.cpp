/*
 * Checks the view that turns each kind of HUD alert into its readout, and the motion that carries
 * values over from one alert to the next. The view tests lay out a view built from an alert, a
 * style, the settings and a fixed time. The motion tests use no view: they hand alerts to the
 * motion, move a clock of their own and read the values back. Rings and symbol replacements follow
 * that clock alone, while springs are run by steps, which is why some tests add to the time
 * directly and others go frame by frame.
 */
#include <gtest/gtest.h>

#include "model/AppSettings.h"
#include "support/FakeSettingsBackend.h"
#include "support/HUDSamples.h"
#include "ui/Layout.h"
#include "views/hud/HUDContentView.h"
#include "views/hud/HUDMotion.h"
#include "views/hud/HUDReadouts.h"

namespace nuvora::testing {
namespace {

using K = HUDAlert::Kind;

// One fixed time goes to the sample alerts and to the view, so whatever is worked out relative to
// now is the same on every run and in every time zone.
const QDateTime kNow(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

struct HUDContentViewTest : ::testing::Test {
    FakeSettingsBackend store;
    // Built on the store, which therefore has to be declared above it: members are initialised in
    // the order of their declaration and destroyed in reverse.
    AppSettings settings{store};

    ui::LayoutResult lay(const HUDAlert& alert, IslandStyle style) {
        const HUDContentView view{.alert = alert, .style = style, .settings = settings, .now = kNow};
        return ui::layout(view.body(), style == IslandStyle::notch ? QSizeF(388, 90) : QSizeF(320, 66));
    }
};

TEST_F(HUDContentViewTest, EveryKindBuildsItsOwnReadoutInBothStyles) {
    // A mark of each kind's own readout, found in both styles.
    const struct {
        K kind;
        const char* symbol;
        // Null where the symbol alone is the mark; no text is looked for then.
        const char* text;
    } marks[] = {
        {K::volume, "speaker.wave.2.fill", "63%"},
        {K::brightness, "sun.max.fill", "50%"},
        {K::silent, "bell.slash.fill", "Silent"},
        {K::charging, "bolt.fill", "42%"},
        {K::lowBattery, "battery.25", "Low Battery"},
        {K::airpods, "airpodspro", "AirPods Pro"},
        {K::faceID, "checkmark.circle.fill", nullptr},
        {K::screenLock, "lock.fill", nullptr},
        {K::airDrop, "airplayaudio", nullptr},
        {K::focus, "briefcase.fill", "Work"},
        {K::wifi, "wifi", "Home"},
        {K::bluetooth, "wave.3.right.circle.fill", "Bluetooth"},
        {K::screenSharing, "record.circle.fill", "Screen Recording"},
        {K::nowPlayingPeek, "music.note", "Midnight City"},
        {K::calendarAlert, "calendar", "Design review"},
        {K::notification, "doc.on.clipboard.fill", "Copied"},
        {K::updateAvailable, "arrow.down.circle.fill", nullptr},
    };
    const std::vector<HUDAlert> alerts = sampleHUDAlerts(kNow);
    // The table and the samples run in parallel. A new sample needs a mark at the same position,
    // and the assertions end the test before a row is missed or compared with the wrong alert.
    ASSERT_EQ(alerts.size(), std::size(marks));
    for (std::size_t i = 0; i < alerts.size(); ++i) {
        ASSERT_EQ(alerts[i].kind(), marks[i].kind);
        for (const IslandStyle style : {IslandStyle::notch, IslandStyle::island}) {
            const auto laid = lay(alerts[i], style);
            const QString kind = caseName(marks[i].kind) + u' ' + rawValue(style);
            EXPECT_NE(laid.findSymbol(QLatin1String(marks[i].symbol)), nullptr) << kind.toStdString();
            if (marks[i].text) {
                EXPECT_NE(laid.findText(QLatin1String(marks[i].text)), nullptr) << kind.toStdString();
            }
        }
    }
}

TEST_F(HUDContentViewTest, TheNotchSizeReachesTheReadouts) {
    const HUDAlert volume = HUDAlert::volume(0.5f, false);
    const HUDContentView wide{.alert = volume, .style = IslandStyle::notch, .settings = settings};
    // A proposed width of 0 brings out the width the readout insists on: 82 on the left, 102 on
    // the right and the gap between. The gap is the notch less 12, here 196 - 12 = 184.
    EXPECT_DOUBLE_EQ(ui::sizeThatFits(wide.body(), {0.0, 40.0}).width(), 82 + 184 + 102) << "196 by default";
    HUDContentView narrow = wide;
    narrow.notchWidth = 150;
    // 150 - 12 would be 138, but the gap does not go below 140.
    EXPECT_DOUBLE_EQ(ui::sizeThatFits(narrow.body(), {0.0, 40.0}).width(), 82 + 140 + 102);
    // The copy still carries a notch width of 150, while the view it is compared with has the
    // default. Equal widths therefore show that the value plays no part.
    HUDContentView island = narrow;
    island.style = IslandStyle::island;
    EXPECT_DOUBLE_EQ(ui::sizeThatFits(island.body(), {0.0, 40.0}).width(),
                     ui::sizeThatFits(HUDContentView{.alert = volume, .style = IslandStyle::island, .settings = settings}
                                          .body(),
                                      {0.0, 40.0})
                         .width())
        << "island style ignores the notch";
}

// ---- The host's motion

struct HUDMotionTest : ::testing::Test {
    hud::HUDMotion motion;
    // The time handed to the motion. It moves only where a test adds to it, so values read
    // straight after an alert belong to that very moment.
    Duration now{};

    void show(const HUDAlert& alert, IslandStyle style = IslandStyle::notch) { motion.show(alert, style, now); }
    // Steps of one frame at 60 Hz.
    void run(double s) {
        // The small margin keeps rounding in the summed sixtieths from adding a frame: 0.1 seconds
        // make six steps and not seven.
        for (double t = 0; t < s - 1e-9; t += 1.0 / 60) {
            // The clock goes forward by the same amount as the step, so springs and timed effects
            // stay together.
            now += seconds(1.0 / 60);
            motion.step(1.0 / 60);
        }
    }
    hud::MotionValues values() const { return motion.values(now); }
};

TEST_F(HUDMotionTest, TheSameKindSpringsTheBarAnotherKindStartsAtItsLevel) {
    show(HUDAlert::volume(0.2f, false));
    // The level is a float, and 0.2f widened to double is not exactly 0.2, hence the comparison in
    // single precision.
    EXPECT_FLOAT_EQ(*values().barFraction, 0.2f) << "the first alert shows at rest";
    EXPECT_DOUBLE_EQ(*values().barThickness, 5);
    EXPECT_FALSE(motion.isAnimating(now));

    show(HUDAlert::volume(0.8f, false));
    EXPECT_TRUE(motion.isAnimating(now));
    run(0.1);
    EXPECT_GT(*values().barFraction, 0.2);
    EXPECT_LT(*values().barFraction, 0.8);
    run(2);
    EXPECT_FLOAT_EQ(*values().barFraction, 0.8f);
    EXPECT_FALSE(motion.isAnimating(now));

    show(HUDAlert::volume(0.8f, true));
    run(2);
    EXPECT_DOUBLE_EQ(*values().barFraction, 0) << "muted shows an empty bar";

    show(HUDAlert::brightness(0.6f), IslandStyle::island);
    EXPECT_FLOAT_EQ(*values().barFraction, 0.6f) << "a new kind snaps";
    // At rest the bar is 5 thick in the notch style and 5.5 in the island's. Like the level, the
    // thickness is taken over at once by a new kind.
    EXPECT_DOUBLE_EQ(*values().barThickness, 5.5);
    EXPECT_FALSE(values().replacedSymbol);

    show(HUDAlert::silent(true));
    // A kind without a bar leaves the value empty, which is not the same as a bar at 0.
    EXPECT_FALSE(values().barFraction);
    EXPECT_FALSE(motion.isAnimating(now));
}

TEST_F(HUDMotionTest, DraggingFollowsThePointerThickensAndSpringsBackToTheLevel) {
    show(HUDAlert::volume(0.4f, false));
    motion.dragChanged(0.3);
    EXPECT_TRUE(motion.isDragging());
    EXPECT_DOUBLE_EQ(*values().barFraction, 0.3) << "the fill follows at once";
    run(1);
    // Unlike the fill, the thickness springs, so it is given a second to grow from 5 to 7.5.
    EXPECT_DOUBLE_EQ(*values().barThickness, 7.5);
    motion.dragChanged(1.7);
    // The pointer is past the end at 1.7, and the fill is held to 1.
    EXPECT_DOUBLE_EQ(*values().barFraction, 1);
    motion.dragEnded();
    EXPECT_FALSE(motion.isDragging());
    run(0.05);
    // Letting go starts from where the drag left the bar, at 1. No new alert has come, so the
    // target is still the first one's 0.4.
    EXPECT_LT(*values().barFraction, 1);
    run(2);
    EXPECT_FLOAT_EQ(*values().barFraction, 0.4f);
    EXPECT_DOUBLE_EQ(*values().barThickness, 5);

    show(HUDAlert::airpods(QStringLiteral("AirPods"), 50));
    motion.dragChanged(0.5);
    EXPECT_FALSE(motion.isDragging()) << "only the level readouts have a bar";
}

TEST_F(HUDMotionTest, RingsMoveLinearlyOverAFifthOfASecond) {
    show(HUDAlert::airpods(QStringLiteral("AirPods"), 50));
    EXPECT_DOUBLE_EQ(*values().ringFraction, 0.5);
    show(HUDAlert::airpods(QStringLiteral("AirPods"), 80));
    now += seconds(0.1);
    // Half of the fifth of a second has gone: 0.5 + 0.3 × 0.5 = 0.65. No step is taken, as the
    // ring is read from the clock.
    EXPECT_NEAR(*values().ringFraction, 0.65, 1e-9);
    show(HUDAlert::airpods(QStringLiteral("AirPods"), 80));  // the same again: no restart
    now += seconds(0.1);
    // Had the repeated alert begun the movement afresh from 0.65, the ring would not have arrived
    // yet.
    EXPECT_DOUBLE_EQ(*values().ringFraction, 0.8);
    EXPECT_FALSE(motion.isAnimating(now));

    show(HUDAlert::airDrop(QStringLiteral("a.png"), 0.1));
    EXPECT_DOUBLE_EQ(*values().ringFraction, 0.1) << "another kind starts at its own value";
}

TEST_F(HUDMotionTest, PadlockSpringsItsScaleAndReplacesItsSymbol) {
    show(HUDAlert::screenLock(true));
    // The first alert shows at its resting scale without a spring: 0.96 when locked, against 1.08
    // when unlocked.
    EXPECT_DOUBLE_EQ(*values().lockScale, 0.96);
    EXPECT_FALSE(values().replacedSymbol);
    show(HUDAlert::screenLock(false));
    EXPECT_EQ(values().replacedSymbol, QStringLiteral("lock.fill"));
    EXPECT_DOUBLE_EQ(values().replaceProgress, 0);
    // The overshoot comes and goes before the spring settles, so the highest value is gathered
    // frame by frame over one second. A single reading at the end would miss it.
    double peak = 0;
    for (int i = 0; i < 60; ++i) {
        run(1.0 / 60);
        peak = std::max(peak, *values().lockScale);
    }
    EXPECT_GT(peak, 1.08) << "damping 0.58 overshoots";
    EXPECT_FALSE(values().replacedSymbol) << "the replacement is over";
    run(2);
    EXPECT_DOUBLE_EQ(*values().lockScale, 1.08);
    EXPECT_FALSE(motion.isAnimating(now));
}

TEST_F(HUDMotionTest, SymbolsAreReplacedOnlyWhenTheyChange) {
    show(HUDAlert::volume(0.2f, false));
    show(HUDAlert::volume(0.25f, false));
    EXPECT_FALSE(values().replacedSymbol) << "still speaker.wave.1.fill";
    show(HUDAlert::volume(0.5f, false));
    EXPECT_EQ(values().replacedSymbol, QStringLiteral("speaker.wave.1.fill"));
    // Half the replacement's duration, added to the clock alone, puts its progress strictly
    // between 0 and 1.
    now += seconds(hud::HUDMotion::kReplaceSeconds / 2);
    EXPECT_GT(values().replaceProgress, 0);
    EXPECT_LT(values().replaceProgress, 1);

    show(HUDAlert::faceID(false));
    EXPECT_FALSE(values().replacedSymbol) << "a new kind starts without a replacement";
    show(HUDAlert::faceID(true));
    EXPECT_EQ(values().replacedSymbol, QStringLiteral("faceid"));
    // Clearing comes while the replacement of "faceid" is still under way, so it has to drop that
    // along with the kind.
    motion.clear();
    EXPECT_FALSE(motion.kind());
    EXPECT_FALSE(values().replacedSymbol);
}

}  // namespace
}  // namespace nuvora::testing
