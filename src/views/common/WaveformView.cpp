/*
 * Draws a row of capsule bars from one of two sources: the levels published by the spectrum
 * analyzer, or a formula of the clock's time. The variant is worked out afresh from the playing
 * flag, the capture state and the settings whenever it is needed. Changes to these go through
 * refresh, which brings the live animations, the repaint timer and the display into line with it.
 * Live bars are repainted as levels arrive and simulated ones by a repeating timer, while the
 * heights themselves are computed at the moment of drawing.
 */
#include "views/common/WaveformView.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>

#include "base/Clock.h"
#include "base/Scheduler.h"
#include "model/AppSettings.h"
#include "media/AudioSpectrumAnalyzer.h"
#include "ui/Shapes.h"

namespace nuvora {

namespace {

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace

WaveformView::WaveformView(Dependencies deps, bool isPlaying, Color color, int barCount, double maxHeight)
    : spectrum_(deps.spectrum),
      settings_(deps.settings),
      scheduler_(deps.scheduler),
      clock_(deps.clock),
      isPlaying_(isPlaying),
      color_(color),
      barCount_(std::max(barCount, 0)),
      maxHeight_(std::max(finiteOr(maxHeight, 0), 0.0)) {
    // The handler ignores the published vector and lets retargetLive read the current levels
    // again, so every path to new targets uses the same source. In the simulated variant a
    // publication changes nothing.
    levelsListener_ = spectrum_.levels.subscribe([this](const std::vector<double>&) {
        if (variant() == Variant::live) retargetLive();
    });
    capturingListener_ = spectrum_.isCapturing.subscribe([this](const bool&) { refresh(); });
    settingsListener_ = settings_.changed.connect([this] { refresh(); });
    // Live bars start where the levels stand.
    if (variant() == Variant::live) {
        for (double h : liveHeights(spectrum_.levels.get(), barCount_, maxHeight_)) {
            // Start and end are equal and the duration is 0, so the bar rests at its height until
            // the next publication gives it a new target.
            liveBars_.emplace_back(h, h, 0, TimingCurve::linear(), clock_.monotonic());
        }
    }
}

WaveformView::~WaveformView() = default;

void WaveformView::setPlaying(bool playing) {
    if (playing == isPlaying_) return;
    isPlaying_ = playing;
    refresh();
}

void WaveformView::setColor(const Color& color) {
    color_ = color;
    needsDisplay.notify();
}

void WaveformView::appear() {
    // This must be set before refresh, because updateFrames starts the timer only for a shown row.
    shown_ = true;
    if (isPlaying_ && !settings_.useSimulatedWaveform()) spectrum_.startIfPermitted();
    refresh();
}

void WaveformView::disappear() {
    shown_ = false;
    // Only the frame timer is affected here; the subscriptions stay, so live targets keep
    // following the levels while the row is hidden.
    updateFrames();
}

WaveformView::Variant WaveformView::variant() const {
    // All three conditions are needed for live bars. Losing one of them falls back to the formula,
    // which also draws the paused row.
    return isPlaying_ && spectrum_.isCapturing.get() && !settings_.useSimulatedWaveform() ? Variant::live
                                                                                            : Variant::simulated;
}


std::vector<double> WaveformView::barHeights() const {
    if (variant() == Variant::simulated) {
        return simulatedHeights(referenceSeconds(clock_.now()), barCount_, maxHeight_, isPlaying_);
    }
    const std::vector<double> targets = liveHeights(spectrum_.levels.get(), barCount_, maxHeight_);
    // The animations are rebuilt on a publication or a refresh, so their number can differ from
    // that of the levels read just now. The targets are then drawn without animation.
    if (liveBars_.size() != targets.size()) return targets;
    const Duration now = clock_.monotonic();
    std::vector<double> heights;
    heights.reserve(liveBars_.size());
    for (const auto& bar : liveBars_) heights.push_back(bar.valueAt(now));
    return heights;
}

ui::View WaveformView::body() const {
    return barRow(barHeights(), settings_.waveformStyle(), color_, maxHeight_).drawingGroup();
}

ui::View WaveformView::barRow(const std::vector<double>& heights, WaveformStyle style, const Color& color,
                              double rowHeight) {
    std::vector<ui::View> bars;
    bars.reserve(heights.size());
    for (std::size_t i = 0; i < heights.size(); ++i) {
        bars.push_back(ui::Capsule(ui::CornerStyle::continuous)
                           .fill(barGradient(style, color, static_cast<int>(i)))
                           .frame(kBarWidth, heights[i]));
    }
    return ui::HStack(ui::VAlign::center, kBarSpacing, std::move(bars)).frame(ui::Frame{.height = rowHeight});
}

std::optional<Duration> WaveformView::frameInterval() const { return frameInterval_; }

double WaveformView::referenceSeconds(const QDateTime& date) {
    static const qint64 reference = QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    return static_cast<double>(date.toMSecsSinceEpoch() - reference) / 1000.0;
}

std::vector<double> WaveformView::simulatedHeights(double t, int barCount, double maxHeight, bool playing) {
    const int n = std::max(barCount, 0);
    if (!playing) return std::vector<double>(static_cast<std::size_t>(n), kPausedBarHeight);
    t = finiteOr(t, 0);
    const double c = (n - 1) * 0.5;
    // The fourth power narrows the positive half of the sine into a short pulse of at most 0.48,
    // with rest in between. It has no i in it, so all bars jump together on the beat.
    const double beat = 0.48 * std::pow(std::max(std::sin(6.5 * t), 0.0), 4);
    std::vector<double> heights;
    heights.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // The envelope lowers the outer bars: with 6 bars c is 2.5, giving 0.66 at i = 0 and 0.932
        // at i = 2. The lower bound of 1 avoids dividing by zero for a single bar, where c is 0.
        const double envelope = 1 - 0.34 * std::abs(i - c) / std::max(c, 1.0);
        const double r =
            ((std::sin(1.35 * i + 9.2 * t) + 1) * 0.28 + beat + (std::cos(14.8 * t - 2.15 * i) + 1) * 0.14) * envelope;
        // The waves and the beat can add up to 1.32 before the envelope, hence the cap at 1. At t
        // = 0 bar 0 gets (0.28 + 0 + 0.28) * 0.66 = 0.3696, or about 5.5 for a maxHeight of 15.
        heights.push_back(std::max(maxHeight * std::min(r, 1.0), kMinBarHeight));
    }
    return heights;
}

std::vector<double> WaveformView::liveHeights(const std::vector<double>& levels, int barCount, double maxHeight) {
    // The row has no more bars than there are levels, so asking for 8 with 6 levels gives 6.
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(barCount, 0)), levels.size());
    std::vector<double> heights;
    heights.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // With a maxHeight of 15 a level of 0.5 gives 7.5, while 0.1 gives 1.5 and is raised to 3.
        heights.push_back(std::max(finiteOr(levels[i], 0) * maxHeight, kMinBarHeight));
    }
    return heights;
}

ui::LinearGradient WaveformView::barGradient(WaveformStyle style, const Color& color, int index) {
    static const SystemColor palette[] = {SystemColor::pink, SystemColor::purple, SystemColor::cyan,
                                          SystemColor::mint, SystemColor::yellow, SystemColor::orange};
    switch (style) {
    case WaveformStyle::monochrome:
        return {ui::Gradient{Color::white(), Color::white(0.6)}, ui::UnitPoint::top, ui::UnitPoint::bottom};
    case WaveformStyle::gradient:
        // The remainder repeats the palette beyond its six colours: index 7 is purple again.
        return {ui::Gradient{systemColor(palette[static_cast<std::size_t>(std::abs(index) % 6)]), color.withOpacity(0.75)},
                ui::UnitPoint::top, ui::UnitPoint::bottom};
    case WaveformStyle::colored:
        break;
    }
    return {ui::Gradient{color, color.withOpacity(0.65)}, ui::UnitPoint::top, ui::UnitPoint::bottom};
}

void WaveformView::refresh() {
    if (variant() == Variant::live) {
        retargetLive();
    } else {
        // Dropping the old animations makes a later return to live start at the levels of that
        // time, not at stale heights.
        liveBars_.clear();
        liveSettle_.cancel();
    }
    updateFrames();
    needsDisplay.notify();
}

// Each publication moves the bars linearly over 0.04 s from where they are.
void WaveformView::retargetLive() {
    const std::vector<double> targets = liveHeights(spectrum_.levels.get(), barCount_, maxHeight_);
    const Duration now = clock_.monotonic();
    std::vector<TimedAnimation> bars;
    bars.reserve(targets.size());
    bool moves = false;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        // Starting from the height on screen keeps a bar from jumping when a publication
        // interrupts its last move. A bar without a predecessor starts at its target. The old bars
        // are still read here, so they are replaced only after the loop.
        const double from = i < liveBars_.size() ? liveBars_[i].valueAt(now) : targets[i];
        moves = moves || from != targets[i];
        bars.emplace_back(from, targets[i], kLiveAnimationSeconds, TimingCurve::linear(), now);
    }
    liveBars_ = std::move(bars);
    // The repaint below shows the start of the move; this later one makes sure the end is drawn
    // even if no further levels arrive.
    if (moves) liveSettle_ = scheduler_.afterSeconds(kLiveAnimationSeconds, [this] { needsDisplay.notify(); });
    needsDisplay.notify();
}

void WaveformView::updateFrames() {
    const bool run = shown_ && isPlaying_ && variant() == Variant::simulated;
    if (!run) {
        frames_.cancel();
        frameInterval_.reset();
        return;
    }
    // A timer already running is left alone, so repeated refreshes don't restart its interval and
    // delay the next frame.
    if (frameInterval_) return;
    frameInterval_ = seconds(1.0 / kMaxFrameRate);
    frames_ = scheduler_.every(*frameInterval_, [this] { needsDisplay.notify(); });
}

}  // namespace nuvora
