#include "platform/linux/XdgAutostartLoginItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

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
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return Status::notRegistered;
    QTextStream in(&file);
    bool inMainGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(u'[')) {
            inMainGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup) continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        if (line.left(eq).trimmed() == QStringLiteral("Hidden") &&
            line.mid(eq + 1).trimmed() == QStringLiteral("true")) {
            return Status::notRegistered;
        }
    }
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
