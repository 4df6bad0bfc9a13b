#pragma once

#include <QDateTime>
#include <QTimeZone>

#include "base/Clock.h"

namespace nuvora::testing {

// Virtual time: stands still until the manual scheduler (or a test) moves it.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC))
        : start_(std::move(start)) {}

    Duration monotonic() const override { return elapsed_; }
    QDateTime now() const override {
        return start_.addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed_).count());
    }

    void advance(Duration d) { elapsed_ += d; }
    void setElapsed(Duration d) { elapsed_ = d; }

private:
    QDateTime start_;
    Duration elapsed_{};
};

}  // namespace nuvora::testing
