#pragma once

#include <QString>

#include <charconv>
#include <cmath>
#include <optional>

namespace nuvora {

// The shortest plain decimal that reads back to exactly this value (never an
// exponent, whatever the locale): 90 gives "90", 83.25 "83.25". Nothing for a
// NaN or an infinity.
inline std::optional<QString> shortestDecimal(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc()) return std::nullopt;
    return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

// A decimal written as players and scripts print one: an optional sign,
// digits and at most one decimal point, nothing else (no exponent, no comma,
// no "inf"); the whole text must be the number.
inline std::optional<double> parseDecimal(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    if (bytes.isEmpty() || text.size() != bytes.size()) return std::nullopt;
    int digits = 0;
    int points = 0;
    for (int i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.') {
            ++points;
        } else if (!((c == '-' || c == '+') && i == 0)) {
            return std::nullopt;
        }
    }
    if (digits == 0 || points > 1) return std::nullopt;
    const char* begin = bytes.constData();
    if (*begin == '+') ++begin;
    double value = 0;
    const auto result = std::from_chars(begin, bytes.constData() + bytes.size(), value);
    if (result.ec != std::errc() || result.ptr != bytes.constData() + bytes.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace nuvora
