#include "platform/linux/MprisMediaRemote.h"

#include <QDBusObjectPath>

#include <cmath>

namespace nuvora {

MprisMediaRemote::MprisMediaRemote(QDBusConnection bus, int callLimitMs) : client_(std::move(bus)), limitMs_(callLimitMs) {}

QString MprisMediaRemote::target(const QString& source) const {
    if (!client_.bus().isConnected()) return {};
    if (const QStringList own = client_.playersOf(source, limitMs_); !own.isEmpty()) return own.front();
    const QStringList all = client_.players(limitMs_);
    for (const QString& player : all) {
        const auto state = client_.state(player, limitMs_);
        if (state && state->status == QLatin1String("Playing")) return player;
    }
    return all.isEmpty() ? QString() : all.front();
}

bool MprisMediaRemote::sendCommand(std::uint32_t command, const QString& source) {
    const char* method = nullptr;
    switch (command) {
    case 0: method = "Play"; break;
    case 1: method = "Pause"; break;
    case 2: method = "PlayPause"; break;
    case 4: method = "Next"; break;
    case 5: method = "Previous"; break;
    default: return false;
    }
    const QString player = target(source);
    return !player.isEmpty() && client_.call(player, MprisClient::kPlayerInterface, QLatin1String(method), {}, limitMs_);
}

bool MprisMediaRemote::setElapsedTime(double seconds, const QString& source) {
    if (!std::isfinite(seconds) || seconds < 0 || seconds > 9.0e12) return false;
    const QString player = target(source);
    if (player.isEmpty()) return false;
    const auto state = client_.state(player, limitMs_);
    // MPRIS moves only the track it names, so a skip in between is not moved.
    if (!state || state->trackID.isEmpty()) return false;
    return client_.call(player, MprisClient::kPlayerInterface, QStringLiteral("SetPosition"),
                        {QVariant::fromValue(QDBusObjectPath(state->trackID)),
                         static_cast<qlonglong>(std::llround(seconds * 1e6))},
                        limitMs_);
}

bool MprisMediaRemote::raise(const QString& source) {
    if (!client_.bus().isConnected()) return false;
    const QStringList own = client_.playersOf(source, limitMs_);
    return !own.isEmpty() && client_.call(own.front(), MprisClient::kRootInterface, QStringLiteral("Raise"), {}, limitMs_);
}

std::optional<RemoteTrack> MprisMediaRemote::nowPlaying(const QString& source) {
    if (!client_.bus().isConnected()) return std::nullopt;
    for (const QString& player : client_.playersOf(source, limitMs_)) {
        const auto state = client_.state(player, limitMs_);
        if (!state || state->title.isEmpty()) continue;
        RemoteTrack t{state->title, state->artists.join(QStringLiteral(", ")), std::nullopt, state->artURL};
        if (state->lengthMicroseconds && *state->lengthMicroseconds > 0) {
            t.duration = static_cast<double>(*state->lengthMicroseconds) / 1e6;
        }
        return t;
    }
    return std::nullopt;
}

}  // namespace nuvora
