#pragma once

namespace nuvora {

// Synthetic media-key presses (a key down and a key up), for players that can
// only be reached through the keyboard. Main thread.
class MediaKeyPoster {
public:
    static constexpr int kPlayPause = 16;
    static constexpr int kNext = 17;
    static constexpr int kPrevious = 18;

    virtual ~MediaKeyPoster() = default;
    // False when the key could not be posted.
    virtual bool post(int keyType) = 0;
};

}  // namespace nuvora
