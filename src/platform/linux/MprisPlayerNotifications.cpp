#include "platform/linux/MprisPlayerNotifications.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QObject>

namespace nuvora {

class MprisPlayerNotifications::Receiver final : public QObject {
    Q_OBJECT

public:
    explicit Receiver(MprisPlayerNotifications& owner) : owner_(owner) {}

public Q_SLOTS:
    void propertiesChanged(const QDBusMessage& message) { owner_.propertiesChanged(message); }

private:
    MprisPlayerNotifications& owner_;
};

std::vector<MprisPlayerNotifications::Watched> MprisPlayerNotifications::defaultPlayers() {
    return {{QStringLiteral("org.mpris.MediaPlayer2.spotify"), QStringLiteral("com.spotify.client.PlaybackStateChanged"),
             QStringLiteral("Duration")}};
}

MprisPlayerNotifications::MprisPlayerNotifications(QDBusConnection bus, std::vector<Watched> players)
    : bus_(std::move(bus)) {
    for (auto& w : players) players_.push_back(Player{std::move(w), {}, false, {}});
    if (!bus_.isConnected()) return;
    watcher_ = std::make_unique<QDBusServiceWatcher>();
    watcher_->setConnection(bus_);
    watcher_->setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    QObject::connect(watcher_.get(), &QDBusServiceWatcher::serviceOwnerChanged,
                     [this](const QString& name, const QString&, const QString& newOwner) { ownerChanged(name, newOwner); });
    receiver_ = std::make_unique<Receiver>(*this);
    bus_.connect(QString(), QLatin1String(MprisClient::kObjectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
                 QStringLiteral("PropertiesChanged"), receiver_.get(), SLOT(propertiesChanged(QDBusMessage)));
    for (Player& p : players_) {
        const QString name = p.watched.busName;
        watcher_->addWatchedService(name);
        auto* pending = new QDBusPendingCallWatcher(bus_.interface()->asyncCall(QStringLiteral("GetNameOwner"), name),
                                                    watcher_.get());
        QObject::connect(pending, &QDBusPendingCallWatcher::finished, [this, name](QDBusPendingCallWatcher* call) {
            QDBusPendingReply<QString> reply = *call;
            for (Player& player : players_) {
                // A change of owner seen first is newer than this answer.
                if (player.watched.busName == name && !player.ownerKnown && reply.isValid()) {
                    ownerChanged(name, reply.value());
                }
            }
            call->deleteLater();
        });
    }
}

MprisPlayerNotifications::~MprisPlayerNotifications() {
    if (receiver_) {
        bus_.disconnect(QString(), QLatin1String(MprisClient::kObjectPath),
                        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
                        receiver_.get(), SLOT(propertiesChanged(QDBusMessage)));
    }
}

void MprisPlayerNotifications::ownerChanged(const QString& busName, const QString& owner) {
    for (Player& p : players_) {
        if (p.watched.busName != busName) continue;
        p.ownerKnown = true;
        p.owner = owner;
        p.state = MprisPlayerState{};
        if (!owner.isEmpty()) readAll(busName, owner);
    }
}

// What the player already shows, so a later announcement of one property
// still carries the rest.
void MprisPlayerNotifications::readAll(const QString& busName, const QString& owner) {
    const QDBusMessage request =
        QDBusMessage::createMethodCall(busName, QLatin1String(MprisClient::kObjectPath),
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"))
        << QLatin1String(MprisClient::kPlayerInterface);
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(request), watcher_.get());
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, [this, busName, owner](QDBusPendingCallWatcher* call) {
        const QDBusMessage reply = call->reply();
        call->deleteLater();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
        for (Player& p : players_) {
            if (p.watched.busName != busName || p.owner != owner) continue;
            // Announcements that came meanwhile are newer: they win.
            MprisPlayerState merged;
            merged.merge(qdbus_cast<QVariantMap>(reply.arguments().front().value<QDBusArgument>()));
            if (!p.state.status.isEmpty()) merged.status = p.state.status;
            if (!p.state.title.isEmpty() || !p.state.trackID.isEmpty()) {
                merged.title = p.state.title;
                merged.artists = p.state.artists;
                merged.album = p.state.album;
                merged.lengthMicroseconds = p.state.lengthMicroseconds;
                merged.trackID = p.state.trackID;
            }
            p.state = merged;
        }
    });
}

void MprisPlayerNotifications::propertiesChanged(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    if (args.size() < 2 || args[0].toString() != QLatin1String(MprisClient::kPlayerInterface)) return;
    if (!args[1].canConvert<QDBusArgument>()) return;
    const QDBusArgument changedArg = args[1].value<QDBusArgument>();
    if (changedArg.currentType() != QDBusArgument::MapType) return;
    const QVariantMap changed = qdbus_cast<QVariantMap>(changedArg);
    for (Player& p : players_) {
        if (p.owner.isEmpty() || message.service() != p.owner) continue;
        p.state.merge(changed);
        if (!changed.contains(QStringLiteral("PlaybackStatus")) && !changed.contains(QStringLiteral("Metadata"))) continue;
        QVariantMap info;
        info.insert(QStringLiteral("Player State"), p.state.status);
        info.insert(QStringLiteral("Name"), p.state.title);
        info.insert(QStringLiteral("Artist"), p.state.artists.join(QStringLiteral(", ")));
        info.insert(QStringLiteral("Album"), p.state.album);
        if (p.state.lengthMicroseconds) {
            info.insert(p.watched.durationKey, static_cast<double>(*p.state.lengthMicroseconds) / 1000.0);
        }
        posted.notify(p.watched.notification, info);
    }
}

}  // namespace nuvora

#include "MprisPlayerNotifications.moc"
