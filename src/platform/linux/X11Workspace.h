#pragma once

#include <QString>

#include <memory>

#include "platform/Workspace.h"
#include "platform/linux/DesktopApplicationLauncher.h"

namespace nuvora {

// The frontmost application from the window manager's _NET_ACTIVE_WINDOW,
// watched on a connection of our own to the X display, so it works whatever
// Qt platform plugin runs. A window's application is its _GTK_APPLICATION_ID,
// else its WM_CLASS, else its process name, mapped through ApplicationIdentity.
// Without an X display every answer is empty and nothing fires.
class X11Workspace final : public Workspace {
public:
    // displayName: the X display, empty for $DISPLAY. The launcher starts
    // applications that have no window to bring to the front.
    explicit X11Workspace(DesktopApplicationLauncher launcher, const QString& displayName = {});
    ~X11Workspace() override;

    // Changes only when the events of the display have been read (on the Qt
    // event loop); applicationActivated fires then, once per change, also when
    // no window is active any more (with an empty identifier).
    QString frontmostApplicationID() const override;

    // Activates a window of the application when the window manager can do
    // that, else starts the application from its desktop file.
    bool openApplication(const QString& applicationID) override;

    // The processes behind _NET_CLIENT_LIST's windows (local ones, by
    // _NET_WM_PID), in its order, this program's own left out (X11ClientList
    // has the rules). Each is named by its desktop entry, else its window
    // class, and pictured by its window's _NET_WM_ICON, else the icon theme.
    // Read again only after the client list or the active window changed.
    std::vector<RunningApplication> runningApplications() const override;
    // The desktop file name this program's windows carry.
    QString ownApplicationID() const override;
    // _NET_ACTIVE_WINDOW, with the server's time, for each of the process's
    // windows, bottom to top.
    bool activateApplication(qint64 processID) override;
    void quitApplication(const QString& name) override;

    bool isConnected() const;

private:
    class XDisplay;
    const auto& runningApps() const;
    std::unique_ptr<XDisplay> x_;
    DesktopApplicationLauncher launcher_;
};

}  // namespace nuvora
