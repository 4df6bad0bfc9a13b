#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace nuvora {

// What a player tells of its current track.
struct RemoteTrack {
    QString title;
    QString artist;                    // may be empty
    std::optional<double> duration;    // seconds
    QString artworkURL;                // may be empty
};

// The desktop's media-control service. A source is the identifier of the
// application whose player is meant; with none, or when that application has
// no player there, the service picks the player now playing. Calls block until
// the player answers, so they run off the main thread; any thread may call.
class MediaRemote {
public:
    // Command numbers: 0 play, 1 pause, 2 toggle, 4 next, 5 previous.
    virtual ~MediaRemote() = default;
    // False when no player took the command (the caller may fall back to keys).
    virtual bool sendCommand(std::uint32_t command, const QString& source) = 0;
    virtual bool setElapsedTime(double seconds, const QString& source) = 0;
    // Brings the source's own player window forward; false when it cannot.
    virtual bool raise(const QString& source) = 0;
    // The track of the source's own player; nothing when it has none.
    virtual std::optional<RemoteTrack> nowPlaying(const QString& source) = 0;
};

}  // namespace nuvora
