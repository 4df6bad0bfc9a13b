#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/AppSettings.h"
#include "model/HUDAlert.h"
#include "media/AudioMonitor.h"
#include "support/FakeAudioSystem.h"
#include "support/FakeMediaKeySource.h"
#include "support/FakeScriptRunner.h"
#include "support/FakeSettingsBackend.h"
#include "support/ManualScheduler.h"
#include "support/SteppableExecutor.h"
#include "system/SystemHUDInterceptor.h"
#include "system/SystemPermissionsService.h"
#include "support/FakePermissionProbe.h"
#include "support/FakeRelauncher.h"
#include "support/FakeRunningApplications.h"
#include "support/FakeScriptRunner.h"
#include "support/SteppableExecutor.h"

namespace nuvora::testing {
namespace {

using Action = SystemHUDInterceptor::KeyAction;
using Kind = Action::Kind;

std::string describe(const HUDAlert& alert, double duration) {
    QString text;
    if (const auto* v = alert.as<HUDAlert::Volume>()) {
        text = QStringLiteral("volume %1 muted %2").arg(double(v->level)).arg(int(v->muted));
    } else if (const auto* b = alert.as<HUDAlert::Brightness>()) {
        text = QStringLiteral("brightness %1").arg(double(b->level));
    } else if (const auto* s = alert.as<HUDAlert::Silent>()) {
        text = QStringLiteral("silent %1").arg(int(s->isSilent));
    } else {
        text = caseName(alert.kind());
    }
    return (text + QStringLiteral(" for %1").arg(duration)).toStdString();
}

struct Fixture {
    ManualClock clock;
    ManualScheduler scheduler{clock};
    FakeSettingsBackend store;
    AppSettings settings{store};
    FakeAudioSystem audioSystem;
    FakeScriptRunner scripts;
    // The audio poll runs on a scheduler of its own, so it never mixes with
    // the interceptor's tasks and retries.
    ManualScheduler audioScheduler{clock};
    SteppableExecutor executor{audioScheduler};
    AudioMonitor audio{audioSystem, audioScheduler, executor, scripts};
    float brightness = 0.5f;
    FakeMediaKeySource keys;
    std::vector<std::string> alerts;
    SystemHUDInterceptor interceptor{{settings, keys, scheduler, [this]() -> AudioMonitor& { return audio; },
                                      [this] { return brightness; },
                                      [this](float level) { brightness = std::clamp(level, 0.02f, 1.0f); },
                                      [this](const HUDAlert& a, double d) { alerts.push_back(describe(a, d)); }}};

    Fixture() { settings.setHudDuration(2.5); }

    void startWith(float volume, bool muted) {
        audioSystem.volume = volume;
        audioSystem.muted = muted;
        audio.readVolumeAndMute(false);
        interceptor.start();
    }
    // Presses a key and lets the main loop turn.
    void press(MediaKey key, bool shift = false, bool alt = false) {
        keys.press(key, shift, alt);
        scheduler.runUntilIdle();
    }
};

TEST(SystemHUDInterceptorTest, KeyEventsDecideTheirAction) {
    constexpr float n = 1.0f / 16;
    constexpr float f = 1.0f / 64;
    const struct {
        MediaKeyEvent event;
        bool volumeOn, brightnessOn;
        Action expected;
    } cases[] = {
        {{MediaKey::volumeUp, true, false, false}, true, true, {Kind::volume, MediaKey::volumeUp, n}},
        {{MediaKey::volumeDown, true, true, true}, true, true, {Kind::volume, MediaKey::volumeDown, f}},
        {{MediaKey::volumeUp, true, true, false}, true, true, {Kind::volume, MediaKey::volumeUp, n}},
        {{MediaKey::volumeUp, true, false, true}, true, true, {Kind::volume, MediaKey::volumeUp, n}},
        {{MediaKey::mute, true, false, false}, true, false, {Kind::volume, MediaKey::mute, n}},
        {{MediaKey::volumeUp, false, false, false}, true, true, {}},
        {{MediaKey::mute, true, false, false}, false, true, {}},
        {{MediaKey::brightnessUp, true, false, false}, false, true, {Kind::brightness, MediaKey::brightnessUp, n}},
        {{MediaKey::brightnessDown, true, true, true}, true, true, {Kind::brightness, MediaKey::brightnessDown, -f}},
        {{MediaKey::brightnessDown, true, false, false}, true, true, {Kind::brightness, MediaKey::brightnessDown, -n}},
        {{MediaKey::brightnessUp, false, false, false}, true, true, {}},
        {{MediaKey::brightnessUp, true, false, false}, true, false, {}},
    };
    for (const auto& c : cases) {
        const Action a = SystemHUDInterceptor::actionFor(c.event, c.volumeOn, c.brightnessOn);
        EXPECT_EQ(a, c.expected) << int(c.event.key) << " press " << c.event.isPress << " shift " << c.event.shift
                                 << " alt " << c.event.alt << " volume " << c.volumeOn << " brightness "
                                 << c.brightnessOn;
    }
}

TEST(SystemHUDInterceptorTest, VolumeKeysStepTheOutputAndRaiseTheReadout) {
    const struct {
        const char* name;
        float volume;
        bool muted;
        MediaKey key;
        bool shift, alt, silentHUD;
        float volumeAfter;
        bool mutedAfter;
        std::string alert;
    } cases[] = {
        {"up", 0.5f, false, MediaKey::volumeUp, false, false, true, 0.5625f, false, "volume 0.5625 muted 0 for 2.5"},
        {"down", 0.5f, false, MediaKey::volumeDown, false, false, true, 0.4375f, false,
         "volume 0.4375 muted 0 for 2.5"},
        {"fine up", 0.5f, false, MediaKey::volumeUp, true, true, true, 0.515625f, false,
         "volume 0.515625 muted 0 for 2.5"},
        {"fine down", 0.5f, false, MediaKey::volumeDown, true, true, true, 0.484375f, false,
         "volume 0.484375 muted 0 for 2.5"},
        {"shift alone", 0.5f, false, MediaKey::volumeUp, true, false, true, 0.5625f, false,
         "volume 0.5625 muted 0 for 2.5"},
        {"up at the top", 1.0f, false, MediaKey::volumeUp, false, false, true, 1.0f, false, "volume 1 muted 0 for 2.5"},
        {"down at the bottom", 0.0f, false, MediaKey::volumeDown, false, false, true, 0.0f, false,
         "volume 0 muted 0 for 2.5"},
        {"up while muted", 0.5f, true, MediaKey::volumeUp, false, false, true, 0.5625f, false,
         "volume 0.5625 muted 0 for 2.5"},
        {"down while muted", 0.5f, true, MediaKey::volumeDown, false, false, true, 0.4375f, false,
         "volume 0.4375 muted 0 for 2.5"},
        {"mute", 0.5f, false, MediaKey::mute, false, false, true, 0.5f, true, "silent 1 for 2.5"},
        {"unmute", 0.5f, true, MediaKey::mute, false, false, true, 0.5f, false, "silent 0 for 2.5"},
        {"mute without the silent readout", 0.5f, false, MediaKey::mute, false, false, false, 0.5f, true,
         "volume 0.5 muted 1 for 2.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.settings.setShowSilentHUD(c.silentHUD);
        f.startWith(c.volume, c.muted);
        f.press(c.key, c.shift, c.alt);
        EXPECT_FLOAT_EQ(f.audio.volume, c.volumeAfter);
        EXPECT_FLOAT_EQ(*f.audioSystem.volume, c.volumeAfter);
        EXPECT_EQ(f.audio.isMuted.get(), c.mutedAfter);
        EXPECT_EQ(*f.audioSystem.muted, c.mutedAfter);
        EXPECT_EQ(f.alerts, std::vector<std::string>{c.alert});
    }
}

// A boosted output reads as 100 %: a step up leaves the boost in place, a step
// down goes from the 100 % the readout shows.
TEST(SystemHUDInterceptorTest, AStepUpNeverLowersABoostedOutput) {
    const struct {
        const char* name;
        MediaKey key;
        float sinkAfter;
        std::string alert;
    } cases[] = {
        {"up", MediaKey::volumeUp, 1.3f, "volume 1 muted 0 for 2.5"},
        {"down", MediaKey::volumeDown, 0.9375f, "volume 0.9375 muted 0 for 2.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.startWith(1.3f, false);
        f.press(c.key);
        EXPECT_FLOAT_EQ(*f.audioSystem.volume, c.sinkAfter);
        EXPECT_EQ(f.alerts, std::vector<std::string>{c.alert});
    }
}

// The key handler only decides; the change comes on a later turn, and a volume
// key's release changes nothing.
TEST(SystemHUDInterceptorTest, ChangesFollowOnALaterTurnAndReleasesDoNothing) {
    Fixture f;
    f.startWith(0.5f, false);
    ASSERT_TRUE(f.keys.press(MediaKey::volumeUp));
    EXPECT_FLOAT_EQ(*f.audioSystem.volume, 0.5f);
    EXPECT_TRUE(f.alerts.empty());
    ASSERT_TRUE(f.keys.release(MediaKey::volumeUp));
    f.scheduler.runUntilIdle();
    EXPECT_FLOAT_EQ(*f.audioSystem.volume, 0.5625f);
    EXPECT_EQ(f.alerts.size(), 1u);
    // The monitor recorded what it set: its own poll raises nothing more.
    int reported = 0;
    f.audio.onVolumeChanged = [&](float, bool) { ++reported; };
    f.audioScheduler.advanceSeconds(1);
    EXPECT_EQ(reported, 0);
}

TEST(SystemHUDInterceptorTest, BrightnessKeysStepTheLevelThroughTheMonitor) {
    Fixture f;
    f.interceptor.start();
    EXPECT_EQ(f.keys.held, (MediaKeyGroups{true, true}));
    f.press(MediaKey::brightnessUp);
    EXPECT_FLOAT_EQ(f.brightness, 0.5625f);
    f.press(MediaKey::brightnessDown, true, true);
    EXPECT_FLOAT_EQ(f.brightness, 0.546875f);
    f.brightness = 0.03f;
    f.press(MediaKey::brightnessDown);
    EXPECT_FLOAT_EQ(f.brightness, 0.02f);
    EXPECT_EQ(f.alerts, (std::vector<std::string>{"brightness 0.5625 for 2.5", "brightness 0.546875 for 2.5",
                                                  "brightness 0.02 for 2.5"}));
}

TEST(SystemHUDInterceptorTest, AReadoutSwitchedOffLeavesItsKeysToTheDesktop) {
    Fixture f;
    f.settings.setShowVolumeHUD(false);
    f.startWith(0.5f, false);
    ASSERT_TRUE(f.interceptor.isInstalled());
    EXPECT_EQ(f.keys.held, (MediaKeyGroups{false, true}));
    EXPECT_FALSE(f.keys.press(MediaKey::volumeUp));

    f.settings.setShowVolumeHUD(true);
    f.interceptor.syncSettings();
    EXPECT_EQ(f.keys.held, (MediaKeyGroups{true, true}));
    f.press(MediaKey::volumeUp);
    EXPECT_FLOAT_EQ(*f.audioSystem.volume, 0.5625f);

    f.settings.setShowVolumeHUD(false);
    f.settings.setShowBrightnessHUD(false);
    f.interceptor.syncSettings();
    EXPECT_EQ(f.keys.held, (MediaKeyGroups{false, false}));
    EXPECT_FALSE(f.keys.press(MediaKey::volumeUp));
    EXPECT_FALSE(f.keys.press(MediaKey::brightnessUp));
    f.scheduler.runUntilIdle();
    EXPECT_EQ(f.alerts.size(), 1u);
}

TEST(SystemHUDInterceptorTest, KeysHeldElsewhereAreRetriedEveryTwoSecondsByOneTimer) {
    Fixture f;
    f.keys.volumeTaken = true;
    f.interceptor.start();
    EXPECT_FALSE(f.interceptor.isInstalled());
    f.interceptor.start();  // while retrying: no second timer
    EXPECT_EQ(f.keys.requests.size(), 2u);
    // Not installed: the brightness keys, still watched, are left alone too.
    f.press(MediaKey::brightnessUp);
    EXPECT_TRUE(f.alerts.empty());

    f.scheduler.advanceSeconds(1.9);
    EXPECT_EQ(f.keys.requests.size(), 2u);
    f.scheduler.advanceSeconds(0.1);
    EXPECT_EQ(f.keys.requests.size(), 3u);
    f.scheduler.advanceSeconds(2);
    EXPECT_EQ(f.keys.requests.size(), 4u);

    f.keys.volumeTaken = false;
    f.scheduler.advanceSeconds(2);
    EXPECT_TRUE(f.interceptor.isInstalled());
    EXPECT_EQ(f.keys.held, (MediaKeyGroups{true, true}));
    f.scheduler.advanceSeconds(10);
    EXPECT_EQ(f.keys.requests.size(), 5u);
    EXPECT_EQ(f.scheduler.pendingCount(), 0u);
    f.press(MediaKey::volumeUp);
    EXPECT_EQ(f.alerts.size(), 1u);
}

TEST(SystemHUDInterceptorTest, VolumeKeysLostOrRefusedLaterAreRetried) {
    Fixture f;
    f.interceptor.start();
    ASSERT_TRUE(f.interceptor.isInstalled());

    // The mapping moved the keys and the desktop holds them there.
    f.keys.volumeTaken = true;
    f.keys.loseVolumeKeys();
    f.scheduler.runUntilIdle();
    EXPECT_FALSE(f.interceptor.isInstalled());
    f.keys.volumeTaken = false;
    f.scheduler.advanceSeconds(2);
    EXPECT_TRUE(f.interceptor.isInstalled());

    // Switched off, then on again while the desktop holds them.
    f.settings.setShowVolumeHUD(false);
    f.interceptor.syncSettings();
    f.keys.volumeTaken = true;
    f.settings.setShowVolumeHUD(true);
    f.interceptor.syncSettings();
    EXPECT_FALSE(f.interceptor.isInstalled());
    f.keys.volumeTaken = false;
    f.scheduler.advanceSeconds(2);
    EXPECT_TRUE(f.interceptor.isInstalled());
    EXPECT_EQ(f.keys.held, (MediaKeyGroups{true, true}));
}

TEST(SystemHUDInterceptorTest, GoingAwayGivesTheKeysBack) {
    Fixture f;
    {
        SystemHUDInterceptor other{{f.settings, f.keys, f.scheduler, {}, {}, {}, {}}};
        other.start();
        EXPECT_TRUE(f.keys.held.volume);
    }
    EXPECT_EQ(f.keys.held, MediaKeyGroups{});
}

// The permissions service starts the interception on each refresh that finds
// trust, from its own construction on.
TEST(SystemHUDInterceptorTest, EveryTrustedPermissionRefreshStartsIt) {
    Fixture f;
    FakePermissionProbe probe;
    FakeScriptRunner scripts;
    FakeRunningApplications applications;
    FakeRelauncher relauncher;
    SteppableExecutor executor{f.scheduler};
    f.keys.volumeTaken = true;
    SystemPermissionsService permissions{SystemPermissionsService::Dependencies{
        probe, scripts, applications, relauncher, f.scheduler, executor, {}, [&] { f.interceptor.start(); }, {}}};
    EXPECT_FALSE(permissions.isAccessibilityGranted.get());
    EXPECT_TRUE(f.keys.requests.empty());

    probe.trusted = true;
    permissions.refreshStatuses();
    EXPECT_TRUE(permissions.isAccessibilityGranted.get());
    EXPECT_EQ(f.keys.requests.size(), 1u);
    permissions.refreshStatuses();
    EXPECT_EQ(f.keys.requests.size(), 2u);
    // Retrying already: the refreshes made no second timer.
    f.scheduler.advanceSeconds(2);
    EXPECT_EQ(f.keys.requests.size(), 3u);

    f.keys.volumeTaken = false;
    permissions.refreshStatuses();
    EXPECT_TRUE(f.interceptor.isInstalled());
    f.scheduler.advanceSeconds(4);
    EXPECT_EQ(f.keys.requests.size(), 4u);
}

}  // namespace
}  // namespace nuvora::testing
