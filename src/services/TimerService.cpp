/*
 * Runs one countdown or stopwatch on half-second ticks and otherwise copies what the clock
 * application shows into the same published fields. start and startStopwatch reset through stop
 * and then arm the ticks, which move remaining or elapsed. Separately, a one-second poll has the
 * accessibility tree read on the executor and gives the result to applyClockReading, which tells a
 * countdown from a stopwatch by comparing it with the reading before. isSyncedFromClockApp marks
 * who owns the fields: a mirror moves by readings, not ticks, and a live timer of our own keeps
 * the poll from writing.
 */
#include "services/TimerService.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "base/Executor.h"
#include "base/Scheduler.h"
#include "base/Shared.h"
#include "model/MediaTrack.h"
#include "platform/AccessibilityTree.h"
#include "platform/RunningApps.h"
#include "platform/SoundPlayer.h"

namespace nuvora {

TimerService::TimerService(Scheduler& scheduler, SoundPlayer& sounds, ShowNotice showNotice,
                           ClockAppSources clockApp)
    : scheduler_(scheduler), sounds_(sounds), showNotice_(std::move(showNotice)), clockApp_(clockApp) {
    // The slot cancels the poll when the service goes, so `this` stays valid.
    clockPollTimer_ = clockApp_.poll.everySeconds(1.0, [this] { pollSystemClockApp(); });
}

TimerService& TimerService::shared() { return Shared<TimerService>::get(); }

void TimerService::start(double durationSeconds, const QString& timerLabel) {
    // Must come first: stop zeroes the times and clears the flags set below, a mirror's included.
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
    // Pausing leaves the ticks running; they arrive and count for nothing, so resuming needs no
    // new schedule.
    if (!isActive.get() || isPaused.get()) return;
    if (isStopwatch.get()) {
        elapsed = elapsed.get() + 0.5;
        return;
    }
    // A length that is no multiple of 0.5 ends on the next tick: 1.2 goes to 0.7, 0.2, then -0.3,
    // so the third tick finishes it.
    remaining = remaining.get() - 0.5;
    if (remaining.get() > 0) return;
    remaining = 0;
    // The timer is already idle when the sound and the notice go out. stop keeps the label, which
    // the notice title still needs.
    stop();
    sounds_.play(QStringLiteral("Glass"));
    if (showNotice_) {
        showNotice_(HUDAlert::notification(label.get() + QStringLiteral(" Complete"), QStringLiteral("Time is up"),
                                           QStringLiteral("timer"), systemColor(SystemColor::orange)),
                    4.0);
    }
}

double TimerService::progress() const {
    // The stopwatch bar starts over each minute: 90 s gives 30 / 60 = 0.5.
    if (isStopwatch.get()) return std::fmod(elapsed.get(), 60.0) / 60.0;
    const double total = totalDuration.get();
    // Written as a negation so that a NaN total also gives 0 and is never divided by.
    if (!(total > 0)) return 0;
    return std::max(std::min(remaining.get() / total, 1.0), 0.0);
}

QString TimerService::formattedRemaining() const {
    // wholeSeconds turns a non-finite or out-of-range value into 0.
    long long s = 0;
    if (isStopwatch.get()) {
        s = wholeSeconds(elapsed.get());
    } else {
        // Rounded up so that a countdown reads 00:00 only once nothing is left: 59.5 shows 01:00
        // and 0.5 shows 00:01.
        s = wholeSeconds(std::ceil(remaining.get()));
        if (s < 1) s = 0;
    }
    const QChar zero(u'0');
    const long long minutes = (s % 3600) / 60;
    const long long secs = s % 60;
    if (s < 3600) return QStringLiteral("%1:%2").arg(minutes, 2, 10, zero).arg(secs, 2, 10, zero);
    // 3725 s gives 1 hour, 125 / 60 = 2 minutes and 5 seconds: "1:02:05".
    return QStringLiteral("%1:%2:%3").arg(s / 3600).arg(minutes, 2, 10, zero).arg(secs, 2, 10, zero);
}

// MARK: - Mirroring the clock application

void TimerService::pollSystemClockApp() {
    if (ownTimerIsLive() || isWalking_) return;
    isWalking_ = true;
    // The background step captures these two pointers instead of `this`, so the walk touches no
    // field of the service.
    AccessibilityTree* tree = &clockApp_.accessibility;
    RunningApps* applications = &clockApp_.applications;
    // The tree and the list outlive the service (the composition root owns them).
    clockApp_.executor.run(
        TaskPriority::utility, [tree, applications] { return readClockApp(*tree, *applications); },
        life_.guard([this](std::optional<double> reading) {
            // Lowered before the early return below; otherwise a timer started during the walk
            // would leave it set and block every later poll.
            isWalking_ = false;
            // A timer of our own started while the walk ran: it is not replaced.
            if (ownTimerIsLive()) return;
            applyClockReading(reading);
        }));
}

// No permission, no running clock application and no duration on show all give the same empty
// result, which ends a mirror in applyClockReading.
std::optional<double> TimerService::readClockApp(AccessibilityTree& tree, RunningApps& applications) {
    if (!tree.isTrusted()) return std::nullopt;
    const std::vector<RunningApp> running = applications.runningApplications();
    const auto clock = std::find_if(running.begin(), running.end(), [](const RunningApp& app) {
        return app.bundleID == QLatin1String(kClockAppID);
    });
    if (clock == running.end() || clock->processID <= 0) return std::nullopt;
    std::vector<double> readings;
    for (const std::shared_ptr<AccessibilityElement>& window : tree.windows(clock->processID)) {
        if (!window) continue;
        // The element budget starts afresh for each window, so a large one can't use up the share
        // of the next.
        int visited = 0;
        scanClockTimes(*window, 0, visited, readings);
        if (!readings.empty()) break;
    }
    if (readings.empty()) return std::nullopt;
    // Up to four readings may have been collected, but only the first in walk order counts.
    return readings.front();
}

void TimerService::scanClockTimes(const AccessibilityElement& element, int depth, int& visited,
                                  std::vector<double>& out) {
    // depth belongs to one branch, while visited and out are shared by the whole walk, so the last
    // two limits also stop the siblings still to come.
    if (depth > 18 || visited > 419 || out.size() > 3) return;
    ++visited;
    const QString role = element.text(QStringLiteral("AXRole")).value_or(QString());
    if (role == QLatin1String("AXStaticText") || role == QLatin1String("AXGroup") ||
        role == QLatin1String("AXTextField")) {
        for (const char* attribute : {"AXValue", "AXTitle", "AXDescription"}) {
            const std::optional<QString> candidate = element.text(QLatin1String(attribute));
            if (!candidate) continue;
            if (const std::optional<double> reading = parseClockDuration(candidate->trimmed())) {
                out.push_back(*reading);
                // What lies below a matching element is not walked, so a group and the text inside
                // it can't report the same time twice.
                return;
            }
        }
    }
    for (const std::shared_ptr<AccessibilityElement>& child : element.children()) {
        if (child) scanClockTimes(*child, depth + 1, visited, out);
        if (out.size() > 3) break;
    }
}

std::optional<double> TimerService::parseClockDuration(const QString& text) {
    const QString lower = text.toLower();
    // Times of day are not durations.
    if (lower.contains(QLatin1String("am")) || lower.contains(QLatin1String("pm"))) return std::nullopt;
    // The pattern is anchored, so the caller has to trim first. Parts are not range-checked:
    // "90:00" is accepted and reads as 5400 s.
    static const QRegularExpression shape(QStringLiteral("^\\d{1,2}:\\d{2}(:\\d{2})?([.,]\\d{1,2})?$"));
    if (!shape.match(text).hasMatch()) return std::nullopt;

    // Either decimal mark works: "00:05,23" splits into "00:05" and "23", giving 5 + 0.23 = 5.23
    // s.
    QString dotted = text;
    dotted.replace(QLatin1Char(','), QLatin1Char('.'));
    const QStringList pieces = dotted.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.isEmpty()) return std::nullopt;
    double fraction = 0;
    if (pieces.size() > 1) {
        bool ok = false;
        const double f = (QStringLiteral("0.") + pieces[1]).toDouble(&ok);
        fraction = ok ? f : 0;
    }
    std::vector<long long> numbers;
    for (const QString& part : pieces[0].split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const long long n = part.toLongLong(&ok);
        if (ok) numbers.push_back(n);
    }
    long long whole = 0;
    if (numbers.size() == 2) {
        whole = numbers[0] * 60 + numbers[1];
    } else if (numbers.size() == 3) {
        whole = numbers[0] * 3600 + numbers[1] * 60 + numbers[2];
    } else {
        return std::nullopt;
    }
    const double reading = fraction + static_cast<double>(whole);
    // A display at "00:00" counts as no reading, so a countdown that has run out ends its mirror.
    if (!(reading > 0)) return std::nullopt;
    return reading;
}

void TimerService::applyClockReading(std::optional<double> reading) {
    if (!reading || !(*reading > 0)) {
        // Only a mirror is stopped. Forgetting the last reading makes the next one a first reading
        // again, so a direction must be found anew.
        if (isSyncedFromClockApp.get()) stop();
        lastClockSeconds_.reset();
        return;
    }
    const double b = *reading;
    // A first reading never starts a mirror: it needs a direction.
    if (!lastClockSeconds_) {
        lastClockSeconds_ = b;
        return;
    }
    const double e = *lastClockSeconds_;
    // Readings no more than 0.1 s apart count as standing still, as when the clock application is
    // paused; they start no mirror and don't change the kind of a running one.
    constexpr double tolerance = 0.1;
    if (b < e - tolerance) {
        if (!isSyncedFromClockApp.get() || isStopwatch.get()) {
            // Set only when a countdown mirror begins, so progress has a fixed base: 300 followed
            // by 299 gives a total of 300 with 299 remaining.
            totalDuration = std::max(b, e);
            label = QStringLiteral("Timer");
            isStopwatch = false;
            isSyncedFromClockApp = true;
            isActive = true;
            isPaused = false;
        }
        remaining = b;
        // Keeps the total from falling below what remains.
        if (b > totalDuration.get()) totalDuration = b;
    } else if (b > e + tolerance) {
        // A rising value means a stopwatch. This also turns a countdown mirror into one, while a
        // stopwatch mirror already running only gets its new time.
        if (!isSyncedFromClockApp.get() || !isStopwatch.get()) {
            label = QStringLiteral("Stopwatch");
            isStopwatch = true;
            isSyncedFromClockApp = true;
            isActive = true;
            isPaused = false;
        }
        elapsed = b;
    } else if (isSyncedFromClockApp.get()) {
        if (isStopwatch.get()) {
            elapsed = b;
        } else {
            remaining = b;
        }
    }
    // Stored even when nothing was mirrored, so the next comparison is with the latest reading and
    // not an older one.
    lastClockSeconds_ = b;
}

}  // namespace nuvora
