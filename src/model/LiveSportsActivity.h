/*
 * Holds one match as plain values compared field by field, so a changed score or clock text makes
 * it unequal.
 */
#pragma once

#include <QString>

namespace nuvora {

// A live score.
struct LiveSportsActivity {
    QString league;
    QString homeTeam;
    QString awayTeam;
    int homeScore = 0;
    int awayScore = 0;
    QString matchClock;
    QString homeColorHex;
    QString awayColorHex;

    friend bool operator==(const LiveSportsActivity&, const LiveSportsActivity&) = default;
};

}  // namespace nuvora
