#include "base/QtScheduler.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace nuvora {

QtScheduler::QtScheduler() = default;
QtScheduler::~QtScheduler() = default;

Task QtScheduler::post(std::function<void()> fn) {
    auto state = std::make_shared<detail::TaskState>();
    QMetaObject::invokeMethod(
        &context_,
        [state, fn = std::move(fn)] {
            if (state->cancelled) return;
            state->finished = true;
            fn();
        },
        Qt::QueuedConnection);
    return Task(state);
}

Task QtScheduler::after(Duration delay, std::function<void()> fn) { return start(delay, false, std::move(fn)); }

Task QtScheduler::every(Duration interval, std::function<void()> fn) { return start(interval, true, std::move(fn)); }

Task QtScheduler::start(Duration delay, bool repeating, std::function<void()> fn) {
    auto state = std::make_shared<detail::TaskState>();
    auto* timer = new QTimer(&context_);
    timer->setSingleShot(!repeating);
    // Short delays are animation frames and gesture timings; they need precision.
    timer->setTimerType(delay < std::chrono::seconds(2) ? Qt::PreciseTimer : Qt::CoarseTimer);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::max(delay, Duration::zero()));
    if (repeating && ms.count() < 1) ms = std::chrono::milliseconds(1);
    timer->setInterval(ms);
    QPointer<QTimer> guard(timer);
    state->onCancel = [guard] {
        if (guard) {
            guard->stop();
            guard->deleteLater();
        }
    };
    QObject::connect(timer, &QTimer::timeout, timer, [state, repeating, timer, fn = std::move(fn)] {
        if (state->cancelled) return;
        if (!repeating) {
            state->finished = true;
            state->onCancel = nullptr;
            timer->deleteLater();
        }
        fn();
    });
    timer->start();
    return Task(state);
}

}  // namespace nuvora
