#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace nuvora {

// The [Desktop Entry] group of a .desktop file, as far as starting the
// application needs it. Values are unescaped; localised keys are ignored.
struct DesktopEntry {
    QString type;
    QString name;
    QString icon;
    QString exec;
    QString tryExec;
    QString startupWMClass;
    bool hidden = false;
    bool terminal = false;
    // X-GNOME-Autostart-enabled: GNOME's tools switch an autostart entry off
    // with false instead of Hidden.
    bool autostartEnabled = true;

    // Nothing when the file cannot be read or has no [Desktop Entry] group.
    static std::optional<DesktopEntry> read(const QString& path);
    static std::optional<DesktopEntry> parse(const QByteArray& text);

    // Resolves \s \n \t \r and \\ of a string value.
    static QString unescapeString(const QString& raw);

    // Exec as an argument list: quoting undone, field codes for files and URLs
    // dropped (the application is started without any), %i %c %k expanded and
    // %% made a single %. filePath is the entry's own file, for %k. Nothing
    // when Exec is empty or badly quoted.
    std::optional<QStringList> arguments(const QString& filePath = {}) const;

    // Present and meant to be started: an Application not marked hidden.
    bool isLaunchable() const { return !hidden && type == QLatin1String("Application"); }
};

}  // namespace nuvora
