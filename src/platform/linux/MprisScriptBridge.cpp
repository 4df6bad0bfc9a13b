#include "platform/linux/MprisScriptBridge.h"

#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QRegularExpression>

#include <cmath>

#include "base/DecimalText.h"

namespace nuvora {

namespace {

// Script application names and the identifiers their players run under.
struct ScriptTarget {
    const char* name;
    const char* identity;
};
constexpr ScriptTarget kBrowsers[] = {
    {"Brave Browser", "com.brave.Browser"}, {"Google Chrome", "com.google.Chrome"},
    {"Arc", "company.thebrowser.Browser"},  {"Microsoft Edge", "com.microsoft.edgemac"},
    {"Vivaldi", "com.vivaldi.Vivaldi"},     {"Opera", "com.operasoftware.Opera"},
    {"Safari", "com.apple.Safari"},
};
const QString kSpotifyIdentity = QStringLiteral("com.spotify.client");

int remaining(const QDeadlineTimer& deadline) {
    return static_cast<int>(std::max<qint64>(1, deadline.remainingTime()));
}

QString seconds(qint64 microseconds) {
    return shortestDecimal(static_cast<double>(microseconds) / 1e6).value_or(QStringLiteral("0"));
}

}  // namespace

MprisScriptBridge::MprisScriptBridge(QDBusConnection bus, int limitMs) : client_(std::move(bus)), limitMs_(limitMs) {}

std::optional<QString> MprisScriptBridge::run(const QString& script) {
    if (!client_.bus().isConnected()) return std::nullopt;
    static const QRegularExpression oneLine(QStringLiteral(R"re(^tell application "([^"\n]+)" to ([^\n]+)$)re"));
    static const QRegularExpression block(QStringLiteral(R"re(^tell application "([^"\n]+)"\n)re"));
    if (const auto m = oneLine.match(script); m.hasMatch()) return runPlayerScript(m.captured(1), m.captured(2), limitMs_);
    const auto m = block.match(script);
    if (!m.hasMatch()) return std::nullopt;
    const QString app = m.captured(1);
    if (script.contains(QLatin1String("repeat with t in tabs of w"))) return runTabScan(app, script, limitMs_);
    if (script.contains(QLatin1String("set p to player position")) &&
        script.contains(QLatin1String("return s & \"||\" & t & \"||\" & a"))) {
        return runPlayerScript(app, QStringLiteral("query"), limitMs_);
    }
    return std::nullopt;
}

std::optional<QString> MprisScriptBridge::runPlayerScript(const QString& app, const QString& body, int limitMs) {
    // Only Spotify has a player on Linux that these scripts can mean.
    if (app != QLatin1String("Spotify")) return std::nullopt;
    const QDeadlineTimer deadline(limitMs);
    const QStringList players = client_.playersOf(kSpotifyIdentity, remaining(deadline));
    if (players.isEmpty()) return std::nullopt;
    const QString& player = players.front();
    const char* iface = MprisClient::kPlayerInterface;
    auto command = [&](const char* method, const QVariantList& args = {}) -> std::optional<QString> {
        if (!client_.call(player, iface, QLatin1String(method), args, remaining(deadline))) return std::nullopt;
        return QString();
    };
    if (body == QLatin1String("play")) return command("Play");
    if (body == QLatin1String("pause")) return command("Pause");
    if (body == QLatin1String("next track")) return command("Next");
    if (body == QLatin1String("previous track")) return command("Previous");

    const std::optional<MprisPlayerState> state = client_.state(player, remaining(deadline));
    if (!state) return std::nullopt;
    if (body == QLatin1String("query")) {
        if (state->status.isEmpty() || state->status == QLatin1String("Stopped")) return QString();
        const QStringList pieces = {
            state->status.toLower(),
            state->title,
            state->artists.join(QStringLiteral(", ")),
            state->album,
            seconds(state->lengthMicroseconds.value_or(0)),
            seconds(state->positionMicroseconds.value_or(0)),
        };
        return pieces.join(QStringLiteral("||"));
    }
    if (body == QLatin1String("get player position")) return seconds(state->positionMicroseconds.value_or(0));
    if (body == QLatin1String("get artwork url of current track")) return state->artURL;
    static const QRegularExpression setPosition(QStringLiteral(R"(^set player position to (\S+)$)"));
    if (const auto m = setPosition.match(body); m.hasMatch()) {
        const std::optional<double> target = parseDecimal(m.captured(1));
        if (!target || *target < 0 || *target > 9.0e12 || state->trackID.isEmpty()) return std::nullopt;
        const auto micro = static_cast<qlonglong>(std::llround(*target * 1e6));
        return command("SetPosition", {QVariant::fromValue(QDBusObjectPath(state->trackID)), micro});
    }
    return std::nullopt;
}

std::optional<QString> MprisScriptBridge::runTabScan(const QString& browser, const QString& script, int limitMs) {
    QString identity;
    for (const ScriptTarget& target : kBrowsers) {
        if (browser == QLatin1String(target.name)) identity = QString::fromLatin1(target.identity);
    }
    if (identity.isEmpty()) return std::nullopt;
    // The media sites are the ones the scan names.
    static const QRegularExpression site(QStringLiteral(R"re(u contains "([^"\n]+)")re"));
    QStringList sites;
    for (auto it = site.globalMatch(script); it.hasNext();) sites << it.next().captured(1);

    const QDeadlineTimer deadline(limitMs);
    // A browser tells its tabs' addresses only through a playing page that
    // publishes one; without that the scan finds nothing.
    for (const QString& player : client_.playersOf(identity, remaining(deadline))) {
        const std::optional<MprisPlayerState> state = client_.state(player, remaining(deadline));
        if (!state || state->status != QLatin1String("Playing") || state->url.isEmpty()) continue;
        for (const QString& s : sites) {
            if (state->url.contains(s)) return state->title + QStringLiteral("||") + state->url;
        }
        if (deadline.hasExpired()) break;
    }
    return QString();
}

}  // namespace nuvora
