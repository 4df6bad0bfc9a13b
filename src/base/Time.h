#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

namespace nuvora {

// Virtual and real time share one unit so tests can order tasks exactly.
using Duration = std::chrono::nanoseconds;

// Seconds as the settings and animations speak them, turned into a Duration.
// NaN reads as zero and the range is held, so a bad setting never becomes
// undefined behaviour in the integer conversion.
inline Duration seconds(double s) {
    if (std::isnan(s)) return Duration::zero();
    constexpr double limit = 9.0e9;  // about 285 years, far inside int64 nanoseconds
    if (s > limit) s = limit;
    if (s < -limit) s = -limit;
    return Duration(static_cast<std::int64_t>(std::llround(s * 1e9)));
}

inline double toSeconds(Duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace nuvora
