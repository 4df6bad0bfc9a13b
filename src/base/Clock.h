#pragma once

#include <QDateTime>

#include "base/Time.h"

namespace nuvora {

// Monotonic time for intervals and cooldowns, wall time for dates.
class Clock {
public:
    virtual ~Clock() = default;
    // Time since an arbitrary fixed start; never goes back.
    virtual Duration monotonic() const = 0;
    // The current date and time in the local time zone.
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    Duration monotonic() const override;
    QDateTime now() const override;
};

}  // namespace nuvora
