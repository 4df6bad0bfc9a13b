#pragma once

#include <QString>
#include <QStringList>

#include "platform/ScreenLockEvents.h"
#include "platform/SoundPlayer.h"

namespace nuvora::testing {

struct FakeSoundPlayer final : SoundPlayer {
    QStringList played;
    void play(const QString& name) override { played.push_back(name); }
};

// Tests fire screenLocked / screenUnlocked themselves.
struct FakeScreenLockEvents final : ScreenLockEvents {};

}  // namespace nuvora::testing
