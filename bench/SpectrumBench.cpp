// Cost of analysing one 512-sample capture buffer (goal: under 20 µs) and of
// painting the waveform row at device pixel ratio 2, live and simulated.
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "model/AppSettings.h"
#include "media/AudioSpectrumAnalyzer.h"
#include "support/FakeAudioCapture.h"
#include "support/FakeSettingsBackend.h"
#include "support/ManualScheduler.h"
#include "ui/Render.h"
#include "views/common/WaveformView.h"

using namespace nuvora;
using namespace nuvora::testing;

namespace {

void BM_AnalyseBuffer(benchmark::State& state) {
    std::vector<float> samples(512);
    for (std::size_t k = 0; k < samples.size(); ++k) {
        // Two sine tones, 440 Hz and 3100 Hz, sampled at 48 kHz. Their amplitudes add up to 0.6 at
        // most, so the signal stays within -1 to 1. The 512 samples last about 10.7 ms, and they
        // are made outside the timed loop.
        samples[k] = static_cast<float>(0.4 * std::sin(2 * std::numbers::pi * 440 * static_cast<double>(k) / 48000) +
                                        0.2 * std::sin(2 * std::numbers::pi * 3100 * static_cast<double>(k) / 48000));
    }
    for (auto _ : state) benchmark::DoNotOptimize(SpectrumDSP::analyze(samples.data(), samples.size()));
}
BENCHMARK(BM_AnalyseBuffer)->Unit(benchmark::kMicrosecond);

void BM_WaveformPaint(benchmark::State& state) {
    const bool live = state.range(0) == 1;
    ManualClock clock;
    ManualScheduler scheduler(clock);
    FakeSettingsBackend store;
    AppSettings settings(store);
    settings.setWaveformStyle(WaveformStyle::gradient);
    FakeAudioCapture capture;
    AudioSpectrumAnalyzer spectrum(capture, clock);
    WaveformView view({spectrum, settings, scheduler, clock}, true);
    if (live) {
        // The fake capture has to be told how the start request ended before the levels are put in
        // by hand. The loop does not change them, so between live frames only the clock moves.
        spectrum.startCapture();
        capture.answerStart(true);
        spectrum.levels = {0.3, 0.8, 0.5, 1, 0.2, 0.6};
        clock.advance(seconds(0.1));
    }
    // 60 x 30 pixels at ratio 2 make 30 x 15 logical units, the size the row is laid out in below.
    QImage image(QSize(60, 30), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        // Time moves on by a thirtieth of a second per pass. The body is built and laid out anew
        // each time, so the result covers that as well as the drawing.
        clock.advance(seconds(1.0 / 30));
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        ui::render(painter, ui::layout(view.body(), QSizeF(30, 15)));
    }
    state.SetLabel(live ? "live" : "simulated");
}
BENCHMARK(BM_WaveformPaint)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication, which picks its platform plugin while it is constructed. A
    // value already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
