#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "media/AudioMonitor.h"
#include "support/FakeAudioSystem.h"
#include "support/FakeScriptRunner.h"
#include "support/ManualScheduler.h"
#include "support/SteppableExecutor.h"

namespace nuvora::testing {
namespace {

const AudioOutputDevice headset{QStringLiteral("usb"), QStringLiteral("USB Headset")};
const AudioOutputDevice speakers{QStringLiteral("builtin#speaker"), QStringLiteral("Built-in Speakers")};
const AudioOutputDevice studio{QStringLiteral("hdmi"), QStringLiteral("Studio SPEAKERS")};

struct Fixture {
    ManualClock clock;
    ManualScheduler scheduler{clock};
    SteppableExecutor executor{scheduler};
    FakeAudioSystem audio;
    FakeScriptRunner scripts;
    std::unique_ptr<AudioMonitor> monitor;
    QStringList events;  // "volume 0.6 muted 0", "changed X", "disconnected X"

    void build() {
        monitor = std::make_unique<AudioMonitor>(audio, scheduler, executor, scripts);
        monitor->onVolumeChanged = [this](float v, bool m) {
            events << QStringLiteral("volume %1 muted %2").arg(double(v)).arg(int(m));
        };
        monitor->onOutputDeviceChanged = [this](const QString& n) { events << QStringLiteral("changed ") + n; };
        monitor->onOutputDeviceDisconnected = [this](const QString& n) {
            events << QStringLiteral("disconnected ") + n;
        };
    }
    void poll() { scheduler.advanceSeconds(AudioMonitor::pollInterval); }
    void switchTo(const AudioOutputDevice& d, float volume) {
        audio.output = d;
        audio.volume = volume;
        audio.defaultOutputChanged.notify();
        scheduler.runUntilIdle();
    }
    QStringList scriptsRun() {
        executor.runAll();
        return scripts.scripts();
    }
};

TEST(AudioMonitorTest, FirstReadingIsPublishedSilently) {
    Fixture f;
    f.audio.volume = 0.3f;
    f.audio.muted = true;
    f.build();
    EXPECT_FLOAT_EQ(f.monitor->volume, 0.3f);
    EXPECT_TRUE(f.monitor->isMuted);
    EXPECT_EQ(f.monitor->outputDeviceName.get(), QStringLiteral("Speakers"));
    f.poll();
    f.audio.outputLevelChanged.notify();
    f.scheduler.runUntilIdle();
    EXPECT_TRUE(f.events.isEmpty());
}

TEST(AudioMonitorTest, PollAndListenerReportOnlyRealChanges) {
    const struct {
        const char* name;
        std::vector<std::pair<float, bool>> readings;  // after a start at 0.5, not muted
        QStringList events;
        float published;
    } cases[] = {
        {"small steps accumulate", {{0.505f, false}, {0.51f, false}, {0.515f, false}}, {"volume 0.51 muted 0"}, 0.515f},
        {"a step within the threshold", {{0.507f, false}}, {}, 0.507f},
        {"mute alone", {{0.5f, true}, {0.5f, true}}, {"volume 0.5 muted 1"}, 0.5f},
        {"a boost is clamped and holding it is no change", {{1.3f, false}, {1.3f, false}, {1.5f, false}},
         {"volume 1 muted 0"}, 1.0f},
        {"back down from a boost", {{1.3f, false}, {0.9f, false}}, {"volume 1 muted 0", "volume 0.9 muted 0"}, 0.9f},
        {"below zero is clamped", {{-0.2f, false}}, {"volume 0 muted 0"}, 0.0f},
        {"back and forth", {{0.7f, false}, {0.5f, false}}, {"volume 0.7 muted 0", "volume 0.5 muted 0"}, 0.5f},
    };
    for (const auto& c : cases) {
        for (bool byListener : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (byListener ? " (listener)" : " (poll)"));
            Fixture f;
            f.build();
            for (auto [v, m] : c.readings) {
                f.audio.volume = v;
                f.audio.muted = m;
                if (byListener) {
                    f.audio.outputLevelChanged.notify();
                    f.scheduler.runUntilIdle();
                } else {
                    f.poll();
                }
            }
            EXPECT_EQ(f.events, c.events);
            EXPECT_FLOAT_EQ(f.monitor->volume, c.published);
        }
    }
}

TEST(AudioMonitorTest, UnreadableVolumePublishesNothing) {
    Fixture f;
    f.build();
    f.audio.volume.reset();
    f.audio.muted = true;
    f.poll();
    EXPECT_FLOAT_EQ(f.monitor->volume, 0.5f);
    EXPECT_FALSE(f.monitor->isMuted);
    EXPECT_TRUE(f.events.isEmpty());
}

TEST(AudioMonitorTest, DeviceSwitchesAndTheDisconnectRule) {
    const struct {
        const char* name;
        std::vector<std::optional<AudioOutputDevice>> switches;  // from the headset
        QStringList events;
        QString published;
    } cases[] = {
        {"headset to speakers", {speakers}, {"disconnected USB Headset"}, "Built-in Speakers"},
        {"and back", {speakers, headset}, {"disconnected USB Headset", "changed USB Headset"}, "USB Headset"},
        {"speakers to speakers", {speakers, studio}, {"disconnected USB Headset", "changed Studio SPEAKERS"},
         "Studio SPEAKERS"},
        {"same device renamed", {AudioOutputDevice{headset.id, QStringLiteral("Other")}}, {}, "USB Headset"},
        {"no device", {std::nullopt}, {}, "USB Headset"},
        {"unnamed device", {AudioOutputDevice{QStringLiteral("x"), QString()}}, {"changed Audio Output"}, "Audio Output"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.audio.output = headset;
        f.build();
        float v = 0.2f;
        for (const auto& d : c.switches) {
            f.audio.output = d;
            f.audio.volume = v += 0.2f;  // each device has its own volume
            f.audio.defaultOutputChanged.notify();
            f.scheduler.runUntilIdle();
            f.poll();
        }
        EXPECT_EQ(f.events, c.events);  // never a volume callback
        EXPECT_EQ(f.monitor->outputDeviceName.get(), c.published);
    }
}

TEST(AudioMonitorTest, FirstDeviceAfterNoneIsReportedAsAChange) {
    Fixture f;
    f.audio.output.reset();
    f.build();
    EXPECT_EQ(f.monitor->outputDeviceName.get(), QStringLiteral("Mac Speakers"));
    f.switchTo(speakers, 0.4f);
    EXPECT_EQ(f.events, QStringList{"changed Built-in Speakers"});
    EXPECT_FLOAT_EQ(f.monitor->volume, 0.4f);
}

TEST(AudioMonitorTest, SetVolume) {
    const struct {
        const char* name;
        bool muted, refuse;
        float level;
        QStringList writes;
        float published;
        bool mutedAfter;
    } cases[] = {
        {"unmutes", true, false, 0.6f, {"volume 0.6", "mute 0"}, 0.6f, false},
        {"zero stays muted", true, false, 0.0f, {"volume 0"}, 0.0f, true},
        {"clamped", false, false, 1.4f, {"volume 1"}, 1.0f, false},
        {"refused publishes nothing", true, true, 0.6f, {}, 0.5f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.audio.muted = c.muted;
        f.audio.refuseVolume = c.refuse;
        f.build();
        f.monitor->setVolume(c.level);
        EXPECT_EQ(f.audio.log, c.writes);
        EXPECT_FLOAT_EQ(f.monitor->volume, c.published);
        EXPECT_EQ(f.monitor->isMuted.get(), c.mutedAfter);
        // The change the system reports back raises no second callback.
        f.audio.outputLevelChanged.notify();
        f.poll();
        EXPECT_TRUE(f.events.isEmpty());
        EXPECT_TRUE(f.scriptsRun().isEmpty());
    }
}

TEST(AudioMonitorTest, SetMutedFallsBackOnTheScript) {
    const struct {
        const char* name;
        bool hasMute, refuse, mute;
        QStringList writes, scripts;
    } cases[] = {
        {"written", true, false, true, {"mute 1"}, {}},
        {"no mute control", false, false, true, {}, {"set volume with output muted"}},
        {"refused", true, true, false, {}, {"set volume without output muted"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.audio.muted = c.hasMute ? std::optional<bool>(!c.mute) : std::nullopt;
        f.audio.refuseMute = c.refuse;
        f.build();
        f.monitor->setMuted(c.mute);
        EXPECT_EQ(f.monitor->isMuted.get(), c.mute);  // at once, whatever the outcome
        EXPECT_EQ(f.audio.log, c.writes);
        if (!c.scripts.isEmpty()) {
            EXPECT_EQ(f.executor.nextPriority(), TaskPriority::userInitiated);
        }
        EXPECT_EQ(f.scriptsRun(), c.scripts);
    }
}

TEST(AudioMonitorTest, SetInputMutedSavesAndRestoresTheLevel) {
    const struct {
        const char* name;
        float mic;
        bool zeroedWhenMuted;
        QStringList scripts, writes;
    } cases[] = {
        {"low level restores at least half", 0.3f, false,
         {"set volume input volume 0", "set volume input volume 50"},
         {"input-mute 1", "input-volume 0", "input-mute 0", "input-volume 0.5"}},
        {"level kept", 0.734f, false,
         {"set volume input volume 0", "set volume input volume 73"},
         {"input-mute 1", "input-volume 0", "input-mute 0", "input-volume 0.734"}},
        {"near silence keeps the earlier level", 0.02f, false,
         {"set volume input volume 0", "set volume input volume 85"},
         {"input-mute 1", "input-volume 0", "input-mute 0", "input-volume 0.85"}},
        {"read before muting", 0.6f, true,
         {"set volume input volume 0", "set volume input volume 60"},
         {"input-mute 1", "input-volume 0", "input-mute 0", "input-volume 0.6"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.audio.micVolume = c.mic;
        f.audio.mutingZeroesMic = c.zeroedWhenMuted;
        f.build();
        f.monitor->setInputMuted(true);
        f.monitor->setInputMuted(false);
        EXPECT_EQ(f.scriptsRun(), c.scripts);
        EXPECT_EQ(f.audio.log, c.writes);
    }
}

TEST(AudioMonitorTest, InputUnmuteWithoutAnInputOnlyRunsTheScript) {
    Fixture f;
    f.audio.input = false;
    f.build();
    f.monitor->setInputMuted(false);
    EXPECT_EQ(f.scriptsRun(), QStringList{"set volume input volume 85"});
    EXPECT_TRUE(f.audio.log.isEmpty());
}

TEST(AudioMonitorTest, GoneMonitorIgnoresLateNotifications) {
    Fixture f;
    f.build();
    f.audio.outputLevelChanged.notify();  // queued before it goes
    f.monitor.reset();
    f.audio.volume = 0.9f;
    f.audio.outputLevelChanged.notify();
    f.audio.defaultOutputChanged.notify();
    f.poll();
    EXPECT_TRUE(f.events.isEmpty());
    EXPECT_EQ(f.audio.outputLevelChanged.connectionCount(), 0u);
}

}  // namespace
}  // namespace nuvora::testing
