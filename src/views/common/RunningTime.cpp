/*
 * Splits a span between two dates into clock text, where minutes keep counting past 59.
 */
#include "views/common/RunningTime.h"

#include <algorithm>

namespace nuvora {

long long elapsedSeconds(const QDateTime& start, const QDateTime& tick) {
    if (!start.isValid() || !tick.isValid()) return 0;
    return std::max(start.msecsTo(tick) / 1000, qint64{0});  // integer division cuts toward zero
}

QString callTime(long long seconds) {
    // 3909 seconds gives 3909 / 60 = 65 and 3909 % 60 = 9, so "65:09".
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QChar(u'0')).arg(seconds % 60, 2, 10, QChar(u'0'));
}

QString recordingTime(long long seconds) {
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar(u'0'));
}

}  // namespace nuvora
