#pragma once

#include <QString>
#include <QStringList>

#include "platform/SoundPlayer.h"

namespace nuvora::testing {

struct FakeSoundPlayer final : SoundPlayer {
    QStringList played;
    void play(const QString& name) override { played.push_back(name); }
};

}  // namespace nuvora::testing
