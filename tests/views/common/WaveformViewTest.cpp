#include <gtest/gtest.h>

#include <cmath>

#include "model/AppSettings.h"
#include "media/AudioSpectrumAnalyzer.h"
#include "support/FakeAudioCapture.h"
#include "support/FakeSettingsBackend.h"
#include "support/ManualScheduler.h"
#include "ui/Layout.h"
#include "views/common/WaveformView.h"

namespace nuvora::testing {
namespace {

using Variant = WaveformView::Variant;

// 1 January 2001, the formula's time zero.
const QDateTime kReference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());

struct WaveformViewTest : ::testing::Test {
    ManualClock clock{kReference};
    ManualScheduler scheduler{clock};
    FakeSettingsBackend store;
    AppSettings settings{store};
    FakeAudioCapture capture;
    AudioSpectrumAnalyzer spectrum{capture, clock};

    std::unique_ptr<WaveformView> make(bool playing, int barCount = 6) {
        return std::make_unique<WaveformView>(WaveformView::Dependencies{spectrum, settings, scheduler, clock}, playing,
                                              systemColor(SystemColor::blue), barCount, 15);
    }
    void meterRunning() {
        spectrum.startCapture();
        capture.answerStart(true);
    }
    void meterStopped() { spectrum.stopCapture(); }
    int framesOver(WaveformView& view, double secondsOfTime) {
        int frames = 0;
        Connection c = view.needsDisplay.connect([&] { ++frames; });
        scheduler.advanceSeconds(secondsOfTime);
        return frames;
    }
    static std::vector<double> barsInLayout(const WaveformView& view) {
        std::vector<double> heights;
        const auto laidOut = ui::layout(view.body(), QSizeF(60, 15));
        for (const auto* bar : laidOut.root.findAll([](const ui::LaidOutNode& n) { return n.kind == ui::NodeKind::shape; })) {
            EXPECT_NEAR(bar->frame.width(), 2.3, 1e-9);
            EXPECT_NEAR(bar->frame.center().y(), 7.5, 1e-9);
            heights.push_back(bar->frame.height());
        }
        return heights;
    }
};

TEST_F(WaveformViewTest, LiveOnlyWhilePlayingCapturingAndNotPreferringSimulated) {
    const struct {
        bool playing, capturing, simulated;
        Variant expected;
    } cases[] = {
        {true, true, false, Variant::live},       {true, true, true, Variant::simulated},
        {true, false, false, Variant::simulated}, {false, true, false, Variant::simulated},
    };
    for (const auto& c : cases) {
        if (c.capturing) meterRunning(); else meterStopped();
        settings.setUseSimulatedWaveform(c.simulated);
        EXPECT_EQ(make(c.playing)->variant(), c.expected) << c.playing << c.capturing << c.simulated;
    }
}

TEST_F(WaveformViewTest, LiveBarsFollowTheLevelsWithAFloorOf3) {
    EXPECT_EQ(WaveformView::liveHeights({0.08, 1, 0.5, NAN, INFINITY, 0}, 6, 15),
              (std::vector<double>{3, 15, 7.5, 3, 3, 3}));
    EXPECT_EQ(WaveformView::liveHeights(std::vector<double>(6, 1), 8, 15).size(), 6u);
    EXPECT_EQ(WaveformView::liveHeights(std::vector<double>(6, 1), 2, 15).size(), 2u);

    meterRunning();
    auto view = make(true, 8);
    spectrum.levels = {1, 1, 1, 1, 1, 1};
    clock.advance(seconds(0.02));
    EXPECT_NEAR(view->barHeights()[0], (3 + 15) / 2.0, 1e-6);  // from the floor, halfway through 0.04 s
    clock.advance(seconds(0.02));
    EXPECT_EQ(barsInLayout(*view), std::vector<double>(6, 15));
}

TEST_F(WaveformViewTest, SimulatedHeightsAreAFunctionOfTime) {
    const struct {
        double t;
        int barCount;
        bool playing;
        std::vector<double> expected;
    } cases[] = {
        {0, 6, true, {5.544, 7.3619, 6.7601, 4.715, 3, 5.0686}},
        {0.2, 6, true, {9.5632, 10.9459, 8.2474, 8.3167, 14.0253, 10.3973}},
        {0, 1, true, {8.4}},  // one bar: envelope 1
        {0.2, 4, false, {2.8, 2.8, 2.8, 2.8}},
        {NAN, 1, true, {8.4}},
    };
    for (const auto& c : cases) {
        const auto heights = WaveformView::simulatedHeights(c.t, c.barCount, 15, c.playing);
        ASSERT_EQ(heights.size(), c.expected.size());
        for (std::size_t i = 0; i < heights.size(); ++i) EXPECT_NEAR(heights[i], c.expected[i], 1e-4) << c.t << " " << i;
    }
    EXPECT_DOUBLE_EQ(WaveformView::referenceSeconds(kReference.addMSecs(200)), 0.2);

    clock.advance(seconds(0.2));
    auto view = make(true, 6);
    const auto laidOut = barsInLayout(*view);
    ASSERT_EQ(laidOut.size(), 6u);
    EXPECT_NEAR(laidOut[4], 14.0253, 1e-4);
    EXPECT_EQ(make(true, 8)->barHeights().size(), 8u);
}

TEST_F(WaveformViewTest, GradientsByStyle) {
    const Color accent = systemColor(SystemColor::blue);
    const auto stops = [&](WaveformStyle style, int i) {
        const auto g = WaveformView::barGradient(style, accent, i);
        EXPECT_EQ(g.startPoint, ui::UnitPoint::top);
        EXPECT_EQ(g.endPoint, ui::UnitPoint::bottom);
        return std::pair{g.gradient.stops.front().color, g.gradient.stops.back().color};
    };
    EXPECT_EQ(stops(WaveformStyle::monochrome, 0), std::pair(Color::white(), Color::white(0.6)));
    EXPECT_EQ(stops(WaveformStyle::colored, 3), std::pair(accent, accent.withOpacity(0.65)));
    EXPECT_EQ(stops(WaveformStyle::gradient, 3), std::pair(systemColor(SystemColor::mint), accent.withOpacity(0.75)));
    EXPECT_EQ(stops(WaveformStyle::gradient, 6).first, systemColor(SystemColor::pink));
    EXPECT_EQ(stops(WaveformStyle::gradient, 7).first, systemColor(SystemColor::purple));
}

TEST_F(WaveformViewTest, SimulatedFramesAtMost30ASecondAndNoneWhilePaused) {
    auto view = make(true);
    EXPECT_FALSE(view->frameInterval());  // not shown yet
    view->appear();
    ASSERT_TRUE(view->frameInterval());
    EXPECT_GE(*view->frameInterval(), seconds(1.0 / 30));
    EXPECT_EQ(framesOver(*view, 1.0), 30);

    view->setPlaying(false);
    EXPECT_FALSE(view->frameInterval());
    EXPECT_EQ(framesOver(*view, 1.0), 0);
    EXPECT_EQ(view->barHeights(), std::vector<double>(6, 2.8));

    view->setPlaying(true);
    view->disappear();
    EXPECT_EQ(framesOver(*view, 1.0), 0);
}

TEST_F(WaveformViewTest, LiveBarsRedrawOnPublicationOnlyAndFallBackWhenTheMeterStops) {
    auto view = make(true);
    view->appear();
    EXPECT_EQ(capture.startCount, 1);  // shown while playing: the meter starts
    capture.answerStart(true);
    EXPECT_EQ(view->variant(), Variant::live);
    EXPECT_FALSE(view->frameInterval());
    EXPECT_EQ(framesOver(*view, 1.0), 0);

    int frames = 0;
    Connection c = view->needsDisplay.connect([&] { ++frames; });
    spectrum.levels = std::vector<double>(6, 0.5);
    scheduler.advanceSeconds(0.1);
    EXPECT_EQ(frames, 2);  // the change and where its 0.04 s animation lands

    spectrum.stopCapture();
    EXPECT_EQ(view->variant(), Variant::simulated);
    EXPECT_TRUE(view->frameInterval());
}

TEST_F(WaveformViewTest, AppearingStartsTheMeterOnlyForLiveMusic) {
    const struct {
        bool playing, simulated;
        int starts;
    } cases[] = {{true, false, 1}, {true, true, 0}, {false, false, 0}};
    for (const auto& c : cases) {
        FakeAudioCapture fresh;
        AudioSpectrumAnalyzer meter{fresh, clock};
        settings.setUseSimulatedWaveform(c.simulated);
        WaveformView view({meter, settings, scheduler, clock}, c.playing);
        view.appear();
        EXPECT_EQ(fresh.startCount, c.starts) << c.playing << c.simulated;
    }
}

}  // namespace
}  // namespace nuvora::testing
