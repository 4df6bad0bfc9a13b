#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>
#include <memory>

#include "media/AudioMonitor.h"
#include "platform/linux/PulseAudioSystem.h"
#include "support/FakeScriptRunner.h"
#include "support/ManualScheduler.h"
#include "support/SteppableExecutor.h"

namespace nuvora::testing {
namespace {

// Polls the main loop until done() holds or a few seconds pass.
template <class Done>
bool waitUntil(Done done, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

// A private PulseAudio server with one null sink, reached through its own socket.
class PulseServer {
public:
    PulseServer() {
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("HOME"), dir_.path());
        env_.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.filePath(QStringLiteral("run")));
        env_.insert(QStringLiteral("PULSE_RUNTIME_PATH"), dir_.filePath(QStringLiteral("run")));
        env_.insert(QStringLiteral("PULSE_SERVER"), address());
        QDir(dir_.path()).mkpath(QStringLiteral("run"));
    }
    ~PulseServer() { stop(); }

    static QString executable() { return QStandardPaths::findExecutable(QStringLiteral("pulseaudio")); }
    QString address() const { return QStringLiteral("unix:") + dir_.filePath(QStringLiteral("native")); }

    bool start() {
        process_.setProcessEnvironment(env_);
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(QProcess::nullDevice());
        // As root it runs only with a per-user instance and module loading allowed.
        process_.start(executable(),
                       {QStringLiteral("--daemonize=no"), QStringLiteral("--system=no"),
                        QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disallow-exit"),
                        QStringLiteral("--disallow-module-loading=no"), QStringLiteral("--use-pid-file=no"),
                        QStringLiteral("--realtime=no"), QStringLiteral("--high-priority=no"), QStringLiteral("-n"),
                        QStringLiteral("--load=module-null-sink sink_name=test_sink"),
                        QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") +
                            dir_.filePath(QStringLiteral("native"))});
        if (!process_.waitForStarted(3000)) return false;
        return waitUntil([this] { return pactl({QStringLiteral("info")}).has_value(); });
    }
    void stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }

    // pactl's output, nothing when it failed.
    std::optional<QString> pactl(const QStringList& args) const {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.start(QStringLiteral("pactl"), args);
        if (!p.waitForFinished(3000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            p.kill();
            p.waitForFinished(1000);
            return std::nullopt;
        }
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // The percentages pactl shows for each channel.
    QList<int> percents(const QString& kind, const QString& name) const {
        QList<int> out;
        const QString text = pactl({QStringLiteral("get-%1-volume").arg(kind), name}).value_or(QString());
        const QString firstLine = text.section(QLatin1Char('\n'), 0, 0);
        for (const auto& m : QRegularExpression(QStringLiteral("(\\d+)%")).globalMatch(firstLine)) {
            out << m.captured(1).toInt();
        }
        return out;
    }

private:
    QTemporaryDir dir_;
    QProcessEnvironment env_;
    QProcess process_;
};

class PulseAudioSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (PulseServer::executable().isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty()) {
            GTEST_SKIP() << "pulseaudio is not installed";
        }
        saved_ = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", server_.address().toUtf8());
        ASSERT_TRUE(server_.start());
        audio_ = std::make_unique<PulseAudioSystem>();
        ASSERT_TRUE(waitUntil([this] { return audio_->defaultOutput().has_value(); }));
        levelChanges_ = audio_->outputLevelChanged.connect([this] { ++levelCount_; });
        deviceChanges_ = audio_->defaultOutputChanged.connect([this] { ++deviceCount_; });
    }
    void TearDown() override {
        audio_.reset();
        server_.stop();
        if (saved_.isNull()) {
            qunsetenv("PULSE_SERVER");
        } else {
            qputenv("PULSE_SERVER", saved_);
        }
    }
    bool volumeIs(float v) const {
        const auto current = audio_->outputVolume();
        return current && std::fabs(*current - v) < 0.005f;
    }

    QByteArray saved_;
    PulseServer server_;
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
    levelCount_ = 0;
    ASSERT_TRUE(server_.pactl({QStringLiteral("set-sink-mute"), QStringLiteral("test_sink"), QStringLiteral("1")}));
    EXPECT_TRUE(waitUntil([this] { return levelCount_ > 0 && audio_->outputMuted() == true; }));
    EXPECT_EQ(deviceCount_, 0);
}

TEST_F(PulseAudioSystemTest, VolumeWritesKeepTheBalance) {
    ASSERT_TRUE(server_.pactl(
        {QStringLiteral("set-sink-volume"), QStringLiteral("test_sink"), QStringLiteral("40%"), QStringLiteral("20%")}));
    ASSERT_TRUE(waitUntil([this] { return volumeIs(0.4f); }));
    ASSERT_TRUE(audio_->setOutputVolume(0.8f));
    ASSERT_TRUE(audio_->setOutputMuted(true));
    EXPECT_TRUE(volumeIs(0.8f));  // answered at once
    EXPECT_EQ(audio_->outputMuted(), true);
    levelCount_ = 0;
    EXPECT_TRUE(waitUntil([this] { return server_.percents("sink", "test_sink") == QList<int>{80, 40}; }));
    EXPECT_TRUE(waitUntil([this] {
        return server_.pactl({QStringLiteral("get-sink-mute"), QStringLiteral("test_sink")}).value_or(QString()).contains(
            QStringLiteral("yes"));
    }));
    // Our own writes come back as no change; the next one from outside is the only one.
    ASSERT_TRUE(server_.pactl({QStringLiteral("set-sink-volume"), QStringLiteral("test_sink"), QStringLiteral("10%")}));
    EXPECT_TRUE(waitUntil([this] { return volumeIs(0.1f); }));
    EXPECT_EQ(levelCount_, 1);
}

// PulseAudio lets a sink go above 100 %: it reads above 1, the monitor reports
// it once as 100 % and holding the boost is no change, poll after poll.
TEST_F(PulseAudioSystemTest, ABoostedSinkIsReportedOnceAs100Percent) {
    ASSERT_TRUE(server_.pactl({QStringLiteral("set-sink-volume"), QStringLiteral("test_sink"), QStringLiteral("50%")}));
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
    const auto pollTwice = [&] {
        QCoreApplication::processEvents();
        scheduler.runUntilIdle();
        for (int i = 0; i < 2; ++i) scheduler.advanceSeconds(AudioMonitor::pollInterval);
    };

    ASSERT_TRUE(server_.pactl({QStringLiteral("set-sink-volume"), QStringLiteral("test_sink"), QStringLiteral("130%")}));
    ASSERT_TRUE(waitUntil([this] { return volumeIs(1.3f); }));
    pollTwice();
    pollTwice();
    EXPECT_EQ(events, QStringList{QStringLiteral("volume 1.00 muted 0")});
    EXPECT_FLOAT_EQ(monitor.volume, 1.0f);
    EXPECT_TRUE(monitor.isBoosted());

    ASSERT_TRUE(server_.pactl({QStringLiteral("set-sink-volume"), QStringLiteral("test_sink"), QStringLiteral("60%")}));
    ASSERT_TRUE(waitUntil([this] { return volumeIs(0.6f); }));
    pollTwice();
    EXPECT_EQ(events, (QStringList{QStringLiteral("volume 1.00 muted 0"), QStringLiteral("volume 0.60 muted 0")}));
    EXPECT_FALSE(monitor.isBoosted());
}

TEST_F(PulseAudioSystemTest, InputWritesReachTheDefaultSource) {
    ASSERT_TRUE(audio_->setInputVolume(0.25f));
    ASSERT_TRUE(audio_->setInputMuted(true));
    EXPECT_TRUE(waitUntil([this] { return server_.percents("source", "test_sink.monitor") == QList<int>{25, 25}; }));
    EXPECT_TRUE(waitUntil([this] {
        return server_.pactl({QStringLiteral("get-source-mute"), QStringLiteral("test_sink.monitor")})
            .value_or(QString())
            .contains(QStringLiteral("yes"));
    }));
    EXPECT_NEAR(audio_->inputVolume().value_or(-1), 0.25f, 0.005f);
}

TEST_F(PulseAudioSystemTest, ANewDefaultSinkIsADeviceChange) {
    ASSERT_TRUE(server_.pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                               QStringLiteral("sink_name=other"),
                               QStringLiteral("sink_properties=device.description=Headphones")}));
    ASSERT_TRUE(server_.pactl({QStringLiteral("set-default-sink"), QStringLiteral("other")}));
    EXPECT_TRUE(waitUntil([this] { return deviceCount_ > 0; }));
    EXPECT_EQ(audio_->defaultOutput(), (AudioOutputDevice{QStringLiteral("other"), QStringLiteral("Headphones")}));
}

TEST_F(PulseAudioSystemTest, ReconnectsWhenTheServerComesBack) {
    server_.stop();
    EXPECT_TRUE(waitUntil([this] { return !audio_->defaultOutput(); }));
    EXPECT_FALSE(audio_->isConnected());
    EXPECT_FALSE(audio_->setOutputVolume(0.5f));
    ASSERT_TRUE(server_.start());
    EXPECT_TRUE(waitUntil([this] { return audio_->defaultOutput().has_value(); }, 8000));
}

TEST(PulseAudioSystemNoServerTest, AnswersNoDevice) {
    QTemporaryDir dir;
    const QByteArray saved = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", (QStringLiteral("unix:") + dir.filePath(QStringLiteral("none"))).toUtf8());
    {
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
