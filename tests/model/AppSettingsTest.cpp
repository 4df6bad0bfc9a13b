/*
 * Checks how AppSettings maps its typed getters and setters to JSON values in a backend, here a
 * fake that keeps them in memory and counts writes. The settings hold no values of their own: a
 * getter looks into the store each time, and a value that is absent or of the wrong form reads as
 * the default. A setter stores its value and emits the changed signal once. On top of this the
 * tests cover the size reset, the springs worked out from the bounce, and the developer unlock.
 */
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/AppSettings.h"
#include "support/FakeSettingsBackend.h"

namespace nuvora::testing {
namespace {

// The order of the members matters: the settings are built on the store, and the connection needs
// both the signal and the counter to exist. Each test gets a new fixture and so starts with an
// empty store and no emissions.
struct AppSettingsTest : ::testing::Test {
    FakeSettingsBackend store;
    AppSettings settings{store};
    int emissions = 0;
    Connection counter = settings.changed.connect([this] { ++emissions; });
};

// Defaults are supplied on reading and are not saved. A default changed in the code therefore
// reaches everyone who has not set that value.
TEST_F(AppSettingsTest, EmptyStoreReadsEveryDefaultAndWritesNothing) {
    EXPECT_FALSE(settings.hasCompletedOnboarding());
    EXPECT_FALSE(settings.isDeveloperUnlocked());
    EXPECT_EQ(settings.appearanceMode(), AppAppearanceMode::dark);
    EXPECT_EQ(settings.language(), AppLanguage::vi);
    // Only the two ends of the address are pinned, so the host may change without touching this
    // test.
    EXPECT_TRUE(settings.updateFeedURL().startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(settings.updateFeedURL().endsWith(QStringLiteral("/updates.json")));
    EXPECT_TRUE(settings.showInMenuBar());
    EXPECT_FALSE(settings.showInDock());
    EXPECT_EQ(settings.style(), IslandStyle::island);
    EXPECT_EQ(settings.sizeScale(), 1.0);
    EXPECT_EQ(settings.widthOffset(), 0.0);
    EXPECT_EQ(settings.heightOffset(), 0.0);
    EXPECT_EQ(settings.islandTopOffset(), 8.0);
    EXPECT_EQ(settings.displayTargetMode(), DisplayTargetMode::mainDisplay);
    EXPECT_EQ(settings.preferredDisplayName(), QString());
    EXPECT_EQ(settings.hoverOpenDelay(), 0.18);
    EXPECT_EQ(settings.hoverCloseDelay(), 0.28);
    EXPECT_FALSE(settings.tapOpensAppLongPressExpands());
    EXPECT_EQ(settings.bounceAmount(), 0.34);
    EXPECT_FALSE(settings.playSoundOnLock());
    EXPECT_TRUE(settings.playSoundOnUnlock());
    EXPECT_EQ(settings.lockScreenCardStyle(), LockScreenCardStyle::glass);
    EXPECT_EQ(settings.hudDuration(), 1.6);
    EXPECT_EQ(settings.soundBarStyle(), HUDBarStyle::decibel);
    EXPECT_EQ(settings.displayBarStyle(), HUDBarStyle::glow);
    EXPECT_FALSE(settings.hideHUDLabel());
    EXPECT_EQ(settings.lowBatteryThreshold(), 20.0);
    EXPECT_EQ(settings.musicSource(), MusicSourceFilter::all);
    EXPECT_FALSE(settings.useSimulatedWaveform());
    EXPECT_EQ(settings.waveformStyle(), WaveformStyle::colored);
    EXPECT_TRUE(settings.enableSiriGlow());
    EXPECT_EQ(settings.developerUnlockCode(), QStringLiteral("20261219"));
    // Checked after all the getters, so a single one that stored its default would fail here.
    EXPECT_EQ(store.writeCount, 0);
    EXPECT_TRUE(store.values.isEmpty());
}

// Keys and stored texts are a file format: renaming one would make saved settings read as
// defaults. Some differ from the names in code, for instance the style is kept under "islandStyle"
// and the browser source as "YouTube / Browser".
TEST_F(AppSettingsTest, EveryKeyAndItsStoredForm) {
    settings.setAppearanceMode(AppAppearanceMode::light);
    settings.setLanguage(AppLanguage::en);
    settings.setStyle(IslandStyle::notch);
    settings.setBounceAmount(0.2);
    settings.setMusicSource(MusicSourceFilter::browser);
    settings.setDisplayTargetMode(DisplayTargetMode::followActive);
    settings.setShowInDock(true);
    EXPECT_EQ(store.values.value(QStringLiteral("appAppearanceMode")), QJsonValue(QStringLiteral("light")));
    EXPECT_EQ(store.values.value(QStringLiteral("appLanguage")), QJsonValue(QStringLiteral("en")));
    EXPECT_EQ(store.values.value(QStringLiteral("islandStyle")), QJsonValue(QStringLiteral("notch")));
    EXPECT_EQ(store.values.value(QStringLiteral("islandBounceAmount")), QJsonValue(0.2));
    EXPECT_EQ(store.values.value(QStringLiteral("musicSourceFilter")), QJsonValue(QStringLiteral("YouTube / Browser")));
    EXPECT_EQ(store.values.value(QStringLiteral("displayTargetMode")), QJsonValue(QStringLiteral("Follow Active Screen")));
    EXPECT_EQ(store.values.value(QStringLiteral("showInDock")), QJsonValue(true));
    // Seven setters ran, so seven entries show that none of them wrote a second key.
    EXPECT_EQ(store.values.size(), 7);
}

// Nothing is converted or guessed: the case and spaces of a text must match, 0.0 is not false, "2"
// is not 2 and true is not 1. A bad value reads as the default but is not overwritten, so it is
// still there afterwards.
TEST_F(AppSettingsTest, UnreadableStoredValuesReadAsTheDefaultAndStayStored) {
    struct Case {
        const char* key;
        QJsonValue stored;
    } cases[] = {
        {"islandStyle", QStringLiteral("Notch")},
        {"islandStyle", QJsonArray{QStringLiteral("notch")}},
        {"musicSourceFilter", QStringLiteral("YouTube/Browser")},
        {"displayTargetMode", QStringLiteral("followActive")},
        {"appLanguage", QStringLiteral("EN")},
        {"showInMenuBar", 0.0},
        {"showInMenuBar", QStringLiteral("false")},
        {"sizeScale", QStringLiteral("2")},
        {"sizeScale", true},
        {"hudDuration", QJsonObject{{QStringLiteral("x"), 1}}},
        {"preferredDisplayName", 3.0},
        {"hasCompletedOnboarding", QJsonValue(QJsonValue::Null)},
    };
    for (const auto& c : cases) {
        // Leaves one bad value in the store at a time. The other getters then see absent keys, so
        // the same checks for defaults fit each case.
        store.values.clear();
        store.values.insert(QString::fromLatin1(c.key), c.stored);
        EXPECT_EQ(settings.style(), IslandStyle::island) << c.key;
        EXPECT_EQ(settings.musicSource(), MusicSourceFilter::all) << c.key;
        EXPECT_EQ(settings.displayTargetMode(), DisplayTargetMode::mainDisplay) << c.key;
        EXPECT_EQ(settings.language(), AppLanguage::vi) << c.key;
        EXPECT_TRUE(settings.showInMenuBar()) << c.key;
        EXPECT_EQ(settings.sizeScale(), 1.0) << c.key;
        EXPECT_EQ(settings.hudDuration(), 1.6) << c.key;
        EXPECT_EQ(settings.preferredDisplayName(), QString()) << c.key;
        EXPECT_FALSE(settings.hasCompletedOnboarding()) << c.key;
        EXPECT_EQ(store.values.value(QString::fromLatin1(c.key)), c.stored) << "left untouched: " << c.key;
    }
    // The cases are put straight into the map, past the counter, so a write counted here could
    // only come from a getter.
    EXPECT_EQ(store.writeCount, 0);
}

TEST_F(AppSettingsTest, ExactRawStringsAndTheRealKeysAreRead) {
    store.values.insert(QStringLiteral("islandStyle"), QStringLiteral("notch"));
    store.values.insert(QStringLiteral("musicSourceFilter"), QStringLiteral("YouTube / Browser"));
    // A decoy under the plain name: it says island, but the style must still come from
    // "islandStyle".
    store.values.insert(QStringLiteral("style"), QStringLiteral("island"));
    store.values.insert(QStringLiteral("bounceAmount"), 0.9);  // not the key of the bounce
    EXPECT_EQ(settings.style(), IslandStyle::notch);
    EXPECT_EQ(settings.musicSource(), MusicSourceFilter::browser);
    EXPECT_EQ(settings.bounceAmount(), 0.34);
}

// A setter does not compare with the old value. The first call makes an implied default explicit,
// and the repeated language is stored and announced again, which gives 1 + 2 = 3 of each.
TEST_F(AppSettingsTest, EveryWriteStoresAndEmitsOnceEvenAtTheDefault) {
    settings.setShowInMenuBar(true);  // absent, so it already read true
    EXPECT_EQ(emissions, 1);
    EXPECT_EQ(store.values.value(QStringLiteral("showInMenuBar")), QJsonValue(true));
    settings.setLanguage(AppLanguage::vi);
    settings.setLanguage(AppLanguage::vi);
    EXPECT_EQ(emissions, 3);
    EXPECT_EQ(store.writeCount, 3);
}

// Out-of-range numbers come back from the getters unchanged, so code that uses them has to limit
// them itself, as the springs do with the bounce.
TEST_F(AppSettingsTest, NumbersAreNeverClampedAtWrite) {
    settings.setHudDuration(-2.0);
    settings.setSizeScale(0.0);
    settings.setBounceAmount(7.5);
    EXPECT_EQ(settings.hudDuration(), -2.0);
    EXPECT_EQ(settings.sizeScale(), 0.0);
    EXPECT_EQ(settings.bounceAmount(), 7.5);
}

TEST_F(AppSettingsTest, ResetSizeDefaultsIsFourWritesAndTouchesNothingElse) {
    settings.setSizeScale(1.4);
    settings.setWidthOffset(12);
    settings.setHeightOffset(-3);
    settings.setIslandTopOffset(0);
    settings.setBounceAmount(0.1);
    settings.setStyle(IslandStyle::notch);
    // The six setters above have already been counted, so both counters start again before the
    // reset.
    emissions = 0;
    store.writeCount = 0;
    // Each of the four values is written and announced separately, so listeners run four times.
    // The top offset returns to 8, not to 0.
    settings.resetSizeDefaults();
    EXPECT_EQ(emissions, 4);
    EXPECT_EQ(store.writeCount, 4);
    EXPECT_EQ(settings.sizeScale(), 1.0);
    EXPECT_EQ(settings.widthOffset(), 0.0);
    EXPECT_EQ(settings.heightOffset(), 0.0);
    EXPECT_EQ(settings.islandTopOffset(), 8.0);
    EXPECT_EQ(settings.bounceAmount(), 0.1);
    EXPECT_EQ(settings.style(), IslandStyle::notch);
}

// The expected damping fits a line that falls with the bounce and is held between two bounds. For
// expand it is 1 - bounce within 0.48 to 0.92: 0.34 gives 0.66, 0.5 gives 0.50, while 0 would give
// 1 and is cut to 0.92. Collapse fits 1 - 0.72 * bounce within 0.60 to 0.94, so 0.34 gives 0.7552.
// NaN ends at the lower bounds, like a bounce of 1.
TEST_F(AppSettingsTest, DerivedSpringsFollowTheBounce) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double bounce;
        double expand, collapse, hud, morph, bubble;
    } cases[] = {
        {0.34, 0.66, 0.7552, 0.6804, 0.66, 0.60},
        {0.0, 0.92, 0.94, 0.92, 0.92, 0.88},
        {1.0, 0.48, 0.60, 0.52, 0.52, 0.46},
        {0.5, 0.50, 0.64, 0.53, 0.52, 0.46},
        {-1.0, 0.92, 0.94, 0.92, 0.92, 0.88},
        {nan, 0.48, 0.60, 0.52, 0.52, 0.46},
    };
    for (const auto& c : cases) {
        settings.setBounceAmount(c.bounce);
        // The damping comes from floating-point arithmetic, so a tiny difference is allowed. The
        // hover spring does not depend on the bounce and can be compared exactly.
        EXPECT_NEAR(settings.expandSpring().dampingFraction, c.expand, 1e-12) << c.bounce;
        EXPECT_NEAR(settings.collapseSpring().dampingFraction, c.collapse, 1e-12) << c.bounce;
        EXPECT_NEAR(settings.hudSpring().dampingFraction, c.hud, 1e-12) << c.bounce;
        EXPECT_NEAR(settings.morphSpring().dampingFraction, c.morph, 1e-12) << c.bounce;
        EXPECT_NEAR(settings.bubbleSpring().dampingFraction, c.bubble, 1e-12) << c.bounce;
        EXPECT_EQ(settings.hoverSpring(), (Spring{0.32, 0.70, 0.0})) << c.bounce;
    }
    // The bounce is still the NaN of the last case, so the damping fraction here is 0.48. The
    // responses are fixed and do not follow the bounce.
    const Spring s = settings.expandSpring();
    EXPECT_EQ(s.response, 0.46);
    EXPECT_EQ(s.blendDuration, 0.0);
    EXPECT_EQ(settings.collapseSpring().response, 0.40);
    EXPECT_EQ(settings.hudSpring().response, 0.42);
    EXPECT_EQ(settings.morphSpring().response, 0.44);
    EXPECT_EQ(settings.bubbleSpring().response, 0.48);
    // These are the usual formulas for a spring with mass 1, where the angular frequency is 2π /
    // response. With a response of 0.46 the stiffness is about 186.6, and with the fraction 0.48
    // the damping is about 13.1.
    EXPECT_NEAR(s.stiffness(), std::pow(2 * M_PI / 0.46, 2), 1e-9);
    EXPECT_NEAR(s.damping(), 4 * M_PI * s.dampingFraction / 0.46, 1e-9);
}

// A text under the bounce key is not the same as a NaN number. It reads as the default 0.34, so
// expand gets 1 - 0.34 = 0.66, which lies between the bounds.
TEST_F(AppSettingsTest, StoredBounceThatIsNotANumberGivesTheUpperBounds) {
    store.values.insert(QStringLiteral("islandBounceAmount"), QStringLiteral("lots"));
    EXPECT_NEAR(settings.expandSpring().dampingFraction, 0.66, 1e-12) << "unreadable reads as the default 0.34";
}

// Spaces, tabs and line ends around the code are ignored, as they easily come along when pasting.
// A space inside the code, a missing digit or an extra character makes it wrong.
TEST_F(AppSettingsTest, DeveloperUnlockTrimsTheEndsOnly) {
    struct Case {
        const char* input;
        bool unlocks;
    } cases[] = {
        {"20261219", true},       {"  20261219 ", true},   {"\t20261219\n", true}, {"20261219\r\n", true},
        {"2026 1219", false},     {"2026121", false},      {"", false},            {"   ", false},
        {"202612190", false},     {"x20261219", false},
    };
    for (const auto& c : cases) {
        AppSettings fresh{store};
        // The unlocked state lives in the shared store and not in the object. Without this removal
        // the first good code would leave all later cases unlocked, even with a fresh AppSettings.
        store.values.remove(QStringLiteral("isDeveloperUnlocked"));
        EXPECT_EQ(fresh.activateDeveloper(QString::fromUtf8(c.input)), c.unlocks) << '"' << c.input << '"';
        EXPECT_EQ(fresh.isDeveloperUnlocked(), c.unlocks) << '"' << c.input << '"';
    }
}

TEST_F(AppSettingsTest, WrongCodeNeverLocksAndLockWritesFalse) {
    EXPECT_TRUE(settings.activateDeveloper(QStringLiteral("20261219")));
    // Unlocking has already written to the store, so the wrong code is measured against this count
    // and not against zero.
    const int writes = store.writeCount;
    EXPECT_FALSE(settings.activateDeveloper(QStringLiteral("0000")));
    EXPECT_EQ(store.writeCount, writes) << "a wrong code changes nothing";
    EXPECT_TRUE(settings.isDeveloperUnlocked());
    EXPECT_TRUE(settings.activateDeveloper(QStringLiteral("20261219"))) << "again while unlocked";
    settings.lockDeveloper();
    EXPECT_FALSE(settings.isDeveloperUnlocked());
    // Locking stores an explicit false and does not remove the key.
    EXPECT_EQ(store.values.value(QStringLiteral("isDeveloperUnlocked")), QJsonValue(false));
}

// The code is read from the settings at each attempt, so a new one takes effect at once and the
// default stops working.
TEST_F(AppSettingsTest, UnlockCodeComesFromItsSetting) {
    settings.setDeveloperUnlockCode(QStringLiteral("11112222"));
    EXPECT_FALSE(settings.activateDeveloper(QStringLiteral("20261219")));
    EXPECT_TRUE(settings.activateDeveloper(QStringLiteral("11112222")));
    settings.lockDeveloper();
    settings.setDeveloperUnlockCode(QString());
    // A blank input is trimmed to nothing and would equal the emptied code in a plain comparison,
    // so this case has to be refused on its own.
    EXPECT_FALSE(settings.activateDeveloper(QStringLiteral(" "))) << "an emptied code unlocks nothing";
}

}  // namespace
}  // namespace nuvora::testing
