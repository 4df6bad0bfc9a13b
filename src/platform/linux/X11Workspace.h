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
    // _NET_WM_PID), in its order, named by their desktop entry or window class.
    std::vector<RunningApplication> runningApplications() const override;
    // _NET_ACTIVE_WINDOW for each of the process's windows.
    bool activateApplication(qint64 processID) override;
    void quitApplication(const QString& name) override;

    bool isConnected() const;

private:
    class XDisplay;
    std::unique_ptr<XDisplay> x_;
    DesktopApplicationLauncher launcher_;
};

}  // namespace nuvora
