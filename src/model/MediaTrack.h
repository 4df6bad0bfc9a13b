#pragma once

#include <QImage>
#include <QString>

#include <optional>

#include "ui/Color.h"

namespace nuvora {

// What is playing. Equality ignores artwork and accent, and compares duration
// and position by whole seconds, so a position moving within a second or late
// artwork counts as the same track.
struct MediaTrack {
    QString title;
    QString artist;
    QString album;
    double duration = 0;  // seconds; 0 when the player gives none
    double position = 0;  // seconds
    bool isPlaying = false;
    QString sourceApp;
    std::optional<QImage> artwork;
    Color accentColor;
    bool isDemo = false;

    // The shared placeholder for nothing playing.
    static const MediaTrack& empty();

    friend bool operator==(const MediaTrack& a, const MediaTrack& b);
};

// Whole seconds of a time, cut toward zero; a NaN, an infinity or a value past
// the integer range counts as 0 so it never reaches an undefined conversion.
long long wholeSeconds(double seconds);

}  // namespace nuvora
