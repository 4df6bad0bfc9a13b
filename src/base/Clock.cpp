#include "base/Clock.h"

#include <chrono>

namespace nuvora {

Duration SystemClock::monotonic() const {
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }

}  // namespace nuvora
