#pragma once

#include <QDBusConnection>
#include <QString>

#include <map>
#include <memory>
#include <mutex>

#include "platform/RunningApps.h"
#include "platform/linux/DesktopApplicationLauncher.h"
#include "platform/linux/ProcProcessTable.h"

class QObject;

namespace nuvora {

// The running applications: every user process under /proc (kernel threads
// run no application), named through the identity table, plus every media player with an MPRIS entry on the session
// bus (a player counts as running while it owns its bus name). A player
// giving up its last bus name is reported as quitting.
class LinuxRunningApps final : public RunningApps {
public:
    explicit LinuxRunningApps(QDBusConnection bus = QDBusConnection::sessionBus(),
                              QString procRoot = QStringLiteral("/proc"));
    ~LinuxRunningApps() override;
    LinuxRunningApps(const LinuxRunningApps&) = delete;
    LinuxRunningApps& operator=(const LinuxRunningApps&) = delete;

    std::vector<RunningApp> runningApplications() const override;
    // From the application's desktop entry: its Icon, by path or from the icon theme.
    std::optional<QImage> iconOf(const QString& bundleID) const override;

private:
    class Receiver;
    void playerChanged(const QString& busName, bool present);

    QDBusConnection bus_;
    DesktopApplicationLauncher launcher_;
    mutable std::mutex scanMutex_;
    mutable ProcProcessTable processes_;
    std::unique_ptr<QObject> context_;
    std::unique_ptr<Receiver> receiver_;
    mutable std::mutex mutex_;
    std::map<QString, QString> players_;  // bus name → identity
};

}  // namespace nuvora
