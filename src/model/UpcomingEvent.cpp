/*
 * Formats an event's start and end as short texts: a local clock range, and a countdown against a
 * time the caller supplies.
 */
#include "model/UpcomingEvent.h"

namespace nuvora {

QString UpcomingEvent::timeRangeString() const {
    const QString format = QStringLiteral("HH:mm");
    return startDate.toLocalTime().toString(format) + QStringLiteral(" – ") + endDate.toLocalTime().toString(format);
}

QString UpcomingEvent::relativeTimeString(const QDateTime& now) const {
    // secsTo cuts toward zero.
    const qint64 s = now.secsTo(startDate);
    if (s <= 0) {
        const qint64 left = now.secsTo(endDate);
        // An end less than a minute away, or already past, still reads 1m.
        return QStringLiteral("Now • %1m left").arg(left < 60 ? 1 : left / 60);
    }
    if (s < 60) return QStringLiteral("In 1 min");
    if (s >= 3600) {
        const qint64 h = s / 3600;
        const qint64 m = (s / 60) % 60;
        // 3900 s gives h 1 and m 5.
        return m == 0 ? QStringLiteral("In %1h").arg(h) : QStringLiteral("In %1h %2m").arg(h).arg(m);
    }
    return QStringLiteral("In %1 min").arg(s / 60);
}

}  // namespace nuvora
