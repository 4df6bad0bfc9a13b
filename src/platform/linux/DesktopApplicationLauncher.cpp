#include "platform/linux/DesktopApplicationLauncher.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/linux/ApplicationIdentity.h"

namespace nuvora {

namespace {

const QString suffix = QStringLiteral(".desktop");

QStringList desktopFilesIn(const QString& dir) {
    return QDir(dir).entryList({QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable, QDir::Name);
}

}  // namespace

DesktopApplicationLauncher::DesktopApplicationLauncher()
    : DesktopApplicationLauncher(
          defaultApplicationDirs(),
          detachedStart(), pathLookup()) {}

DesktopApplicationLauncher::DesktopApplicationLauncher(QStringList applicationDirs, StartProcess start,
                                                       FindExecutable find)
    : dirs_(std::move(applicationDirs)), start_(std::move(start)), find_(std::move(find)) {}

QStringList DesktopApplicationLauncher::defaultApplicationDirs() {
    QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty()) dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& d : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        dirs.append(QDir::cleanPath(d + QStringLiteral("/applications")));
    }
    dirs.removeDuplicates();
    return dirs;
}

std::optional<DesktopEntry> DesktopApplicationLauncher::usableEntry(const QString& path) const {
    auto entry = DesktopEntry::read(path);
    if (!entry || !entry->isLaunchable()) return std::nullopt;
    if (!entry->tryExec.isEmpty()) {
        const bool present = QFileInfo(entry->tryExec).isAbsolute() ? QFileInfo(entry->tryExec).isExecutable()
                                                                     : !find_(entry->tryExec).isEmpty();
        if (!present) return std::nullopt;
    }
    return entry;
}

QString DesktopApplicationLauncher::desktopFileFor(const QString& identifier) const {
    if (identifier.trimmed().isEmpty()) return {};
    const QStringList ids = ApplicationIdentity::desktopIds(identifier);

    // The first folder holding an id decides for it, so a hidden user entry
    // hides the system one.
    for (const QString& id : ids) {
        if (id.contains(QLatin1Char('/'))) continue;
        for (const QString& dir : dirs_) {
            const QString path = dir + QLatin1Char('/') + id + suffix;
            if (!QFileInfo::exists(path)) continue;
            if (usableEntry(path)) return path;
            break;
        }
    }

    // Linux spells ids with any case ("Zoom.desktop"), and a window class
    // names its desktop file only through StartupWMClass.
    const QStringList classes = ApplicationIdentity::windowClasses(identifier);
    QStringList seen;
    for (const QString& dir : dirs_) {
        for (const QString& file : desktopFilesIn(dir)) {
            if (seen.contains(file)) continue;
            seen.append(file);
            const QString id = file.chopped(suffix.size());
            const QString path = dir + QLatin1Char('/') + file;
            bool named = false;
            for (const QString& wanted : ids) named = named || id.compare(wanted, Qt::CaseInsensitive) == 0;
            auto entry = usableEntry(path);
            if (!entry) continue;
            bool classed = false;
            for (const QString& c : classes) {
                classed = classed || (!entry->startupWMClass.isEmpty() &&
                                      entry->startupWMClass.compare(c, Qt::CaseInsensitive) == 0);
            }
            if (named || classed) return path;
        }
    }
    return {};
}

std::optional<DesktopApplicationLauncher::Command> DesktopApplicationLauncher::commandFor(
    const QString& desktopFile) const {
    const QString gio = find_(QStringLiteral("gio"));
    if (!gio.isEmpty()) return Command{gio, {QStringLiteral("launch"), desktopFile}};
    const QString gtkLaunch = find_(QStringLiteral("gtk-launch"));
    if (!gtkLaunch.isEmpty()) {
        return Command{gtkLaunch, {QFileInfo(desktopFile).fileName().chopped(suffix.size())}};
    }
    auto entry = DesktopEntry::read(desktopFile);
    if (!entry) return std::nullopt;
    auto args = entry->arguments(desktopFile);
    if (!args) return std::nullopt;
    if (entry->terminal) {
        const QString terminal = find_(QStringLiteral("x-terminal-emulator"));
        if (terminal.isEmpty()) return std::nullopt;
        args->prepend(QStringLiteral("-e"));
        return Command{terminal, *args};
    }
    const QString program = args->takeFirst();
    return Command{program, *args};
}

bool DesktopApplicationLauncher::open(const QString& identifier) const {
    const QString file = desktopFileFor(identifier);
    if (file.isEmpty()) return false;
    auto command = commandFor(file);
    if (!command) return false;
    return start_(command->program, command->arguments);
}

}  // namespace nuvora
