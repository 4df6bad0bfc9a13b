#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace nuvora {

// The one table from what Linux reports about an application (desktop-file ids,
// WM_CLASS values, process names) to the identifiers the island's tables use.
// Linux spells these inconsistently, so names match case-insensitively. An
// application the table lacks keeps its Linux name as its identifier, so it
// never matches one of the island's entries by accident.
class ApplicationIdentity {
public:
    struct Entry {
        QString identifier;
        QStringList desktopIds;  // without ".desktop", most likely first
        QStringList otherNames;  // WM_CLASS instances and classes, process names
    };

    // What one window reports, each possibly empty.
    struct WindowNames {
        QString gtkApplicationId;
        QString wmInstance;
        QString wmClass;
        QString processName;     // /proc/<pid>/comm
        QString executableName;  // basename of /proc/<pid>/exe
    };

    static const std::vector<Entry>& table();

    // The identifier the table gives one Linux name; empty when it has none.
    static QString knownIdentifier(const QString& linuxName);

    // The first name, in WindowNames order, that the table knows decides; else
    // the window's own name: the GTK application id, else the WM_CLASS class,
    // else its instance, else the process name. Empty when the window reports
    // nothing.
    static QString identifierFor(const WindowNames& names);

    // Desktop-file ids (without ".desktop") the application may be installed
    // under: the table's ones, then the identifier itself.
    static QStringList desktopIds(const QString& identifier);

    // Window classes the application's windows may carry (a desktop entry's
    // StartupWMClass names one): the table's other names and desktop ids, then
    // the identifier.
    static QStringList windowClasses(const QString& identifier);
};

}  // namespace nuvora
