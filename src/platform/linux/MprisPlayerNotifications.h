#pragma once

#include <QDBusConnection>
#include <QString>

#include <map>
#include <memory>
#include <vector>

#include "platform/PlayerNotifications.h"
#include "platform/linux/MprisClient.h"

class QDBusMessage;
class QDBusServiceWatcher;

namespace nuvora {

// The announcements of players that have an MPRIS entry: each change of a
// watched player's state or track becomes one notification under that
// player's name, with "Player State", "Name", "Artist", "Album" and the
// duration in milliseconds. Only the current owner of the player's bus name
// is believed; anyone else could send the same signal.
class MprisPlayerNotifications final : public PlayerNotifications {
public:
    struct Watched {
        QString busName;       // e.g. org.mpris.MediaPlayer2.spotify
        QString notification;  // the name it is posted under
        QString durationKey;
    };
    static std::vector<Watched> defaultPlayers();

    explicit MprisPlayerNotifications(QDBusConnection bus = QDBusConnection::sessionBus(),
                                      std::vector<Watched> players = defaultPlayers());
    ~MprisPlayerNotifications() override;
    MprisPlayerNotifications(const MprisPlayerNotifications&) = delete;
    MprisPlayerNotifications& operator=(const MprisPlayerNotifications&) = delete;

    // The signal as it arrived; public for the bus receiver.
    void propertiesChanged(const QDBusMessage& message);

private:
    class Receiver;
    struct Player {
        Watched watched;
        QString owner;
        bool ownerKnown = false;
        MprisPlayerState state;
    };
    void ownerChanged(const QString& busName, const QString& owner);
    void readAll(const QString& busName, const QString& owner);

    QDBusConnection bus_;
    std::vector<Player> players_;
    std::unique_ptr<QDBusServiceWatcher> watcher_;
    std::unique_ptr<Receiver> receiver_;
};

}  // namespace nuvora
