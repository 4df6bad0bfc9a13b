#pragma once

#include <QDateTime>

#include <optional>
#include <vector>

#include "base/Signal.h"
#include "base/Task.h"
#include "base/Time.h"
#include "model/SettingsEnums.h"
#include "ui/Color.h"
#include "ui/Gradient.h"
#include "ui/TimingCurve.h"
#include "ui/View.h"

namespace nuvora {

class AppSettings;
class AudioSpectrumAnalyzer;
class Clock;
class Scheduler;

// The row of thin bars that pulses beside the music: the meter's six band
// levels while it runs, otherwise a formula of time so the row never looks
// frozen while music plays. Main thread only; repaint on needsDisplay.
class WaveformView final {
public:
    struct Dependencies {
        AudioSpectrumAnalyzer& spectrum;
        AppSettings& settings;
        Scheduler& scheduler;
        Clock& clock;
    };
    enum class Variant { live, simulated };

    explicit WaveformView(Dependencies deps, bool isPlaying = false, Color color = systemColor(SystemColor::pink),
                          int barCount = 6, double maxHeight = 15);
    ~WaveformView();
    WaveformView(const WaveformView&) = delete;
    WaveformView& operator=(const WaveformView&) = delete;

    void setPlaying(bool playing);
    void setColor(const Color& color);
    bool isPlaying() const { return isPlaying_; }
    int barCount() const { return barCount_; }
    double maxHeight() const { return maxHeight_; }

    // The host shows or hides the row: showing it while music plays starts
    // the meter when permitted; frames run only while shown.
    void appear();
    void disappear();
    bool isShown() const { return shown_; }

    Variant variant() const;
    // The bar heights to draw now.
    std::vector<double> barHeights() const;
    ui::View body() const;

    // Time between the simulated frames while they run; nothing otherwise.
    std::optional<Duration> frameInterval() const;

    Signal<> needsDisplay;

    static constexpr double kMaxFrameRate = 30;
    static constexpr double kBarWidth = 2.3;
    static constexpr double kBarSpacing = 2;
    static constexpr double kMinBarHeight = 3;
    static constexpr double kPausedBarHeight = 2.8;
    static constexpr double kLiveAnimationSeconds = 0.04;

    // Seconds since 1 January 2001 UTC, the formula's time.
    static double referenceSeconds(const QDateTime& date);
    static std::vector<double> simulatedHeights(double t, int barCount, double maxHeight, bool playing);
    static std::vector<double> liveHeights(const std::vector<double>& levels, int barCount, double maxHeight);
    static ui::LinearGradient barGradient(WaveformStyle style, const Color& color, int index);
    // The row of bars at these heights, centred in a row of rowHeight.
    static ui::View barRow(const std::vector<double>& heights, WaveformStyle style, const Color& color,
                           double rowHeight);

private:
    void refresh();
    void retargetLive();
    void updateFrames();

    AudioSpectrumAnalyzer& spectrum_;
    AppSettings& settings_;
    Scheduler& scheduler_;
    Clock& clock_;
    bool isPlaying_;
    Color color_;
    int barCount_;
    double maxHeight_;
    bool shown_ = false;

    std::vector<TimedAnimation> liveBars_;
    TaskSlot liveSettle_;  // one repaint where the live animation lands
    TaskSlot frames_;
    std::optional<Duration> frameInterval_;
    Connection levelsListener_;
    Connection capturingListener_;
    Connection settingsListener_;
};

}  // namespace nuvora
