#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>

#include "media/AudioSpectrumAnalyzer.h"
#include "support/FakeAudioCapture.h"
#include "support/ManualClock.h"

namespace nuvora::testing {
namespace {

std::vector<float> sine(double frequency, std::size_t count, double amplitude = 1) {
    std::vector<float> samples(count);
    for (std::size_t k = 0; k < count; ++k) {
        samples[k] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(k) / 48000));
    }
    return samples;
}

SpectrumFrame uniform(float band) {
    SpectrumFrame f;
    f.bands.fill(band);
    f.framePeak = std::max(band, 0.001f);
    return f;
}

TEST(SpectrumDSPTest, ASineAtABandsFrequencyGivesHalfItsAmplitudeTimesTheGain) {
    // 480 samples hold whole periods of bands 1 to 5, so the filter sees no leakage.
    const float rmsTerm = 0.35f * static_cast<float>(std::numbers::sqrt2 / 2);
    for (int band = 1; band < 6; ++band) {
        SCOPED_TRACE(band);
        const auto frame = SpectrumDSP::analyze(sine(SpectrumDSP::kFrequencies[band], 480).data(), 480);
        ASSERT_TRUE(frame);
        EXPECT_NEAR(frame->rms, std::numbers::sqrt2 / 2, 1e-3);
        EXPECT_NEAR(frame->bands[band], 0.5f * SpectrumDSP::kGains[band] + rmsTerm, 0.01);
        EXPECT_FLOAT_EQ(frame->framePeak, *std::max_element(frame->bands.begin(), frame->bands.end()));
        for (int other = 0; other < 6; ++other) {
            if (std::abs(other - band) > 1) {
                EXPECT_LT(frame->bands[other], 0.3f * frame->bands[band]) << other;
            }
        }
    }
    // Less than one period of 80 Hz fits: it still stands out from the high bands.
    const auto low = SpectrumDSP::analyze(sine(80, 512).data(), 512);
    ASSERT_TRUE(low);
    EXPECT_GT(low->bands[0], low->bands[3]);
    EXPECT_GT(low->bands[0], low->bands[5]);
}

TEST(SpectrumDSPTest, SilenceAndBufferSizes) {
    const auto silent = SpectrumDSP::analyze(std::vector<float>(512, 0).data(), 512);
    ASSERT_TRUE(silent);
    EXPECT_EQ(silent->rms, 0);
    for (float b : silent->bands) EXPECT_EQ(b, 0);
    EXPECT_FLOAT_EQ(silent->framePeak, 0.001f);

    std::vector<float> ones(2048, 0);
    std::fill(ones.begin(), ones.begin() + 512, 1.0f);
    EXPECT_FALSE(SpectrumDSP::analyze(ones.data(), 63));  // 252 bytes
    EXPECT_FALSE(SpectrumDSP::analyze(nullptr, 512));
    EXPECT_FLOAT_EQ(SpectrumDSP::analyze(ones.data(), 250)->rms, 1);   // 1000 bytes: 250 samples
    EXPECT_FLOAT_EQ(SpectrumDSP::analyze(ones.data(), 2048)->rms, 1);  // 8192 bytes: the first 512
    EXPECT_FLOAT_EQ(SpectrumDSP::analyze(ones.data() + 256, 512)->rms, std::sqrt(0.5f));
}

TEST(SpectrumSmootherTest, SilenceSettlesAtTheFloorThenRisesFastAndFallsSlowly) {
    SpectrumSmoother s;
    double t = 0;
    std::optional<std::array<float, 6>> out;
    for (int i = 0; i < 400; ++i, t += 0.032) out = s.feed(uniform(0), t);
    EXPECT_FLOAT_EQ(s.runningPeak(), 0.035f);
    for (float v : *out) EXPECT_NEAR(v, 0.08f, 1e-5);

    out = s.feed(uniform(10), t);  // far above any norm
    ASSERT_TRUE(out);
    EXPECT_NEAR((*out)[0], 0.08f + 0.92f * 0.62f, 1e-4);
    t += 0.032;
    out = s.feed(uniform(0), t);
    EXPECT_NEAR((*out)[0], 0.6504f + (0.08f - 0.6504f) * 0.22f, 1e-4);
}

TEST(SpectrumSmootherTest, PeakDecaysFourPercentPerPublicationAndNaNCountsAsFloor) {
    SpectrumSmoother s;
    s.feed(uniform(0), 0);
    EXPECT_FLOAT_EQ(s.runningPeak(), 0.96f * 0.08f + 0.04f * 0.001f);
    SpectrumFrame bad = uniform(0);
    bad.bands[2] = std::nanf("");
    const auto out = s.feed(bad, 1);
    EXPECT_FLOAT_EQ((*out)[2], (*out)[0]);
}

TEST(SpectrumSmootherTest, PublishesAtMostOncePer32ms) {
    SpectrumSmoother s;
    const struct {
        double at;
        bool publishes;
    } steps[] = {{10.0, true}, {10.02, false}, {10.031, false}, {10.0325, true}, {10.05, false}, {10.1, true}};
    for (const auto& step : steps) EXPECT_EQ(s.feed(uniform(0.1f), step.at).has_value(), step.publishes) << step.at;
}

struct SpectrumAnalyzerTest : ::testing::Test {
    ManualClock clock;
    FakeAudioCapture capture;
    AudioSpectrumAnalyzer analyzer{capture, clock};
    std::vector<bool> capturing;
    int publications = 0;
    Connection c1 = analyzer.isCapturing.subscribe([this](const bool& v) { capturing.push_back(v); });
    Connection c2 = analyzer.levels.subscribe([this](const std::vector<double>&) { ++publications; });

    void running() {
        analyzer.startCapture();
        capture.answerStart(true);
        capturing.clear();
    }
};

TEST_F(SpectrumAnalyzerTest, StartsOnceTheMonitorOpens) {
    EXPECT_EQ(analyzer.levels.get(), std::vector<double>(6, 0.15));
    clock.advance(seconds(7));
    analyzer.startIfPermitted();
    analyzer.requestPermissionAndStart();  // a second request while the first waits
    EXPECT_EQ(capture.startCount, 1);
    EXPECT_EQ(capture.lastSampleRate, 48000);
    EXPECT_TRUE(analyzer.isStartPending());
    EXPECT_FALSE(analyzer.isCapturing.get());

    capture.answerStart(true);
    EXPECT_EQ(capturing, std::vector<bool>{true});
    EXPECT_FLOAT_EQ(analyzer.currentRMS(), 0.05f);
    EXPECT_EQ(analyzer.captureStartTime(), seconds(7));
    analyzer.startIfPermitted();
    EXPECT_EQ(capture.startCount, 1);
}

TEST_F(SpectrumAnalyzerTest, AFailedStartLeavesItOffAndCanBeRetried) {
    analyzer.requestPermissionAndStart();
    capture.answerStart(false);
    EXPECT_EQ(capturing, std::vector<bool>{false});
    EXPECT_FALSE(analyzer.isStartPending());
    EXPECT_FLOAT_EQ(analyzer.currentRMS(), 0);
    analyzer.startIfPermitted();
    EXPECT_EQ(capture.startCount, 2);
}

TEST_F(SpectrumAnalyzerTest, StopWhileTheStartIsPendingCancelsIt) {
    analyzer.startCapture();
    analyzer.stopCapture();
    EXPECT_EQ(capture.stopCount, 1);
    EXPECT_FALSE(analyzer.isStartPending());
    capture.answerStart(true);  // the answer was already on its way
    capture.feed(sine(500, 512));
    EXPECT_FALSE(analyzer.isCapturing.get());
    EXPECT_TRUE(capturing.empty());
    EXPECT_EQ(publications, 0);
    analyzer.startCapture();  // a fresh start is not blocked by the cancelled one
    EXPECT_EQ(capture.startCount, 2);
}

TEST_F(SpectrumAnalyzerTest, BuffersUpdateRMSEachTimeAndLevelsEvery32ms) {
    running();
    const struct {
        double advance;
        int publications;
    } steps[] = {{0, 1}, {0.02, 1}, {0.012, 2}, {0.031, 2}, {0.002, 3}};
    float amplitude = 0.1f;
    for (const auto& step : steps) {
        clock.advance(seconds(step.advance));
        amplitude += 0.1f;
        capture.feed(std::vector<float>(512, amplitude));
        EXPECT_NEAR(analyzer.currentRMS(), amplitude, 1e-5);
        EXPECT_EQ(publications, step.publications) << step.advance;
    }
    capture.feed(std::vector<float>(63, 1));  // too short: nothing changes
    EXPECT_NEAR(analyzer.currentRMS(), amplitude, 1e-5);
    for (double v : analyzer.levels.get()) EXPECT_TRUE(v >= 0.08 && v <= 1) << v;
}

TEST_F(SpectrumAnalyzerTest, StopKeepsTheLastValuesAndIgnoresLaterBuffers) {
    analyzer.stopCapture();  // not capturing: nothing
    EXPECT_EQ(capture.stopCount, 0);
    EXPECT_TRUE(capturing.empty());
    running();
    capture.feed(std::vector<float>(512, 0.5f));
    const auto levels = analyzer.levels.get();
    analyzer.stopCapture();
    EXPECT_EQ(capturing, std::vector<bool>{false});
    EXPECT_EQ(capture.stopCount, 1);
    clock.advance(seconds(1));
    capture.feed(std::vector<float>(512, 0.9f));
    EXPECT_FLOAT_EQ(analyzer.currentRMS(), 0.5f);
    EXPECT_EQ(analyzer.levels.get(), levels);
}

TEST_F(SpectrumAnalyzerTest, AStreamThatEndsOnItsOwnIsNoticed) {
    running();
    capture.feed(std::vector<float>(512, 0.5f));
    capture.end();
    EXPECT_EQ(capturing, std::vector<bool>{false});
    EXPECT_FLOAT_EQ(analyzer.currentRMS(), 0);
    EXPECT_EQ(capture.stopCount, 1);  // its resources are released
    capture.feed(std::vector<float>(512, 0.5f));
    EXPECT_FLOAT_EQ(analyzer.currentRMS(), 0);
    analyzer.startIfPermitted();
    EXPECT_EQ(capture.startCount, 2);
}

TEST_F(SpectrumAnalyzerTest, ResultsFromTheCaptureThreadLandOnTheMainThread) {
    analyzer.startCapture();
    std::thread([this] {
        capture.answerStart(true);
        capture.feed(std::vector<float>(512, 0.25f));
    }).join();
    EXPECT_FALSE(analyzer.isCapturing.get());  // queued, not yet run
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(analyzer.isCapturing.get());
    EXPECT_FLOAT_EQ(analyzer.currentRMS(), 0.25f);
    EXPECT_EQ(publications, 1);
}

}  // namespace
}  // namespace nuvora::testing
