#pragma once

#include "platform/linux/ChildProcess.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "platform/linux/DesktopEntry.h"

namespace nuvora {

// Starts an application by its identifier through the desktop file that
// installs it. Children get argument lists, never a shell line.
class DesktopApplicationLauncher {
public:
    using StartProcess = nuvora::StartProcess;
    using FindExecutable = nuvora::FindExecutable;

    struct Command {
        QString program;
        QStringList arguments;
        friend bool operator==(const Command&, const Command&) = default;
    };

    // The user's and the system's application folders, detached starts and the PATH.
    DesktopApplicationLauncher();
    // applicationDirs in precedence order (the user's own first).
    DesktopApplicationLauncher(QStringList applicationDirs, StartProcess start, FindExecutable find);

    // $XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS/applications.
    static QStringList defaultApplicationDirs();

    // The desktop file that installs the application; empty when none does.
    // By desktop id first (exactly, then ignoring case), then by StartupWMClass.
    QString desktopFileFor(const QString& identifier) const;

    // How a desktop file is started: `gio launch <file>` when gio is there,
    // else `gtk-launch <id>`, else its own Exec line.
    std::optional<Command> commandFor(const QString& desktopFile) const;

    // False when nothing installs the application or it could not be started.
    bool open(const QString& identifier) const;

private:
    std::optional<DesktopEntry> usableEntry(const QString& path) const;

    QStringList dirs_;
    StartProcess start_;
    FindExecutable find_;
};

}  // namespace nuvora
