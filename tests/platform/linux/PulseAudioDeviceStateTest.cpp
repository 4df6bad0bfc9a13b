/*
 * Follows the default sink of a private server through one playback: running while pacat plays
 * into it, not running once the player is gone. The state arrives late, so both expectations poll
 * for it.
 */
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include "platform/linux/PulseAudioDeviceState.h"
#include "support/PulseAudioServer.h"

namespace nuvora::testing {
namespace {

// The sink state is followed on libpulse's thread: wait for it to catch up.
template <class Done>
bool settles(Done done, int ms = 8000) {
    QDeadlineTimer deadline(ms);
    // The condition is tested before the deadline, so one that already holds succeeds without a
    // sleep.
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(20);
    }
    return true;
}

TEST(PulseAudioDeviceState, TheDefaultSinkRunsWhileAStreamPlaysIntoIt) {
    const QString missing = PulseAudioServer::missingTool();
    ASSERT_TRUE(missing.isEmpty()) << missing.toStdString() << " is not installed";
    PulseAudioServer server;
    ASSERT_TRUE(server.start());
    PulseAudioDeviceState state;

    QProcess player;
    player.setProcessEnvironment(server.environment());
    // /dev/zero never runs out, so the stream lasts until the kill; its silence still has to count
    // as running.
    player.start(QStringLiteral("pacat"), {QStringLiteral("--device=test_sink"), QStringLiteral("--raw"), QStringLiteral("/dev/zero")});
    ASSERT_TRUE(player.waitForStarted(5000));
    EXPECT_TRUE(settles([&] { return state.isOutputRunning(); }));
    player.kill();
    player.waitForFinished(5000);
    EXPECT_TRUE(settles([&] { return !state.isOutputRunning(); }));
}

}  // namespace
}  // namespace nuvora::testing
