#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "base/Lifetime.h"
#include "base/Published.h"
#include "base/Task.h"
#include "model/HUDAlert.h"

namespace nuvora {

class AccessibilityElement;
class AccessibilityTree;
class Executor;
class RunningApps;
class Scheduler;
class SoundPlayer;

// The one countdown or stopwatch the island shows as its timer activity. It
// counts 0.5 s ticks, not wall time: a late tick still takes exactly 0.5 s off.
// While none of its own runs, it mirrors a timer or stopwatch shown by the
// desktop's clock application, read once a second from its accessibility tree.
class TimerService final {
public:
    // showNotice raises the island's readout for a finished countdown.
    using ShowNotice = std::function<void(const HUDAlert& alert, double duration)>;
    // What the mirror of the clock application reads, and where: its 1 s poll
    // and the background executor that walks the tree.
    struct ClockAppSources {
        Scheduler& poll;
        AccessibilityTree& accessibility;
        RunningApps& applications;
        Executor& executor;
    };
    TimerService(Scheduler& scheduler, SoundPlayer& sounds, ShowNotice showNotice, ClockAppSources clockApp);
    TimerService(const TimerService&) = delete;
    TimerService& operator=(const TimerService&) = delete;

    static TimerService& shared();

    // The clock application's identifier in the island's tables.
    static constexpr const char* kClockAppID = "com.apple.clock";

    Published<bool> isActive{false};
    Published<bool> isPaused{false};  // ticks are ignored while true
    Published<bool> isStopwatch{false};
    Published<bool> isSyncedFromClockApp{false};
    Published<double> totalDuration{300};  // seconds
    Published<double> remaining{0};        // seconds
    Published<double> elapsed{0};          // seconds
    Published<QString> label{QStringLiteral("Timer")};

    // Ends whatever runs, then counts down from durationSeconds (1 s when that
    // is not above 1, NaN included).
    void start(double durationSeconds, const QString& timerLabel);
    // Ends whatever runs, then counts up from 0 as "Stopwatch".
    void startStopwatch();
    // Ends whatever runs, without any notice; label and total duration stay.
    void stop();
    // Pauses or resumes what runs; nothing when idle.
    void togglePause();

    // 0...1: the fraction of the current minute for a stopwatch, the part
    // left for a countdown.
    double progress() const;
    // "MM:SS", or "H:MM:SS" from one hour on.
    QString formattedRemaining() const;

    // A duration the clock application shows ("4:59", "1:02:03", "00:05,23");
    // nothing for a time of day or any other text.
    static std::optional<double> parseClockDuration(const QString& trimmedText);
    // Collects up to four durations from one element and what lies below it,
    // depth first: at most 19 levels and 420 elements of one window.
    static void scanClockTimes(const AccessibilityElement& element, int depth, int& visited, std::vector<double>& out);
    // The first duration of the first window of the clock application that
    // shows one. Blocking; runs on the background executor.
    static std::optional<double> readClockApp(AccessibilityTree& tree, RunningApps& applications);

private:
    void startTicking();
    void tick();
    void pollSystemClockApp();
    void applyClockReading(std::optional<double> reading);
    bool ownTimerIsLive() const { return isActive.get() && !isSyncedFromClockApp.get(); }

    Scheduler& scheduler_;
    SoundPlayer& sounds_;
    ShowNotice showNotice_;
    ClockAppSources clockApp_;
    TaskSlot timer_;
    TaskSlot clockPollTimer_;
    std::optional<double> lastClockSeconds_;
    // One walk at a time, so a slow walk's older reading never lands after a
    // newer one.
    bool isWalking_ = false;
    Lifetime life_;
};

}  // namespace nuvora
