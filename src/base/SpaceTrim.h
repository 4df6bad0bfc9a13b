#pragma once

#include <QString>

namespace nuvora {

// Trims spaces and tabs only, leaving line ends (QString::trimmed takes both).
inline QString trimSpacesAndTabs(const QString& s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(s[begin])) ++begin;
    while (end > begin && blank(s[end - 1])) --end;
    return s.mid(begin, end - begin);
}

}  // namespace nuvora
