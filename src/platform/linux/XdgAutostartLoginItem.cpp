#include "platform/linux/XdgAutostartLoginItem.h"
#include "platform/linux/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace nuvora {

XdgAutostartLoginItem::XdgAutostartLoginItem(QString configDir, QString executable)
    : configDir_(std::move(configDir)), executable_(std::move(executable)) {}

QString XdgAutostartLoginItem::entryPath() const {
    return configDir_ + QStringLiteral("/autostart/nuvora-island.desktop");
}

QString XdgAutostartLoginItem::execValue(const QString& program) {
    // Quoting rule first (", `, $ and \ get a backslash inside double quotes),
    // then the string rule doubles every backslash again; % is doubled for the
    // field-code rule.
    QString quoted;
    for (QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        quoted += c;
    }
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'%', QStringLiteral("%%"));
    return u'"' + quoted + u'"';
}

LoginItem::Status XdgAutostartLoginItem::status() const {
    // Off when switched off either way: the standard Hidden, or GNOME's own key.
    const std::optional<DesktopEntry> entry = DesktopEntry::read(entryPath());
    if (!entry || entry->hidden || !entry->autostartEnabled) return Status::notRegistered;
    return Status::enabled;
}

std::optional<QString> XdgAutostartLoginItem::registerItem() {
    if (executable_.isEmpty()) return QStringLiteral("the program's own path is unknown");
    if (executable_.contains(u'\n') || executable_.contains(u'\r')) {
        return QStringLiteral("the program's path cannot be written into a desktop entry");
    }
    const QString folder = QFileInfo(entryPath()).absolutePath();
    if (!QDir().mkpath(folder)) return QStringLiteral("cannot create the folder ") + folder;
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        return QStringLiteral("cannot write ") + entryPath() + QStringLiteral(": ") + file.errorString();
    }
    const QString entry = QStringLiteral(
                              "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=Nuvora Island Pro\n"
                              "Comment=The island at the top of the screen\n"
                              "Exec=%1\n"
                              "Icon=nuvora-island\n"
                              "Terminal=false\n"
                              "Hidden=false\n"
                              "X-GNOME-Autostart-enabled=true\n")
                              .arg(execValue(executable_));
    file.write(entry.toUtf8());
    if (!file.commit()) {
        return QStringLiteral("cannot write ") + entryPath() + QStringLiteral(": ") + file.errorString();
    }
    return std::nullopt;
}

std::optional<QString> XdgAutostartLoginItem::unregisterItem() {
    QFile file(entryPath());
    if (!file.exists()) return std::nullopt;
    if (!file.remove()) {
        return QStringLiteral("cannot remove ") + entryPath() + QStringLiteral(": ") + file.errorString();
    }
    return std::nullopt;
}

}  // namespace nuvora
