#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include "platform/linux/PulseMicrophoneActivity.h"
#include "support/EnvironmentValue.h"
#include "support/PulseAudioServer.h"

namespace nuvora::testing {
namespace {

// The sources follow the server's events; waits for them to arrive.
bool becomes(PulseMicrophoneActivity& mic, bool expected) {
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        if (mic.isInUse() == expected) return true;
        QThread::msleep(50);
    }
    return false;
}

void stop(QProcess& p) {
    p.terminate();
    if (!p.waitForFinished(3000)) p.kill();
    p.waitForFinished(3000);
}

// A real server: recording from a sink's monitor (as the island's own level
// meter does) is not a microphone in use; recording from a real source is.
TEST(PulseMicrophoneActivityTest, OnlyARecordingFromANonMonitorSourceCounts) {
    if (const QString tool = PulseAudioServer::missingTool(); !tool.isEmpty()) GTEST_SKIP() << tool.toStdString() << " is missing";
    PulseAudioServer server;
    ASSERT_TRUE(server.start());
    PulseMicrophoneActivity mic;
    EXPECT_FALSE(mic.isInUse());

    QProcess monitor;
    ASSERT_TRUE(server.record(monitor, QStringLiteral("test_sink.monitor")));
    ASSERT_TRUE(becomes(mic, false));
    QThread::msleep(500);
    EXPECT_FALSE(mic.isInUse());

    QProcess microphone;
    ASSERT_TRUE(server.record(microphone, QStringLiteral("test_source")));
    EXPECT_TRUE(becomes(mic, true));
    // A sensor made while the recording runs says so on its first reading.
    EXPECT_TRUE(PulseMicrophoneActivity().isInUse());
    stop(microphone);
    EXPECT_TRUE(becomes(mic, false));
    stop(monitor);
}

TEST(PulseMicrophoneActivityTest, NoServerReadsAsNotInUse) {
    PulseAudioServer server;  // not started: its address leads nowhere
    const EnvironmentValue nowhere("PULSE_SERVER", server.address().toUtf8());
    PulseMicrophoneActivity mic;
    EXPECT_FALSE(mic.isInUse());
}

}  // namespace
}  // namespace nuvora::testing
