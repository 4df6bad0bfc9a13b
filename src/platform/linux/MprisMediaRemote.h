#pragma once

#include <QDBusConnection>

#include "platform/MediaRemote.h"
#include "platform/linux/MprisClient.h"

namespace nuvora {

// Media control over MPRIS: a command goes to the source's own player, else
// to the player now playing, else to the first player on the bus.
class MprisMediaRemote final : public MediaRemote {
public:
    static constexpr int kCallLimitMs = 3000;

    explicit MprisMediaRemote(QDBusConnection bus = QDBusConnection::sessionBus(), int callLimitMs = kCallLimitMs);

    bool sendCommand(std::uint32_t command, const QString& source) override;
    bool setElapsedTime(double seconds, const QString& source) override;
    bool raise(const QString& source) override;
    std::optional<RemoteTrack> nowPlaying(const QString& source) override;

private:
    QString target(const QString& source) const;

    MprisClient client_;
    int limitMs_;
};

}  // namespace nuvora
