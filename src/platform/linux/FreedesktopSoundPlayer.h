#pragma once

#include "platform/linux/ChildProcess.h"

#include <QString>
#include <QStringList>

#include <functional>

#include "platform/SoundPlayer.h"

namespace nuvora {

// Plays the island's sounds from the freedesktop sound theme through
// PulseAudio's player. Each name maps to the theme sound closest to it.
class FreedesktopSoundPlayer final : public SoundPlayer {
public:
    using StartProcess = nuvora::StartProcess;
    using FindExecutable = nuvora::FindExecutable;

    // The desktop's data folders, detached starts and the PATH.
    FreedesktopSoundPlayer();
    // dataDirs in precedence order, each holding sounds/<theme>/.
    FreedesktopSoundPlayer(QStringList dataDirs, StartProcess start, FindExecutable find);

    void play(const QString& name) override;

    // The theme sound a name stands for; empty for a name we have none for.
    static QString themeSoundFor(const QString& name);
    // The file of a theme sound; empty when no data folder has it.
    QString fileFor(const QString& themeSound) const;

private:
    QStringList dataDirs_;
    StartProcess start_;
    FindExecutable find_;
};

}  // namespace nuvora
