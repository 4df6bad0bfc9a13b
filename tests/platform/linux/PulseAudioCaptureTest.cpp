/*
 * Exercises the capture against a private PulseAudio server, from the first answer through the
 * buffers to a stop, a lost server or a restart. The capture reports on its own thread into a
 * Recorder, which stores the news under a mutex and wakes the test waiting in waitFor. Each test
 * therefore waits for a condition with a time limit instead of sleeping for a fixed time.
 */
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <numbers>
#include <optional>

#include "platform/linux/PulseAudioCapture.h"
#include "support/PulseAudioServer.h"

namespace nuvora::testing {
namespace {

using namespace std::chrono_literals;

// What a capture reported, from its thread.
struct Recorder {
    // Guards the fields below, which the capture's thread writes while the test's thread reads
    // them.
    std::mutex mutex;
    std::condition_variable changed;
    // Empty until the capture answers, so a failed start (false) differs from no answer yet.
    std::optional<bool> started;
    int buffers = 0;
    float loudest = 0;
    std::size_t lastCount = 0;
    bool ended = false;

    AudioCapture::Callbacks callbacks() {
        return {
            [this](bool ok) { update([&] { started = ok; }); },
            [this](const float* samples, std::size_t count) {
                // The RMS is worked out before update() takes the lock, which keeps the lock
                // short. Samples 0.5 and -0.5 give a sum of 0.5, a mean of 0.25 and a loudness of
                // 0.5.
                float sum = 0;
                for (std::size_t k = 0; k < count; ++k) sum += samples[k] * samples[k];
                update([&] {
                    ++buffers;
                    lastCount = count;
                    loudest = std::max(loudest, std::sqrt(sum / static_cast<float>(count)));
                });
            },
            [this] { update([&] { ended = true; }); },
        };
    }
    template <class F>
    void update(F change) {
        {
            std::lock_guard lock(mutex);
            change();
        }
        // Notified after the lock is released, so the woken waiter can take the mutex straight
        // away.
        changed.notify_all();
    }
    // The predicate runs with the mutex held, so it may read the fields directly but must not call
    // bufferCount(), which would lock the same non-recursive mutex again. A limit of 0ms turns the
    // wait into a single look at the current state.
    template <class P>
    bool waitFor(P predicate, std::chrono::milliseconds limit = 8000ms) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, limit, predicate);
    }
    int bufferCount() {
        std::lock_guard lock(mutex);
        return buffers;
    }
};

// A private PulseAudio server whose only sink is a null sink.
class PulseAudioCaptureServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running.
        if (const QString tool = PulseAudioServer::missingTool(); !tool.isEmpty()) {
            GTEST_SKIP() << tool.toStdString() << " is not installed";
        }
        ASSERT_TRUE(server_.start()) << "the server did not come up";
    }
    QString serverAddress() const { return server_.address(); }

    // Plays a sine into the null sink for a while; its monitor carries it.
    void playTone(QProcess& player) {
        player.setProcessEnvironment(server_.environment());
        player.start(QStringLiteral("pacat"), {QStringLiteral("--server=") + serverAddress(), QStringLiteral("--playback"),
                                               QStringLiteral("--device=test_sink"), QStringLiteral("--raw"),
                                               QStringLiteral("--format=float32le"), QStringLiteral("--channels=1"),
                                               QStringLiteral("--rate=48000")});
        ASSERT_TRUE(player.waitForStarted(5000));
        // Three seconds of mono at 48000 samples a second and 4 bytes each, 576000 bytes in all,
        // matching the raw format given to pacat above.
        QByteArray tone(48000 * 3 * 4, Qt::Uninitialized);
        auto* samples = reinterpret_cast<float*>(tone.data());
        for (int k = 0; k < 48000 * 3; ++k) {
            // At 1200 Hz one cycle takes 40 samples, so the peak of 0.5 first comes at k = 10.
            samples[k] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 1200 * k / 48000.0));
        }
        player.write(tone);
    }
    // Feeds the player until the recorder hears it, or a few seconds pass.
    static bool heard(QProcess& player, Recorder& rec) {
        // At most 80 rounds of about 100 ms each. Waiting for written bytes also does the writing,
        // as no event loop runs here to feed the pipe.
        for (int i = 0; i < 80; ++i) {
            player.waitForBytesWritten(100);
            if (rec.waitFor([&] { return rec.loudest > 0.2f; }, 1ms)) return true;
        }
        return false;
    }

    PulseAudioServer server_{PulseAudioServer::Microphone::none};
};

TEST_F(PulseAudioCaptureServerTest, TheDefaultMonitorDeliversBuffersOfWhatPlays) {
    PulseAudioCapture capture(serverAddress());
    Recorder rec;
    capture.start(48000, rec.callbacks());
    // The null sink hands its monitor the first block after about 2 s.
    ASSERT_TRUE(rec.waitFor([&] { return rec.started.has_value() && rec.buffers >= 3; }));
    EXPECT_TRUE(*rec.started);
    EXPECT_EQ(rec.lastCount, PulseAudioCapture::kSamplesPerBuffer);

    QProcess player;
    playTone(player);
    // A 0.5 sine has an RMS of about 0.35.
    EXPECT_TRUE(heard(player, rec)) << rec.loudest;
    capture.stop();
    player.kill();
    player.waitForFinished(3000);
}

TEST_F(PulseAudioCaptureServerTest, AMissingSourceFailsTheStart) {
    PulseAudioCapture capture(serverAddress(), QStringLiteral("no_such_source"));
    Recorder rec;
    capture.start(48000, rec.callbacks());
    ASSERT_TRUE(rec.waitFor([&] { return rec.started.has_value(); }));
    EXPECT_FALSE(*rec.started);
    EXPECT_EQ(rec.buffers, 0);
}

TEST_F(PulseAudioCaptureServerTest, TheServerGoingAwayEndsTheStream) {
    PulseAudioCapture capture(serverAddress());
    Recorder rec;
    capture.start(48000, rec.callbacks());
    ASSERT_TRUE(rec.waitFor([&] { return rec.buffers >= 1; }));
    server_.kill();
    EXPECT_TRUE(rec.waitFor([&] { return rec.ended; }));
}

TEST_F(PulseAudioCaptureServerTest, NoCallbackAfterStopAndARestartCaptures) {
    PulseAudioCapture capture(serverAddress());
    Recorder cancelled;  // stopped before the server could answer
    capture.start(48000, cancelled.callbacks());
    capture.stop();
    const bool answeredBeforeStop = cancelled.waitFor([&] { return cancelled.started.has_value(); }, 0ms);

    // Each run gets its own recorder, so a late callback shows up under the run it came from.
    Recorder first;
    capture.start(48000, first.callbacks());
    ASSERT_TRUE(first.waitFor([&] { return first.buffers >= 1; }));
    capture.stop();
    // Read only after stop() has returned; from here on the number must not move.
    const int stoppedAt = first.bufferCount();

    Recorder second;
    capture.start(48000, second.callbacks());
    // Five buffers of the second run give a stray callback of the first time to show itself.
    ASSERT_TRUE(second.waitFor([&] { return second.buffers >= 5; }));
    EXPECT_EQ(first.bufferCount(), stoppedAt);
    // Whether the answer beat the stop is a matter of timing, so either outcome is accepted as
    // long as it does not change afterwards.
    EXPECT_EQ(cancelled.waitFor([&] { return cancelled.started.has_value(); }, 0ms), answeredBeforeStop);
    EXPECT_EQ(cancelled.bufferCount(), 0);
}

TEST(PulseAudioCaptureTest, NoServerFailsTheStart) {
    QTemporaryDir dir;
    // A socket path in a fresh, empty folder, so there is nothing to connect to.
    PulseAudioCapture capture(QStringLiteral("unix:") + dir.filePath(QStringLiteral("nobody-listens")));
    Recorder rec;
    capture.start(48000, rec.callbacks());
    ASSERT_TRUE(rec.waitFor([&] { return rec.started.has_value(); }));
    EXPECT_FALSE(*rec.started);
}

}  // namespace
}  // namespace nuvora::testing
