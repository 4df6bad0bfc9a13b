#pragma once

#include <QImage>
#include <QString>

#include <vector>

#include "base/Signal.h"

namespace nuvora {

// One running application as the desktop lists it.
struct RunningApplication {
    qint64 processID = 0;
    QString name;           // the name people see ("Zoom", "Google Chrome")
    QString applicationID;  // as frontmostApplicationID() names it; may be empty
    // Has a user interface of its own that people switch to (a window in the
    // taskbar), not only helpers, panels or a tray icon.
    bool regular = true;
    QImage icon = {};  // null when it shows none

    friend bool operator==(const RunningApplication&, const RunningApplication&) = default;
};

// Running applications as the island needs them: which one is in front, and
// opening one by its identifier. Identifiers are the application identities the
// island's tables use (for example "com.spotify.client"); the Linux side maps
// what the desktop reports onto them.
class Workspace {
public:
    virtual ~Workspace() = default;
    // The identifier of the frontmost application; empty when none or unknown.
    virtual QString frontmostApplicationID() const = 0;
    // Fires with the new identifier each time another application comes to the
    // front, and with an empty one when nothing is in front any more.
    Signal<QString> applicationActivated;
    // Brings the application to the front, starting it if needed; false when it
    // is not installed.
    virtual bool openApplication(const QString& applicationID) = 0;

    // The applications with windows, one entry a process, in the order the
    // desktop lists them.
    virtual std::vector<RunningApplication> runningApplications() const = 0;
    // The identifier this program itself goes by; empty when it has none.
    virtual QString ownApplicationID() const = 0;
    // Brings every window of the process to the front; false when it has none.
    virtual bool activateApplication(qint64 processID) = 0;
    // Asks the named application to quit; where no such request exists,
    // nothing happens.
    virtual void quitApplication(const QString& name) = 0;
};

}  // namespace nuvora
