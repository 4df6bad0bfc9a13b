#pragma once

#include <QString>

#include <functional>

#include "base/Published.h"
#include "base/Task.h"
#include "model/HUDAlert.h"

namespace nuvora {

class SoundPlayer;

class Scheduler;

// The one countdown or stopwatch the island shows as its timer activity. It
// counts 0.5 s ticks, not wall time: a late tick still takes exactly 0.5 s off.
class TimerService final {
public:
    // showNotice raises the island's readout for a finished countdown.
    using ShowNotice = std::function<void(const HUDAlert& alert, double duration)>;
    TimerService(Scheduler& scheduler, SoundPlayer& sounds, ShowNotice showNotice);
    TimerService(const TimerService&) = delete;
    TimerService& operator=(const TimerService&) = delete;

    static TimerService& shared();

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

private:
    void startTicking();
    void tick();

    Scheduler& scheduler_;
    SoundPlayer& sounds_;
    ShowNotice showNotice_;
    TaskSlot timer_;
};

}  // namespace nuvora
