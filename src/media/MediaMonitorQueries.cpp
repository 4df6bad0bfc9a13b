/*
 * Asks scriptable players and browsers what they play, by building AppleScript text, running it
 * and parsing the reply. Replies are fields joined with "||", so the field order in a script and
 * the indexes in its parser must change together. An empty reply means nothing suitable was found,
 * and the parsers turn it, like a failed run, into nullopt so that the caller can try its next
 * source. A browser tab yields a title and an address, from which parseBrowserTrack() derives
 * title, artist and source label.
 */
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <set>

#include "base/DecimalText.h"
#include "base/SpaceTrim.h"
#include "media/MediaMonitor.h"
#include "platform/AccessibilityTree.h"
#include "platform/RunningApps.h"
#include "platform/ScriptRunner.h"

namespace nuvora {

namespace {

// The name is what the script addresses and the bundle identifier is what is matched against
// running apps, so both must belong to the same application.
struct Browser {
    const char* name;
    const char* bundleID;
};
// Browsers are tried in this order, and the first that yields a track wins.
constexpr Browser kChromiumBrowsers[] = {
    {"Brave Browser", "com.brave.Browser"},    {"Google Chrome", "com.google.Chrome"},
    {"Arc", "company.thebrowser.Browser"},      {"Microsoft Edge", "com.microsoft.edgemac"},
    {"Vivaldi", "com.vivaldi.Vivaldi"},         {"Opera", "com.operasoftware.Opera"},
};

// The media sites, as substrings of a tab's address, in the scripts' order.
constexpr const char* kMediaSites[] = {
    "music.youtube.com", "youtube.com/watch", "soundcloud.com", "open.spotify.com", "zingmp3.vn", "nhaccuatui.com",
    "music.apple.com",   "deezer.com",        "tidal.com",      "bilibili.com",     "twitch.tv",
};

const QString kYouTubeMusicHost = QStringLiteral("music.youtube.com");

QString indent(int level) { return QString(level * 4, QLatin1Char(' ')); }

// Builds one line of the form: if u contains "a" or u contains "b" then. The script around it must
// have set u to the tab's address before this line.
QString mediaSiteCondition() {
    QStringList tests;
    for (const char* site : kMediaSites) tests << QStringLiteral("u contains \"%1\"").arg(QLatin1String(site));
    return QStringLiteral("if ") + tests.join(QStringLiteral(" or ")) + QStringLiteral(" then");
}

// The reply has six fields: state, title, artist, album, duration, position. parsePlayerOutput()
// reads them by these positions. The stopped test comes first because a stopped player may have no
// current track to ask about. The duration line passed in must set d, in seconds.
QString playerQueryScript(const QString& app, const QString& durationLine) {
    const QStringList lines = {
        QStringLiteral("tell application \"%1\"").arg(app),
        indent(1) + QStringLiteral("if player state is stopped then return \"\""),
        indent(1) + QStringLiteral("set s to (player state as string)"),
        indent(1) + QStringLiteral("set t to name of current track"),
        indent(1) + QStringLiteral("set a to artist of current track"),
        indent(1) + QStringLiteral("set al to album of current track"),
        indent(1) + durationLine,
        indent(1) + QStringLiteral("set p to player position"),
        indent(1) + QStringLiteral("return s & \"||\" & t & \"||\" & a & \"||\" & al & \"||\" & d & \"||\" & p"),
        QStringLiteral("end tell"),
    };
    return lines.join(QLatin1Char('\n'));
}


QString sourceLabel(const QString& url, const QString& browserName) {
    // Must come before the plain youtube.com test, which a YouTube Music address also satisfies.
    if (url.contains(kYouTubeMusicHost)) return QStringLiteral("YouTube Music");
    if (url.contains(QLatin1String("youtube.com"))) return QStringLiteral("YouTube");
    if (url.contains(QLatin1String("soundcloud.com"))) return QStringLiteral("SoundCloud");
    if (url.contains(QLatin1String("spotify.com"))) return QStringLiteral("Spotify Web");
    if (url.contains(QLatin1String("zingmp3.vn"))) return QStringLiteral("Zing MP3");
    return browserName;
}

// A reply without the separator gives the whole text as title and an empty address.
std::pair<QString, QString> splitTabOutput(const QString& output) {
    const QStringList pieces = output.split(QStringLiteral("||"));
    return {pieces.value(0), pieces.size() > 1 ? pieces[1] : QString()};
}

}  // namespace

// Keeps two outcomes apart: nullopt when the runner returned nothing, an empty string when the
// script ran and had nothing to report. Trimming makes a reply of mere white space count as empty.
std::optional<QString> MediaMonitor::runAppleScript(const QString& script) const {
    const std::optional<QString> out = scripts_.run(script);
    if (!out) return std::nullopt;
    return out->trimmed();
}

QString MediaMonitor::spotifyQueryScript() {
    // Spotify reports the duration in milliseconds, so 215000 becomes 215 seconds. Music already
    // reports seconds and needs no division.
    return playerQueryScript(QStringLiteral("Spotify"), QStringLiteral("set d to (duration of current track) / 1000"));
}

QString MediaMonitor::musicQueryScript() {
    return playerQueryScript(QStringLiteral("Music"), QStringLiteral("set d to duration of current track"));
}

// Keeps the first matching tab in window and tab order; later matches leave it alone because
// fallbackMatch is no longer empty. With no match the reply is empty.
QString MediaMonitor::chromiumTabScanScript(const QString& browserName) {
    const QStringList lines = {
        QStringLiteral("tell application \"%1\"").arg(browserName),
        indent(1) + QStringLiteral("set fallbackMatch to \"\""),
        indent(1) + QStringLiteral("repeat with w in windows"),
        indent(2) + QStringLiteral("repeat with t in tabs of w"),
        indent(3) + QStringLiteral("set u to URL of t"),
        indent(3) + mediaSiteCondition(),
        indent(4) + QStringLiteral("if fallbackMatch is \"\" then"),
        indent(5) + QStringLiteral("set fallbackMatch to (title of t) & \"||\" & u"),
        indent(4) + QStringLiteral("end if"),
        indent(3) + QStringLiteral("end if"),
        indent(2) + QStringLiteral("end repeat"),
        indent(1) + QStringLiteral("end repeat"),
        indent(1) + QStringLiteral("return fallbackMatch"),
        QStringLiteral("end tell"),
    };
    return lines.join(QLatin1Char('\n'));
}

// Same scan for Safari, whose dictionary calls a tab's title its name. It returns at the first
// match instead of finishing the loops.
QString MediaMonitor::safariTabScanScript() {
    const QStringList lines = {
        QStringLiteral("tell application \"Safari\""),
        indent(1) + QStringLiteral("repeat with w in windows"),
        indent(2) + QStringLiteral("repeat with t in tabs of w"),
        indent(3) + QStringLiteral("set u to URL of t"),
        indent(3) + mediaSiteCondition(),
        indent(4) + QStringLiteral("return (name of t) & \"||\" & u"),
        indent(3) + QStringLiteral("end if"),
        indent(2) + QStringLiteral("end repeat"),
        indent(1) + QStringLiteral("end repeat"),
        indent(1) + QStringLiteral("return \"\""),
        QStringLiteral("end tell"),
    };
    return lines.join(QLatin1Char('\n'));
}

std::optional<MediaTrack> MediaMonitor::parsePlayerOutput(const std::optional<QString>& output, bool spotify) {
    if (!output || output->isEmpty()) return std::nullopt;
    const QStringList pieces = output->split(QStringLiteral("||"));
    // Fewer than six fields cannot be a full reply of playerQueryScript(), and the indexes below
    // would run past the end.
    if (pieces.size() < 6) return std::nullopt;
    MediaTrack t;
    t.title = pieces[1];
    t.artist = pieces[2];
    t.album = pieces[3];
    // An unreadable duration becomes 180 seconds, and a readable one is raised to at least 1, so
    // "0" gives 1.
    t.duration = std::max(1.0, parseDecimal(pieces[4]).value_or(180.0));
    t.position = parseDecimal(pieces[5]).value_or(0.0);
    // Any other state, such as "paused", still gives a track, but with isPlaying false. The poll
    // passes over such a track.
    t.isPlaying = pieces[0].toLower() == QLatin1String("playing");
    t.sourceApp = spotify ? QStringLiteral("Spotify") : QStringLiteral("Music");
    t.accentColor = spotify ? spotifyGreen() : musicPink();
    t.isDemo = false;
    return t;
}

std::optional<MediaTrack> MediaMonitor::querySpotify() const {
    return parsePlayerOutput(runAppleScript(spotifyQueryScript()), true);
}

std::optional<MediaTrack> MediaMonitor::queryAppleMusic() const {
    return parsePlayerOutput(runAppleScript(musicQueryScript()), false);
}

// Tries the Chromium browsers in table order, then Safari. A browser whose tab gives no usable
// title does not end the search, except Safari, which comes last. YouTube Music gets a second
// chance through its player bar, since its tab title can be just the site's name.
std::optional<MediaMonitor::BrowserMedia> MediaMonitor::queryBrowserMedia() const {
    const std::vector<RunningApp> running = apps_.runningApplications();
    std::set<QString> ids;
    for (const RunningApp& app : running) {
        if (!app.bundleID.isEmpty()) ids.insert(app.bundleID);
    }
    for (const Browser& browser : kChromiumBrowsers) {
        const QString name = QString::fromLatin1(browser.name);
        const QString bundleID = QString::fromLatin1(browser.bundleID);
        // Addressing an application in AppleScript can launch it, so browsers that are not running
        // must be skipped before the script runs.
        if (!ids.count(bundleID)) continue;
        const std::optional<QString> out = runAppleScript(chromiumTabScanScript(name));
        if (!out || out->isEmpty()) continue;
        const auto [rawTitle, url] = splitTabOutput(*out);
        if (auto parsed = parseBrowserTrack(rawTitle, url, name, bundleID)) return parsed;
        // The player bar is read for YouTube Music alone; for other sites the next browser is
        // tried.
        if (!url.contains(kYouTubeMusicHost)) continue;
        const auto app = std::find_if(running.begin(), running.end(),
                                      [&bundleID](const RunningApp& a) { return a.bundleID == bundleID; });
        if (app == running.end()) continue;
        // The browser's window title names the front tab, which need not be
        // the player's: only the player bar at the bottom is read.
        const std::shared_ptr<AccessibilityElement> window = accessibility_.isTrusted() ? windowOf(app->processID)
                                                                                       : nullptr;
        if (!window) continue;
        const AccessibilityTrack read = readBottomBar(*window, name);
        if (!read.title || read.title->isEmpty()) continue;
        QString artist = read.artist.value_or(QStringLiteral("YouTube Music"));
        // The bar's second text can hold several parts divided by bullets: "Artist • Album • 2020"
        // keeps "Artist". If nothing stands before the first bullet, the site's name takes its
        // place.
        artist = artist.section(QChar(0x2022), 0, 0).trimmed();
        if (artist.isEmpty()) artist = QStringLiteral("YouTube Music");
        return BrowserMedia{*read.title, artist, QStringLiteral("YouTube Music"), bundleID, url};
    }
    if (ids.count(QStringLiteral("com.apple.Safari"))) {
        const std::optional<QString> out = runAppleScript(safariTabScanScript());
        if (!out || out->isEmpty()) return std::nullopt;
        const auto [rawTitle, url] = splitTabOutput(*out);
        return parseBrowserTrack(rawTitle, url, QStringLiteral("Safari"), QStringLiteral("com.apple.Safari"));
    }
    return std::nullopt;
}

// Cleans a tab title and splits it into title and artist. "Song (Official Video) - Artist -
// YouTube" loses the site suffix, then the bracketed note, and the remaining "Song - Artist"
// splits into "Song" and "Artist". Returns nullopt when the title names no track.
std::optional<MediaMonitor::BrowserMedia> MediaMonitor::parseBrowserTrack(const QString& rawTitle, const QString& url,
                                                                          const QString& browserName,
                                                                          const QString& bundleID) {
    // The longer YouTube Music suffixes come before the YouTube ones. In the reverse order " -
    // YouTube" would be cut first and leave " Music" behind.
    static const QStringList suffixes = {
        QStringLiteral(" - YouTube Music"), QStringLiteral(" | YouTube Music"), QStringLiteral(" - YouTube"),
        QStringLiteral(" | YouTube"),       QStringLiteral(" - SoundCloud"),    QStringLiteral(" | Spotify"),
    };
    // Matches notes in round or square brackets together with the space before them, in any letter
    // case. "[4K]" and "(Lyrics Video)" go, while "(Live)" stays as part of the title.
    static const QRegularExpression decoration(
        QStringLiteral(R"(\s*[\(\[](?:official\s*(?:music\s*)?(?:video|mv|audio|lyric(?:s)?\s*video)?|lyric(?:s)?\s*video|visualizer|audio|hd|4k|mv)[\)\]])"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QString t = rawTitle;
    for (const QString& suffix : suffixes) t.remove(suffix);
    t = t.trimmed();
    t.remove(decoration);
    t = t.trimmed();
    const QString lower = t.toLower();
    // What is left is empty or just the site's own name, as on a start page, so there is no track
    // to report.
    if (t.isEmpty() || lower == QLatin1String("youtube music") || lower == QLatin1String("youtube") ||
        lower == QLatin1String("spotify")) {
        return std::nullopt;
    }
    const QString label = sourceLabel(url, browserName);
    // The spaces are part of each separator, so a hyphen inside a name such as "Jay-Z" does not
    // split it.
    static const QString separators[] = {QStringLiteral(" - "), QString(QStringLiteral(" ")) + QChar(0x2013) + QLatin1Char(' '),
                                         QStringLiteral(" | ")};
    for (const QString& separator : separators) {
        const QStringList pieces = t.split(separator);
        if (pieces.size() < 2) continue;
        const QString title = trimSpacesAndTabs(pieces[0]);
        QString artist = trimSpacesAndTabs(pieces[1]);
        artist.remove(QStringLiteral(" - Topic"));
        // If either half is empty the next separator is tried.
        if (!title.isEmpty() && !artist.isEmpty()) return BrowserMedia{title, artist, label, bundleID, url};
    }
    // With no usable split the label stands in as artist. It equals sourceName, which is how
    // isPlaceholder() later recognises that a real artist still has to be looked up.
    return BrowserMedia{t, label, label, bundleID, url};
}

// Returns the value of the first "v" parameter if it has the right shape. "v=abcdefghijk&t=30"
// gives "abcdefghijk", and "v=abc" gives nullopt without looking at later parameters. The value is
// decoded before the check, so percent escapes cannot carry other characters past it.
std::optional<QString> MediaMonitor::extractYouTubeVideoID(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || !parsed.hasQuery()) return std::nullopt;
    const QUrlQuery query(parsed);
    const auto items = query.queryItems(QUrl::FullyDecoded);
    for (const auto& [name, value] : items) {
        if (name != QLatin1String("v")) continue;
        // An identifier is eleven letters, digits, '-' or '_'; anything else
        // would end up unescaped in the addresses built from it.
        static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9_-]{11}$"));
        if (shape.match(value).hasMatch()) return value;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace nuvora
