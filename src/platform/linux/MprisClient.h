#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace nuvora {

// What a media player publishes over MPRIS, as far as the island needs it.
struct MprisPlayerState {
    QString status;  // "Playing", "Paused", "Stopped" or empty when unknown
    QString title;
    QStringList artists;
    QString album;
    std::optional<qint64> lengthMicroseconds;
    std::optional<qint64> positionMicroseconds;
    QString trackID;
    QString url;
    QString artURL;

    // Merges the player interface's properties, as a full read or a change
    // announcement gives them; properties not named keep their value.
    void merge(const QVariantMap& properties);
};

// Blocking questions and commands to the MPRIS players of one bus. Safe to
// use from any thread; every call gives up after timeoutMs.
class MprisClient {
public:
    static constexpr const char* kPrefix = "org.mpris.MediaPlayer2.";
    static constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
    static constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";
    static constexpr const char* kRootInterface = "org.mpris.MediaPlayer2";

    explicit MprisClient(QDBusConnection bus) : bus_(std::move(bus)) {}

    // The player's own name within its bus name: "vlc" for
    // org.mpris.MediaPlayer2.vlc.instance42; empty when it is no player name.
    static QString playerName(const QString& busName);
    // The application identifier a player's bus name stands for, through the
    // identity table; the player's own name when the table lacks it.
    static QString identityOfBusName(const QString& busName);

    // Bus names of every player now on the bus.
    QStringList players(int timeoutMs) const;
    // The application identifier of a player: by its bus name, else by the
    // process that owns it.
    QString identityOf(const QString& busName, int timeoutMs) const;
    // The players of an application identifier.
    QStringList playersOf(const QString& identity, int timeoutMs) const;
    std::optional<MprisPlayerState> state(const QString& busName, int timeoutMs) const;
    // False when the player did not answer or answered an error.
    bool call(const QString& busName, const char* interface, const QString& method, const QVariantList& arguments,
              int timeoutMs) const;

    const QDBusConnection& bus() const { return bus_; }

private:
    QDBusConnection bus_;
};

}  // namespace nuvora
