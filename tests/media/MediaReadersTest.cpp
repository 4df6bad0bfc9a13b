/*
 * Checks the two ways MediaMonitor learns the current song: from the accessibility elements of a
 * player's window and from the SimpMusic library file. The window tests build a tree of fake
 * elements, hand it to MediaMonitorFixture under a process number, and read the track back through
 * the monitor. The walk itself is also tested directly, to pin its limits. The library tests write
 * a real SQLite file into a temporary home and point a new monitor at that home for each read.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "media/MediaMonitorFixture.h"

namespace nuvora::testing {
namespace {

using Element = FakeAccessibilityElement;

std::shared_ptr<Element> text(const QString& value, double y, const QString& role = QStringLiteral("AXStaticText")) {
    return std::make_shared<Element>(role, value, QPointF(0, y));
}

// An empty title leaves AXTitle out of the attributes altogether, so such a window has nothing but
// its elements to give a track.
std::shared_ptr<Element> window(const QString& title = {}) {
    auto w = std::make_shared<Element>(QStringLiteral("AXWindow"), QString(), QPointF(0, 100));
    if (!title.isEmpty()) w->attributes[QStringLiteral("AXTitle")] = title;
    // The window starts at y = 100 and is 500 high, so four fifths down is 100 + 400 = 500.
    w->extent = QSizeF(800, 500);  // the bottom fifth starts at y = 500
    return w;
}

// Pins the edges of the text filter: 96 letters pass and 97 fail, and a single letter is too
// short. A time such as 3:07 is refused, but 123:07 passes because three digits stand before the
// colon.
TEST(MediaReaders, TextsThatCanNeverBeATitle) {
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("3:07"), false},  {QStringLiteral("-0:42"), false},     {QStringLiteral("Play"), false},
        {QStringLiteral("12 songs"), false}, {QStringLiteral("8 Tracks"), false}, {QStringLiteral("x"), false},
        {QString(97, QLatin1Char('a')), false}, {QString(96, QLatin1Char('a')), true},
        {QStringLiteral("Song"), true},   {QStringLiteral("123:07"), true},     {QStringLiteral("Full Screen"), false},
        {QStringLiteral("e\u0301e\u0301"), true},  // two characters in four code units
    };
    for (const auto& [value, ok] : cases) EXPECT_EQ(MediaMonitor::isBottomBarText(value), ok) << value.toStdString();
}

// The time at 570 and the image at 590 are dropped, which leaves Song, Artist and Album from top
// to bottom; the first two become title and artist. A button's text counts like static text, so
// Album takes one of the four places.
TEST(MediaReaders, TheLowestFourTextsOfTheBottomFifthTopToBottomGiveTitleAndArtist) {
    MediaMonitorFixture f;
    auto w = window();
    w->add(text(QStringLiteral("Up High"), 200));  // above the bottom fifth
    auto bar = w->add(std::make_shared<Element>(QStringLiteral("AXGroup"), QString(), QPointF(0, 500)));
    bar->add(text(QStringLiteral("Song"), 540));
    bar->add(text(QStringLiteral("Artist"), 560));
    bar->add(text(QStringLiteral("3:07"), 570));
    bar->add(text(QStringLiteral("Album"), 580, QStringLiteral("AXButton")));
    bar->add(text(QStringLiteral("Ignored Role"), 590, QStringLiteral("AXImage")));
    f.accessibility.main[5] = w;
    EXPECT_EQ(f.m().readTrackFromAccessibility(5, QStringLiteral("Player")),
              (MediaMonitor::AccessibilityTrack{QStringLiteral("Song"), QStringLiteral("Artist")}));

    // Five texts: the highest of them drops out.
    bar->add(text(QStringLiteral("Extra"), 550));
    // Now 540, 550, 560, 580 and 600 compete. The lowest four start at 550, so Extra becomes the
    // title and Artist at 560 follows it. Extra was added after Artist, which shows that height
    // decides and not the order of the children.
    bar->add(text(QStringLiteral("Lowest"), 600));
    EXPECT_EQ(f.m().readTrackFromAccessibility(5, QStringLiteral("Player")),
              (MediaMonitor::AccessibilityTrack{QStringLiteral("Extra"), QStringLiteral("Artist")}));
}

// Follows the order of sources: a window title is split at " - ", and a title that has no
// separator gets the app's name as its artist.
TEST(MediaReaders, TheWindowTitleComesFirstUnlessItIsTheAppsName) {
    MediaMonitorFixture f;
    f.accessibility.main[1] = window(QStringLiteral("Song - Artist"));
    EXPECT_EQ(f.m().readTrackFromAccessibility(1, QStringLiteral("Player")),
              (MediaMonitor::AccessibilityTrack{QStringLiteral("Song"), QStringLiteral("Artist")}));
    f.accessibility.main[1] = window(QStringLiteral("Just A Title"));
    EXPECT_EQ(f.m().readTrackFromAccessibility(1, QStringLiteral("Player")),
              (MediaMonitor::AccessibilityTrack{QStringLiteral("Just A Title"), QStringLiteral("Player")}));

    // The name differs from "Player" only in case and still counts as the app's name, so the
    // reader moves on to the bottom texts. A single text there is split like a window title.
    auto named = window(QStringLiteral("player"));
    named->add(text(QStringLiteral("Song - Band"), 550));
    f.accessibility.main[1] = named;
    EXPECT_EQ(f.m().readTrackFromAccessibility(1, QStringLiteral("Player")),
              (MediaMonitor::AccessibilityTrack{QStringLiteral("Song"), QStringLiteral("Band")}));
    named->kids.clear();
    named->add(text(QStringLiteral("Song"), 550));
    EXPECT_EQ(f.m().readTrackFromAccessibility(1, QStringLiteral("Player")),
              (MediaMonitor::AccessibilityTrack{QStringLiteral("Song"), QStringLiteral("Player")}));

    // Without a main window the first window serves; without any, nothing.
    f.accessibility.main.clear();
    EXPECT_EQ(f.m().readTrackFromAccessibility(1, QStringLiteral("Player")), MediaMonitor::AccessibilityTrack{});
    f.accessibility.others[1] = {window(QStringLiteral("A - B"))};
    EXPECT_EQ(f.m().readTrackFromAccessibility(1, QStringLiteral("Player")).title, QStringLiteral("A"));
    // The window is still registered, so the empty result comes from this flag alone.
    f.accessibility.trusted = false;
    EXPECT_EQ(f.m().readTrackFromAccessibility(1, QStringLiteral("Player")), MediaMonitor::AccessibilityTrack{});
}

// Both limits keep the walk bounded on large or deeply nested windows. The root counts as visited
// but gives no text, hence 450 visits and 449 texts.
TEST(MediaReaders, TheWalkStopsAtFourHundredFiftyElements) {
    auto root = std::make_shared<Element>(QStringLiteral("AXGroup"), QString());
    for (int i = 0; i < 600; ++i) root->add(text(QStringLiteral("Text %1").arg(i), 900));
    int visited = 0;
    std::vector<std::pair<QString, double>> out;
    MediaMonitor::collectBottomBarTexts(*root, 0, 0, visited, out);
    EXPECT_EQ(visited, 450);
    EXPECT_EQ(out.size(), 449u);

    // ... and below depth 16.
    auto top = std::make_shared<Element>(QStringLiteral("AXGroup"), QString());
    auto node = top;
    // add() returns the new child, so each text hangs below the one before it and the chain is 20
    // deep. The root is depth 0, so depths 1 to 16 give the 16 texts.
    for (int depth = 1; depth <= 20; ++depth) node = node->add(text(QStringLiteral("Depth %1").arg(depth), 900));
    // The caller owns the count and the list, and the walk only adds to them. Without this reset
    // the second walk would start with 450 visits already on the count.
    visited = 0;
    out.clear();
    MediaMonitor::collectBottomBarTexts(*top, 0, 0, visited, out);
    EXPECT_EQ(out.size(), 16u);
}

// Gives each test its own home folder with the library's directory but no library file, so a test
// decides whether and with what content the file exists.
class SimpMusicLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".simpmusic/db")));
        path = home.path() + QStringLiteral("/.simpmusic/db/Music Database");
    }
    // Opening creates the file when it is missing, and one call may hold several statements. The
    // database is closed before returning, so the reader never meets a connection left open here.
    void write(const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    // Hashes the raw bytes, so even a change that leaves the rows alone would show. EXPECT is used
    // because ASSERT cannot return from a function that has a result.
    QByteArray digest() {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }
    // Builds a new monitor for each call, so a result cannot come from an earlier read. The home
    // has to be set before build().
    std::optional<MediaMonitor::LibrarySong> read() {
        MediaMonitorFixture f;
        f.home = home.path();
        f.build();
        return f.m().querySimpMusicDatabase();
    }

    QTemporaryDir home;
    QString path;
};

// The row with the highest inLibrary wins, here 9 over 1, and a JSON list of artists is joined
// with a comma and a space.
TEST_F(SimpMusicLibrary, TheSongHighestInTheLibraryWithItsArtistsJoinedAndTheFileLeftAsItWas) {
    EXPECT_FALSE(read());  // no library
    write("CREATE TABLE song (title TEXT, artistName TEXT, durationSeconds INTEGER, thumbnails TEXT, inLibrary INTEGER);"
          "INSERT INTO song VALUES ('Old', 'X', 1, NULL, 1);"
          "INSERT INTO song VALUES ('Now', '[\"A\",\"B\"]', 215, 'https://img/1.jpg', 9);");
    // Taken after the last write and before the read, so that a difference could only come from
    // the reader.
    const QByteArray before = digest();
    auto song = read();
    ASSERT_TRUE(song);
    EXPECT_EQ(song->title, QStringLiteral("Now"));
    EXPECT_EQ(song->artist, QStringLiteral("A, B"));
    EXPECT_EQ(song->durationSeconds, 215);
    EXPECT_EQ(song->thumbnailURL, QStringLiteral("https://img/1.jpg"));
    EXPECT_EQ(digest(), before);

    // A missing artist falls back to the name of the app, while a missing thumbnail stays without
    // a value.
    write("UPDATE song SET artistName = NULL, thumbnails = NULL WHERE title = 'Now';");
    song = read();
    ASSERT_TRUE(song);
    EXPECT_EQ(song->artist, QStringLiteral("SimpMusic"));
    EXPECT_FALSE(song->thumbnailURL);

    write("UPDATE song SET artistName = 'Plain Name' WHERE title = 'Now';");
    EXPECT_EQ(read()->artist, QStringLiteral("Plain Name"));
    // An empty list has no names to join, so the stored text is passed on as it stands, just like
    // a plain name.
    write("UPDATE song SET artistName = '[]' WHERE title = 'Now';");
    EXPECT_EQ(read()->artist, QStringLiteral("[]"));

    // The row still ranks highest, and its empty title ends the read; the reader does not fall
    // back to 'Old'.
    write("UPDATE song SET title = '' WHERE title = 'Now';");
    EXPECT_FALSE(read());
}

TEST_F(SimpMusicLibrary, AFileThatIsNoLibraryGivesNothing) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database");
    // Closing writes out what QFile still buffers; otherwise the reader could find an empty file.
    file.close();
    EXPECT_FALSE(read());
}

}  // namespace
}  // namespace nuvora::testing
