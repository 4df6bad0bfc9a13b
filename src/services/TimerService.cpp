#include "services/TimerService.h"

#include <algorithm>
#include <cmath>

#include "base/Scheduler.h"
#include "base/Shared.h"
#include "model/MediaTrack.h"
#include "platform/SoundPlayer.h"

namespace nuvora {

TimerService::TimerService(Scheduler& scheduler, SoundPlayer& sounds, ShowNotice showNotice)
    : scheduler_(scheduler), sounds_(sounds), showNotice_(std::move(showNotice)) {
    // Mirroring the desktop's clock application (a 1 s poll) needs the
    // accessibility backend; it starts with it.
}

TimerService& TimerService::shared() { return Shared<TimerService>::get(); }

void TimerService::start(double durationSeconds, const QString& timerLabel) {
    stop();
    isStopwatch = false;
    label = timerLabel;
    totalDuration = durationSeconds > 1 ? durationSeconds : 1.0;
    remaining = totalDuration.get();
    elapsed = 0;
    isActive = true;
    isPaused = false;
    startTicking();
}

void TimerService::startStopwatch() {
    stop();
    isStopwatch = true;
    label = QStringLiteral("Stopwatch");
    elapsed = 0;
    remaining = 0;
    isActive = true;
    isPaused = false;
    startTicking();
}

void TimerService::stop() {
    timer_.cancel();
    isActive = false;
    isPaused = false;
    isStopwatch = false;
    isSyncedFromClockApp = false;
    remaining = 0;
    elapsed = 0;
}

void TimerService::togglePause() {
    if (isActive.get()) isPaused = !isPaused.get();
}

void TimerService::startTicking() {
    // The slot cancels the ticks when the service goes, so `this` stays valid.
    timer_ = scheduler_.everySeconds(0.5, [this] { tick(); });
}

void TimerService::tick() {
    if (!isActive.get() || isPaused.get()) return;
    if (isStopwatch.get()) {
        elapsed = elapsed.get() + 0.5;
        return;
    }
    remaining = remaining.get() - 0.5;
    if (remaining.get() > 0) return;
    remaining = 0;
    stop();
    sounds_.play(QStringLiteral("Glass"));
    if (showNotice_) {
        showNotice_(HUDAlert::notification(label.get() + QStringLiteral(" Complete"), QStringLiteral("Time is up"),
                                           QStringLiteral("timer"), systemColor(SystemColor::orange)),
                    4.0);
    }
}

double TimerService::progress() const {
    if (isStopwatch.get()) return std::fmod(elapsed.get(), 60.0) / 60.0;
    const double total = totalDuration.get();
    if (!(total > 0)) return 0;
    return std::max(std::min(remaining.get() / total, 1.0), 0.0);
}

QString TimerService::formattedRemaining() const {
    // wholeSeconds turns a non-finite or out-of-range value into 0.
    long long s = 0;
    if (isStopwatch.get()) {
        s = wholeSeconds(elapsed.get());
    } else {
        s = wholeSeconds(std::ceil(remaining.get()));
        if (s < 1) s = 0;
    }
    const QChar zero(u'0');
    const long long minutes = (s % 3600) / 60;
    const long long secs = s % 60;
    if (s < 3600) return QStringLiteral("%1:%2").arg(minutes, 2, 10, zero).arg(secs, 2, 10, zero);
    return QStringLiteral("%1:%2:%3").arg(s / 3600).arg(minutes, 2, 10, zero).arg(secs, 2, 10, zero);
}

}  // namespace nuvora
