#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

namespace nuvora::testing {

// Runs the Qt event loop until pred holds. It blocks on events, not on the
// clock; the deadline only bounds a broken round trip.
template <class Pred>
bool pumpUntil(Pred pred, int deadlineMs = 5000) {
    QTimer deadline;
    deadline.setSingleShot(true);
    bool expired = false;
    QObject::connect(&deadline, &QTimer::timeout, [&] { expired = true; });
    deadline.start(deadlineMs);
    for (int turns = 0; !pred() && !expired && turns < 100000; ++turns) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return pred();
}

}  // namespace nuvora::testing
