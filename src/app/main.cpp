#include <QApplication>
#include <QIcon>

#include <memory>

#include "app/AppComposition.h"
#include "app/QuitOnTerminationSignals.h"
#include "app/AppDelegate.h"
#include "platform/SingleInstance.h"

int main(int argc, char* argv[]) {
    // The island's window placement, pass-through and key grabs speak X11; in a
    // Wayland session they work through XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("nuvora-island"));
    QApplication::setApplicationDisplayName(QStringLiteral("Nuvora Island Pro"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    // Taskbars match our windows to the installed launcher entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("nuvora-island"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("nuvora-island")));
    // A background utility: closing its windows never ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    // One program per session: a later launch asks this one to reopen, then ends.
    const std::unique_ptr<nuvora::SingleInstance> instance = nuvora::makeLinuxSingleInstance();
    const auto claim = instance->claim([] {
        if (nuvora::AppDelegate* delegate = nuvora::AppDelegate::shared()) delegate->applicationShouldHandleReopen();
    });
    if (claim == nuvora::SingleInstance::Claim::alreadyRunning) return 0;

    nuvora::AppComposition composition;
    nuvora::QuitOnTerminationSignals quitOnSignals;
    // Launching finishes once the event loop runs.
    composition.scheduler().post([&composition] { composition.delegate().applicationDidFinishLaunching(); });
    return QApplication::exec();
}
