#pragma once

#include <QDateTime>
#include <QString>

namespace nuvora {

// The running times of calls and recordings, shown in the compact strip and
// in their panels.

// Whole seconds from start to tick, cut toward zero; 0 when negative or when
// either date is missing.
long long elapsedSeconds(const QDateTime& start, const QDateTime& tick);
// "%02d:%02d" of minutes and seconds, minutes never wrapped into hours: "127:07".
QString callTime(long long seconds);
// "%d:%02d" of minutes and seconds: "62:03".
QString recordingTime(long long seconds);

}  // namespace nuvora
