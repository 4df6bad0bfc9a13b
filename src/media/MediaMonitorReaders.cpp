/*
 * Reads a track from a player's window or from SimpMusic's own library database. The window route
 * walks the accessibility tree, gathers texts with their vertical position from the lowest fifth
 * of the window, and takes title and artist from their order on screen. The database route takes
 * one row of the song table. Either route reports failure through empty optionals, so the caller
 * can fall back to something else.
 */
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <sqlite3.h>

#include <algorithm>

#include "base/SpaceTrim.h"
#include "media/MediaMonitor.h"
#include "platform/AccessibilityTree.h"

namespace nuvora {

namespace {

// The window itself is depth 0.
constexpr int kMaxDepth = 16;
// Counted over the whole walk, not per branch, so a huge tree cannot stall a poll.
constexpr int kMaxVisited = 450;

const QString kSeparator = QStringLiteral(" - ");

// Characters as a reader counts them: one per grapheme.
int characterCount(const QString& s) {
    // A letter built from a base and a combining accent counts once, so the length limits below do
    // not depend on how the text is encoded.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    int count = 0;
    while (finder.toNextBoundary() != -1) ++count;
    return count;
}


// Finalises its handle on every return path. It must not be copied, because two copies would
// finalise the same statement.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    ~Statement() {
        if (handle) sqlite3_finalize(handle);
    }
};
struct Database {
    sqlite3* handle = nullptr;
    ~Database() {
        if (handle) sqlite3_close(handle);
    }
};

// The text pointer belongs to SQLite and is good only until the next step or finalise, so it is
// copied into a QString at once. The byte count is asked for after the text, when it refers to the
// UTF-8 form. A NULL column gives an empty string.
QString columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text) return {};
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
}

}  // namespace

// Tells possible titles and artists from the controls around them. Labels are compared whole, so
// "Play" is dropped but "Play It Again" passes. Counts such as "120 songs" and times such as
// "3:45" or "-1:20" are dropped too. The caller must trim the text first.
bool MediaMonitor::isBottomBarText(const QString& trimmed) {
    static const QStringList ignored = {
        QStringLiteral("home"),        QStringLiteral("mix"),         QStringLiteral("analytics"),
        QStringLiteral("search"),      QStringLiteral("favorite"),    QStringLiteral("downloaded"),
        QStringLiteral("most played"), QStringLiteral("playlists"),   QStringLiteral("your library"),
        QStringLiteral("simpmusic"),   QStringLiteral("play"),        QStringLiteral("pause"),
        QStringLiteral("next"),        QStringLiteral("previous"),    QStringLiteral("shuffle"),
        QStringLiteral("repeat"),      QStringLiteral("volume"),      QStringLiteral("close"),
        QStringLiteral("queue"),       QStringLiteral("lyrics"),      QStringLiteral("like"),
        QStringLiteral("heart"),       QStringLiteral("miniplayer"),  QStringLiteral("full screen"),
        QStringLiteral("mute"),        QStringLiteral("music video"), QStringLiteral("more"),
        QStringLiteral("play all"),    QStringLiteral("song mixes"),  QStringLiteral("take it easy"),
        QStringLiteral("all"),         QStringLiteral("mood"),
    };
    static const QRegularExpression time(QStringLiteral(R"(^-?\d{1,2}:\d{2}$)"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    const int length = characterCount(trimmed);
    if (length < 2 || length > 96) return false;
    const QString lower = trimmed.toLower();
    if (ignored.contains(lower)) return false;
    if (lower.endsWith(QLatin1String(" songs")) || lower.endsWith(QLatin1String(" tracks"))) return false;
    return !time.match(trimmed).hasMatch();
}

// Walks the tree parents first. For elements with a listed role the first attribute with a usable
// text decides, and it is kept only if it lies low enough. Children are visited whatever the role,
// so a group and its label can both add the same text; selectBottomBarTrack() removes the repeat.
void MediaMonitor::collectBottomBarTexts(const AccessibilityElement& element, int depth, double bottomThresholdY,
                                         int& visited, std::vector<std::pair<QString, double>>& out) {
    if (depth > kMaxDepth || visited >= kMaxVisited) return;
    ++visited;
    static const QStringList roles = {QStringLiteral("AXStaticText"), QStringLiteral("AXTextField"),
                                      QStringLiteral("AXButton"), QStringLiteral("AXGroup"),
                                      QStringLiteral("AXHeading")};
    if (const auto role = element.text(QStringLiteral("AXRole")); role && roles.contains(*role)) {
        for (const char* attribute : {"AXValue", "AXTitle", "AXDescription"}) {
            const auto value = element.text(QLatin1String(attribute));
            if (!value) continue;
            const QString trimmed = value->trimmed();
            if (!isBottomBarText(trimmed)) continue;
            // An element without a position counts as y 0, which lies above any positive threshold
            // and so drops it.
            const double y = element.position().value_or(QPointF()).y();
            if (y >= bottomThresholdY) out.emplace_back(trimmed, y);
            break;
        }
    }
    for (const auto& child : element.children()) {
        if (visited >= kMaxVisited) break;
        if (child) collectBottomBarTexts(*child, depth + 1, bottomThresholdY, visited, out);
    }
}

// Screen y grows downwards, so the highest values are the lowest texts. The four lowest are kept
// and then put top to bottom, the first being the title and the second the artist. With texts at y
// 640, 700, 710, 720 and 730, the one at 640 drops out and the one at 700 becomes the title.
MediaMonitor::AccessibilityTrack MediaMonitor::selectBottomBarTrack(std::vector<std::pair<QString, double>> texts,
                                                                    const QString& appName) {
    // Stable sorting keeps texts of equal height in the order the tree gave them, so a title and
    // artist on one row do not swap.
    std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    if (texts.size() > 4) texts.resize(4);
    std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    QStringList unique;
    for (const auto& [text, y] : texts) {
        if (!unique.contains(text)) unique << text;
    }
    if (unique.size() >= 2) return {unique[0], unique[1]};
    if (unique.size() == 1) {
        // A single text may hold both parts, as in "Song - Artist". Otherwise the player's name
        // fills the artist.
        const QStringList pieces = unique[0].split(kSeparator);
        if (pieces.size() < 2) return {unique[0], appName};
        return {trimSpacesAndTabs(pieces[0]), trimSpacesAndTabs(pieces[1])};
    }
    return {};
}

// Returns null when the process has no window, which the callers must check.
std::shared_ptr<AccessibilityElement> MediaMonitor::windowOf(qint64 pid) const {
    if (auto main = accessibility_.mainWindow(pid)) return main;
    const auto all = accessibility_.windows(pid);
    return all.empty() ? nullptr : all.front();
}

MediaMonitor::AccessibilityTrack MediaMonitor::readBottomBar(const AccessibilityElement& window,
                                                             const QString& appName) const {
    const QPointF position = window.position().value_or(QPointF(0, 0));
    const QSizeF size = window.size().value_or(QSizeF(1000, 700));
    // For a window at y 100 with height 700 the bar starts at 100 + 560 = 660. A missing size is
    // taken as 1000 by 700.
    const double threshold = position.y() + 0.8 * size.height();
    int visited = 0;
    std::vector<std::pair<QString, double>> texts;
    collectBottomBarTexts(window, 0, threshold, visited, texts);
    return selectBottomBarTrack(std::move(texts), appName);
}

MediaMonitor::AccessibilityTrack MediaMonitor::readTrackFromAccessibility(qint64 pid, const QString& appName) const {
    if (!accessibility_.isTrusted()) return {};
    const std::shared_ptr<AccessibilityElement> window = windowOf(pid);
    if (!window) return {};
    const QString title = window->text(QStringLiteral("AXTitle")).value_or(QString());
    // A window title equal to the player's own name says nothing about the track, so the bar is
    // read instead.
    if (!title.isEmpty() && title.toLower() != appName.toLower()) {
        const QStringList pieces = title.split(kSeparator);
        if (pieces.size() < 2) return {title, appName};
        return {pieces[0], pieces[1]};
    }
    return readBottomBar(*window, appName);
}

std::optional<MediaMonitor::LibrarySong> MediaMonitor::querySimpMusicDatabase() const {
    const QString path = homePath_ + QStringLiteral("/.simpmusic/db/Music Database");
    if (!QFileInfo(path).isFile()) return std::nullopt;
    // Holds the handle even when opening fails, since SQLite can hand one out in that case and it
    // must still be closed.
    Database db;
    // Read only: the library belongs to the player.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db.handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        return std::nullopt;
    }
    // Declared after db so that it is destroyed first: sqlite3_close() refuses to close a
    // connection with an open statement.
    Statement statement;
    const char* query =
        "SELECT title, artistName, durationSeconds, thumbnails\nFROM song\nORDER BY inLibrary DESC\nLIMIT 1;";
    if (sqlite3_prepare_v2(db.handle, query, -1, &statement.handle, nullptr) != SQLITE_OK) return std::nullopt;
    if (sqlite3_step(statement.handle) != SQLITE_ROW) return std::nullopt;
    LibrarySong song;
    song.title = columnText(statement.handle, 0);
    if (song.title.isEmpty()) return std::nullopt;
    const QString rawArtist = columnText(statement.handle, 1);
    song.artist = rawArtist;
    // The artist column may be a JSON array: ["A","B"] becomes "A, B". Plain text does not parse
    // as an array and stays as it is, as does an array with an entry that is not a string.
    const QJsonDocument json = QJsonDocument::fromJson(rawArtist.toUtf8());
    if (json.isArray() && !json.array().isEmpty()) {
        QStringList names;
        bool allText = true;
        for (const QJsonValue& v : json.array()) {
            if (!v.isString()) {
                allText = false;
                break;
            }
            names << v.toString();
        }
        if (allText) song.artist = names.join(QStringLiteral(", "));
    }
    if (song.artist.isEmpty()) song.artist = QStringLiteral("SimpMusic");
    // A NULL duration reads as 0, which otherPlayerStep() raises to 1.
    song.durationSeconds = sqlite3_column_int(statement.handle, 2);
    if (sqlite3_column_type(statement.handle, 3) != SQLITE_NULL) song.thumbnailURL = columnText(statement.handle, 3);
    return song;
}

}  // namespace nuvora
