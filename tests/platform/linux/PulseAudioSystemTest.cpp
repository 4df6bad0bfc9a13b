/*
 * Tests the volume, mute and default-device view of PulseAudio against a private server, with
 * pactl acting as the outside world. Changes go both ways: pactl alters the server and the test
 * waits for the client to notice, or the client writes and pactl reads the result back. News
 * reaches the client through the Qt main loop, so waits must keep processing events. The fixture
 * counts notifications, and tests reset a count before the step they want to measure.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>
#include <memory>

#include "media/AudioMonitor.h"
#include "platform/linux/PulseAudioSystem.h"
#include "support/FakeScriptRunner.h"
#include "support/ManualScheduler.h"
#include "support/PulseAudioServer.h"
#include "support/SteppableExecutor.h"

namespace nuvora::testing {
namespace {

// Polls the main loop until done() holds or a few seconds pass.
template <class Done>
bool waitUntil(Done done, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    // A plain sleep would never let the awaited change in; each round handles pending events and
    // then rests briefly.
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

// The percentages pactl shows for each channel.
QList<int> percents(const PulseAudioServer& server, const QString& kind, const QString& name) {
    QList<int> out;
    const QString text = server.pactl({QStringLiteral("get-%1-volume").arg(kind), name}).value_or(QString());
    // Only the first line holds the channel volumes. A line such as "front-left: 52429 / 80% /
    // ..., front-right: 26214 / 40% / ..." yields 80 and 40. If pactl fails the text is empty, and
    // so is the list.
    const QString firstLine = text.section(QLatin1Char('\n'), 0, 0);
    for (const auto& m : QRegularExpression(QStringLiteral("(\\d+)%")).globalMatch(firstLine)) {
        out << m.captured(1).toInt();
    }
    return out;
}

class PulseAudioSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const QString tool = PulseAudioServer::missingTool(); !tool.isEmpty()) {
            GTEST_SKIP() << tool.toStdString() << " is not installed";
        }
        ASSERT_TRUE(server_.start());
        audio_ = std::make_unique<PulseAudioSystem>();
        // The connection is made in the background, so wait until the default sink is known before
        // any test reads it.
        ASSERT_TRUE(waitUntil([this] { return audio_->defaultOutput().has_value(); }));
        // Connected only now, so that the news of the first sink is not counted in the tests.
        levelChanges_ = audio_->outputLevelChanged.connect([this] { ++levelCount_; });
        deviceChanges_ = audio_->defaultOutputChanged.connect([this] { ++deviceCount_; });
    }
    // Takes the client down while the server and the counters its handlers change still exist.
    void TearDown() override { audio_.reset(); }
    bool volumeIs(float v) const {
        const auto current = audio_->outputVolume();
        // Half a percent of tolerance, since a volume is compared as a rounded float; no reading
        // at all counts as no match.
        return current && std::fabs(*current - v) < 0.005f;
    }

    // The default source is the sink's monitor.
    PulseAudioServer server_{PulseAudioServer::Microphone::none};
    std::unique_ptr<PulseAudioSystem> audio_;
    Connection levelChanges_, deviceChanges_;
    int levelCount_ = 0;
    int deviceCount_ = 0;
};

TEST_F(PulseAudioSystemTest, ReadsTheDefaultSinkAtOnce) {
    EXPECT_TRUE(audio_->isConnected());
    EXPECT_EQ(audio_->defaultOutput()->id, QStringLiteral("test_sink"));
    EXPECT_EQ(audio_->defaultOutput()->name, QStringLiteral("Null Output"));
    EXPECT_TRUE(volumeIs(1.0f));
    EXPECT_EQ(audio_->outputMuted(), false);
    EXPECT_TRUE(audio_->hasInput());  // the sink's monitor is the default source here
}

TEST_F(PulseAudioSystemTest, OutsideChangesArriveAsNotifications) {
    ASSERT_TRUE(server_.pactl({QStringLiteral("set-sink-volume"), QStringLiteral("test_sink"), QStringLiteral("30%")}));
    EXPECT_TRUE(waitUntil([this] { return levelCount_ > 0 && volumeIs(0.3f); }));
    // Without the reset, the notification for the volume would already satisfy the next wait's
    // count.
    levelCount_ = 0;
    ASSERT_TRUE(server_.pactl({QStringLiteral("set-sink-mute"), QStringLiteral("test_sink"), QStringLiteral("1")}));
    EXPECT_TRUE(waitUntil([this] { return levelCount_ > 0 && audio_->outputMuted() == true; }));
    EXPECT_EQ(deviceCount_, 0);
}

TEST_F(PulseAudioSystemTest, VolumeWritesKeepTheBalance) {
    ASSERT_TRUE(server_.pactl(
        {QStringLiteral("set-sink-volume"), QStringLiteral("test_sink"), QStringLiteral("40%"), QStringLiteral("20%")}));
    // With channels at 40 % and 20 % the reading is 0.4, the louder channel and not the average of
    // 0.3.
    ASSERT_TRUE(waitUntil([this] { return volumeIs(0.4f); }));
    ASSERT_TRUE(audio_->setOutputVolume(0.8f));
    ASSERT_TRUE(audio_->setOutputMuted(true));
    // Checked without running the main loop, so the client must answer with the value just
    // written, before the server confirms it.
    EXPECT_TRUE(volumeIs(0.8f));  // answered at once
    EXPECT_EQ(audio_->outputMuted(), true);
    levelCount_ = 0;
    // Going from 0.4 to 0.8 doubles the volume, so both channels double: 40 becomes 80 and 20
    // becomes 40.
    EXPECT_TRUE(waitUntil([this] { return percents(server_, "sink", "test_sink") == QList<int>{80, 40}; }));
    EXPECT_TRUE(waitUntil([this] {
        return server_.pactl({QStringLiteral("get-sink-mute"), QStringLiteral("test_sink")}).value_or(QString()).contains(
            QStringLiteral("yes"));
    }));
    // Our own writes come back as no change; the next one from outside is the only one.
    ASSERT_TRUE(server_.pactl({QStringLiteral("set-sink-volume"), QStringLiteral("test_sink"), QStringLiteral("10%")}));
    EXPECT_TRUE(waitUntil([this] { return volumeIs(0.1f); }));
    // Exactly one: an echo of the volume or mute write counted as a change would make it more.
    EXPECT_EQ(levelCount_, 1);
}

// PulseAudio lets a sink go above 100 %: it reads above 1, the monitor reports
// it once as 100 % and holding the boost is no change, poll after poll.
TEST_F(PulseAudioSystemTest, ABoostedSinkIsReportedOnceAs100Percent) {
    ASSERT_TRUE(server_.pactl({QStringLiteral("set-sink-volume"), QStringLiteral("test_sink"), QStringLiteral("50%")}));
    // The monitor is built only once the client reads 50 %, so the boost below is a real change
    // from its starting point.
    ASSERT_TRUE(waitUntil([this] { return volumeIs(0.5f); }));
    ManualClock clock;
    ManualScheduler scheduler{clock};
    SteppableExecutor executor{scheduler};
    FakeScriptRunner scripts;
    AudioMonitor monitor(*audio_, scheduler, executor, scripts);
    QStringList events;
    monitor.onVolumeChanged = [&](float v, bool m) {
        events << QStringLiteral("volume %1 muted %2").arg(double(v), 0, 'f', 2).arg(int(m));
    };
    // Lets PulseAudio's news in first, then runs the work already queued, then moves the manual
    // clock on by two poll intervals. Time for the monitor passes only here.
    const auto pollTwice = [&] {
        QCoreApplication::processEvents();
        scheduler.runUntilIdle();
        for (int i = 0; i < 2; ++i) scheduler.advanceSeconds(AudioMonitor::pollInterval);
    };

    ASSERT_TRUE(server_.pactl({QStringLiteral("set-sink-volume"), QStringLiteral("test_sink"), QStringLiteral("130%")}));
    // The system itself reports 1.3 unclamped; the cap at 1.0 belongs to the monitor.
    ASSERT_TRUE(waitUntil([this] { return volumeIs(1.3f); }));
    pollTwice();
    // A second pair of polls with the boost unchanged must add no event.
    pollTwice();
    EXPECT_EQ(events, QStringList{QStringLiteral("volume 1.00 muted 0")});
    EXPECT_FLOAT_EQ(monitor.volume, 1.0f);
    EXPECT_TRUE(monitor.isBoosted());

    ASSERT_TRUE(server_.pactl({QStringLiteral("set-sink-volume"), QStringLiteral("test_sink"), QStringLiteral("60%")}));
    ASSERT_TRUE(waitUntil([this] { return volumeIs(0.6f); }));
    pollTwice();
    // Coming back below 100 % is an ordinary change again: one more event, and the boost is over.
    EXPECT_EQ(events, (QStringList{QStringLiteral("volume 1.00 muted 0"), QStringLiteral("volume 0.60 muted 0")}));
    EXPECT_FALSE(monitor.isBoosted());
}

TEST_F(PulseAudioSystemTest, InputWritesReachTheDefaultSource) {
    ASSERT_TRUE(audio_->setInputVolume(0.25f));
    ASSERT_TRUE(audio_->setInputMuted(true));
    // The monitor source has two channels, and both must get the written volume.
    EXPECT_TRUE(waitUntil([this] { return percents(server_, "source", "test_sink.monitor") == QList<int>{25, 25}; }));
    EXPECT_TRUE(waitUntil([this] {
        return server_.pactl({QStringLiteral("get-source-mute"), QStringLiteral("test_sink.monitor")})
            .value_or(QString())
            .contains(QStringLiteral("yes"));
    }));
    // A missing reading becomes -1, which is far outside the tolerance and fails the check.
    EXPECT_NEAR(audio_->inputVolume().value_or(-1), 0.25f, 0.005f);
}

TEST_F(PulseAudioSystemTest, ANewDefaultSinkIsADeviceChange) {
    ASSERT_TRUE(server_.pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                               QStringLiteral("sink_name=other"),
                               QStringLiteral("sink_properties=device.description=Headphones")}));
    ASSERT_TRUE(server_.pactl({QStringLiteral("set-default-sink"), QStringLiteral("other")}));
    // Any notification will do here; which sink it was about is checked next.
    EXPECT_TRUE(waitUntil([this] { return deviceCount_ > 0; }));
    EXPECT_EQ(audio_->defaultOutput(), (AudioOutputDevice{QStringLiteral("other"), QStringLiteral("Headphones")}));
}

TEST_F(PulseAudioSystemTest, ReconnectsWhenTheServerComesBack) {
    server_.stop();
    // Losing the server must clear the device rather than leave the last known one in place.
    EXPECT_TRUE(waitUntil([this] { return !audio_->defaultOutput(); }));
    EXPECT_FALSE(audio_->isConnected());
    // With no connection a write is refused, not kept for later.
    EXPECT_FALSE(audio_->setOutputVolume(0.5f));
    ASSERT_TRUE(server_.start());
    // The same object has to find the new server by itself; the longer limit leaves time for its
    // next attempt.
    EXPECT_TRUE(waitUntil([this] { return audio_->defaultOutput().has_value(); }, 8000));
}

TEST(PulseAudioSystemNoServerTest, AnswersNoDevice) {
    QTemporaryDir dir;
    // A null result means the variable was not set, which differs from set but empty; the restore
    // at the end relies on that.
    const QByteArray saved = qgetenv("PULSE_SERVER");
    // Must come before the client is made, so that it looks for a socket that does not exist.
    qputenv("PULSE_SERVER", (QStringLiteral("unix:") + dir.filePath(QStringLiteral("none"))).toUtf8());
    {
        // The inner scope ends the client before the variable is put back, so it cannot pick up
        // the restored address.
        PulseAudioSystem audio;
        EXPECT_FALSE(audio.isConnected());
        EXPECT_FALSE(audio.defaultOutput());
        EXPECT_FALSE(audio.outputVolume());
        EXPECT_FALSE(audio.outputMuted());
        EXPECT_FALSE(audio.hasInput());
        EXPECT_FALSE(audio.setOutputVolume(0.5f));
        EXPECT_FALSE(audio.setOutputMuted(true));
        EXPECT_FALSE(audio.setInputMuted(true));
    }
    if (saved.isNull()) {
        qunsetenv("PULSE_SERVER");
    } else {
        qputenv("PULSE_SERVER", saved);
    }
}

}  // namespace
}  // namespace nuvora::testing
