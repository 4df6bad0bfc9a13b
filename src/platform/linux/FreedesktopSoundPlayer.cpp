/*
 * Plays a named sound by mapping the name to a theme sound, finding that sound's file in the data
 * folders and starting paplay on it. A step that finds nothing ends the play silently.
 */
#include "platform/linux/FreedesktopSoundPlayer.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace nuvora {

FreedesktopSoundPlayer::FreedesktopSoundPlayer()
    : FreedesktopSoundPlayer(
          QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation),
          detachedStart(), pathLookup()) {}

FreedesktopSoundPlayer::FreedesktopSoundPlayer(QStringList dataDirs, StartProcess start, FindExecutable find)
    : dataDirs_(std::move(dataDirs)), start_(std::move(start)), find_(std::move(find)) {}

QString FreedesktopSoundPlayer::themeSoundFor(const QString& name) {
    // Matched exactly, case included: "Pop" gives "message", "pop" gives an empty string.
    static const std::pair<const char*, const char*> table[] = {
        {"Tink", "audio-volume-change"},  // a short tick
        {"Pop", "message"},
        {"Glass", "complete"},  // a chime
    };
    for (const auto& [ours, theirs] : table) {
        if (name == QLatin1String(ours)) return QString::fromLatin1(theirs);
    }
    return {};
}

QString FreedesktopSoundPlayer::fileFor(const QString& themeSound) const {
    if (themeSound.isEmpty()) return {};
    // Folders outrank formats: a .wav in the first folder wins over an .oga in the second. Within
    // one folder .oga is tried first.
    for (const QString& dir : dataDirs_) {
        for (const char* ext : {".oga", ".ogg", ".wav"}) {
            const QString path =
                QDir::cleanPath(dir + QStringLiteral("/sounds/freedesktop/stereo/") + themeSound + QLatin1String(ext));
            if (QFileInfo(path).isFile()) return path;
        }
    }
    return {};
}

void FreedesktopSoundPlayer::play(const QString& name) {
    const QString file = fileFor(themeSoundFor(name));
    if (file.isEmpty()) return;
    const QString player = find_(QStringLiteral("paplay"));
    if (player.isEmpty()) return;
    // The path is one list element, so spaces in it need no quoting here.
    start_(player, {file});
}

}  // namespace nuvora
