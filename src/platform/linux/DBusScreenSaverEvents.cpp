/*
 * Turns the ActiveChanged signals of several screen lockers into screenLocked and screenUnlocked.
 * The signal subscriptions accept a sender at any path, so owners_ records which connection holds
 * each locker name, and activeChanged() passes on just the signals from that connection. The table
 * is filled by an initial query and kept current by the service watcher; both need a running event
 * loop.
 */
#include "platform/linux/DBusScreenSaverEvents.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QObject>

namespace nuvora {

// One per locker name, so the slot knows whose signal it got.
class DBusScreenSaverEvents::Receiver final : public QObject {
    Q_OBJECT

public:
    Receiver(DBusScreenSaverEvents& owner, QString service) : owner_(owner), service_(std::move(service)) {}

public Q_SLOTS:
    void activeChanged(const QDBusMessage& message) { owner_.activeChanged(service_, message); }

private:
    DBusScreenSaverEvents& owner_;
    QString service_;
};

DBusScreenSaverEvents::DBusScreenSaverEvents(QDBusConnection bus) : bus_(std::move(bus)) {
    // Without a bus there are no receivers, so nothing is reported and the destructor's loop has
    // nothing to undo.
    if (!bus_.isConnected()) return;
    watcher_ = std::make_unique<QDBusServiceWatcher>();
    watcher_->setConnection(bus_);
    watcher_->setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    // When a locker leaves the bus the new owner is empty. It is stored all the same, so that
    // later signals are refused and a late GetNameOwner answer cannot bring the old owner back.
    QObject::connect(watcher_.get(), &QDBusServiceWatcher::serviceOwnerChanged,
                     [this](const QString& name, const QString&, const QString& newOwner) { owners_[name] = newOwner; });

    for (const Locker& locker : kLockers) {
        const QString service = QString::fromLatin1(locker.service);
        watcher_->addWatchedService(service);
        auto receiver = std::make_unique<Receiver>(*this, service);
        // Any object path: lockers export the interface at different paths.
        bus_.connect(QString(), QString(), QString::fromLatin1(locker.interface), QStringLiteral("ActiveChanged"),
                     receiver.get(), SLOT(activeChanged(QDBusMessage)));
        // Receivers are kept in the order of kLockers, because the destructor pairs the two lists
        // by index.
        receivers_.push_back(std::move(receiver));

        // The current owner, asked without blocking the loop.
        auto* pending = new QDBusPendingCallWatcher(bus_.interface()->asyncCall(QStringLiteral("GetNameOwner"), service),
                                                    watcher_.get());
        // The pending call is a child of watcher_, so an answer still outstanding when the watcher
        // goes is dropped with it and the handler does not run on a destroyed object.
        QObject::connect(pending, &QDBusPendingCallWatcher::finished, [this, service](QDBusPendingCallWatcher* call) {
            QDBusPendingReply<QString> reply = *call;
            // A NameOwnerChanged seen first is newer than this answer.
            if (reply.isValid() && !owners_.count(service)) owners_[service] = reply.value();
            call->deleteLater();
        });
    }
}

DBusScreenSaverEvents::~DBusScreenSaverEvents() {
    for (std::size_t i = 0; i < receivers_.size(); ++i) {
        bus_.disconnect(QString(), QString(), QString::fromLatin1(kLockers[i].interface),
                        QStringLiteral("ActiveChanged"), receivers_[i].get(), SLOT(activeChanged(QDBusMessage)));
    }
}

QString DBusScreenSaverEvents::ownerOf(const QString& service) const {
    const auto it = owners_.find(service);
    return it == owners_.end() ? QString() : it->second;
}

// The message carries the sender's unique name, such as ":1.42", and so does owners_; the
// well-known service name would not match it. A signal that comes before the owner is known is
// dropped.
void DBusScreenSaverEvents::activeChanged(const QString& service, const QDBusMessage& message) {
    const auto owner = owners_.find(service);
    if (owner == owners_.end() || owner->second.isEmpty() || message.service() != owner->second) return;
    const QList<QVariant> args = message.arguments();
    // Exactly one Boolean is expected. Another shape must not reach the branch below, where it
    // could be taken for an unlock.
    if (args.size() != 1 || args.front().typeId() != QMetaType::Bool) return;
    if (args.front().toBool()) {
        screenLocked.notify();
    } else {
        screenUnlocked.notify();
    }
}

}  // namespace nuvora

#include "DBusScreenSaverEvents.moc"
