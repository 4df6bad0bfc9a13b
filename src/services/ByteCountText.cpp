#include "services/ByteCountText.h"

#include <cmath>

namespace nuvora {

namespace {

// value with at most `decimals` fraction digits, trailing zeros dropped.
QString trimmed(double value, int decimals) {
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return text;
}

}  // namespace

QString ByteCountText::format(qint64 bytes) {
    if (bytes == 0) return QStringLiteral("Zero KB");
    const QString sign = bytes < 0 ? QStringLiteral("-") : QString();
    const double magnitude = std::fabs(static_cast<double>(bytes));
    if (magnitude < 1000) {
        return sign + QString::number(static_cast<qint64>(magnitude)) +
               (magnitude == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    }
    struct Unit {
        const char* name;
        double size;
        int decimals;
    };
    static const Unit units[] = {{"KB", 1e3, 0}, {"MB", 1e6, 1}, {"GB", 1e9, 2}, {"TB", 1e12, 2}, {"PB", 1e15, 2}};
    for (std::size_t i = 0; i < std::size(units); ++i) {
        const Unit& u = units[i];
        const double scaled = magnitude / u.size;
        const double factor = std::pow(10.0, u.decimals);
        const double rounded = std::round(scaled * factor) / factor;
        // 999,999 bytes would round to "1,000 KB": the next unit reads better.
        if (rounded >= 1000 && i + 1 < std::size(units)) continue;
        return sign + trimmed(rounded, u.decimals) + QLatin1Char(' ') + QLatin1String(u.name);
    }
    return {};
}

}  // namespace nuvora
