#include "platform/linux/LinuxRunningApps.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QIcon>
#include <QObject>

#include <algorithm>
#include <set>

#include "platform/linux/ApplicationIdentity.h"
#include "platform/linux/MprisClient.h"

namespace nuvora {

class LinuxRunningApps::Receiver final : public QObject {
    Q_OBJECT

public:
    explicit Receiver(LinuxRunningApps& owner) : owner_(owner) {}

public Q_SLOTS:
    void nameOwnerChanged(const QString& name, const QString&, const QString& newOwner) {
        if (!MprisClient::playerName(name).isEmpty()) owner_.playerChanged(name, !newOwner.isEmpty());
    }

private:
    LinuxRunningApps& owner_;
};

LinuxRunningApps::LinuxRunningApps(QDBusConnection bus, QString procRoot)
    : bus_(std::move(bus)), processes_(std::move(procRoot)), context_(std::make_unique<QObject>()) {
    if (!bus_.isConnected() || !bus_.interface()) return;
    receiver_ = std::make_unique<Receiver>(*this);
    bus_.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                 QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), receiver_.get(),
                 SLOT(nameOwnerChanged(QString, QString, QString)));
    auto* pending = new QDBusPendingCallWatcher(bus_.interface()->asyncCall(QStringLiteral("ListNames")), context_.get());
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, [this](QDBusPendingCallWatcher* call) {
        QDBusPendingReply<QStringList> reply = *call;
        call->deleteLater();
        if (!reply.isValid()) return;
        std::lock_guard lock(mutex_);
        for (const QString& name : reply.value()) {
            if (!MprisClient::playerName(name).isEmpty()) players_.emplace(name, MprisClient::identityOfBusName(name));
        }
    });
}

LinuxRunningApps::~LinuxRunningApps() {
    if (receiver_) {
        bus_.disconnect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), receiver_.get(),
                        SLOT(nameOwnerChanged(QString, QString, QString)));
    }
}

void LinuxRunningApps::playerChanged(const QString& busName, bool present) {
    const QString identity = MprisClient::identityOfBusName(busName);
    bool lastOne = false;
    {
        std::lock_guard lock(mutex_);
        if (present) {
            players_[busName] = identity;
            return;
        }
        if (players_.erase(busName) == 0) return;
        lastOne = std::none_of(players_.begin(), players_.end(), [&](const auto& p) { return p.second == identity; });
    }
    if (lastOne) applicationTerminated.notify(RunningApp{identity, MprisClient::playerName(busName), 0});
}

std::optional<QImage> LinuxRunningApps::iconOf(const QString& bundleID) const {
    const QString file = launcher_.desktopFileFor(bundleID);
    if (file.isEmpty()) return std::nullopt;
    const std::optional<DesktopEntry> entry = DesktopEntry::read(file);
    if (!entry || entry->icon.isEmpty()) return std::nullopt;
    QImage image;
    if (QFileInfo(entry->icon).isAbsolute()) {
        image.load(entry->icon);
    } else {
        const QIcon icon = QIcon::fromTheme(entry->icon);
        if (!icon.isNull()) image = icon.pixmap(128, 128).toImage();
    }
    if (image.isNull()) return std::nullopt;
    return image;
}

std::vector<RunningApp> LinuxRunningApps::runningApplications() const {
    std::vector<RunningApp> apps;
    std::set<QString> seen;
    {
        std::lock_guard lock(scanMutex_);
        const std::vector<ProcProcessTable::Process>& processes = processes_.scan();
        for (std::size_t i = 0; i < processes.size(); ++i) {
            ApplicationIdentity::WindowNames names;
            names.processName = processes[i].commandName;
            names.executableName = processes_.executableName(i);
            const QString id = ApplicationIdentity::identifierFor(names);
            if (id.isEmpty() || !seen.insert(id).second) continue;
            apps.push_back(RunningApp{id, names.processName, processes[i].pid});
        }
    }
    std::lock_guard lock(mutex_);
    for (const auto& [busName, identity] : players_) {
        if (!seen.insert(identity).second) continue;
        apps.push_back(RunningApp{identity, MprisClient::playerName(busName), 0});
    }
    return apps;
}

}  // namespace nuvora

#include "LinuxRunningApps.moc"
