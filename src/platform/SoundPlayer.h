#pragma once

#include <QString>

namespace nuvora {

// Short system sounds by the names the island uses ("Tink", "Pop", "Glass").
// A name the desktop has no sound for plays nothing.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void play(const QString& name) = 0;
};

}  // namespace nuvora
