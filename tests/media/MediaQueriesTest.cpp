/*
 * Checks the scripts the monitor sends to players and browsers and the way it turns their answers
 * into tracks. Script builders and parsers are tested as static functions, and then whole queries
 * run against the fake script runner, which picks its reply by the exact script text. Player
 * answers and tab answers both use "||" between fields, so the scripts and the parsers have to
 * change together. Where a YouTube Music tab title says nothing, the query goes on to the
 * browser's accessibility tree.
 */
#include <gtest/gtest.h>

#include "media/MediaMonitorFixture.h"

namespace nuvora::testing {
namespace {

// Both tab scans contain this condition word for word. The indentation before it and the line
// break after it come from the expected scripts, so a change in spacing fails the comparison as
// well.
const QString kSites =
    QStringLiteral("if u contains \"music.youtube.com\" or u contains \"youtube.com/watch\" or u contains "
                   "\"soundcloud.com\" or u contains \"open.spotify.com\" or u contains \"zingmp3.vn\" or u contains "
                   "\"nhaccuatui.com\" or u contains \"music.apple.com\" or u contains \"deezer.com\" or u contains "
                   "\"tidal.com\" or u contains \"bilibili.com\" or u contains \"twitch.tv\" then");

TEST(MediaScripts, TheQueriesAndScansReadExactly) {
    // Spotify gives the track length in milliseconds, so the script divides by 1000, while the
    // player position is already in seconds. A stopped player returns an empty string, which the
    // parser reads as no track.
    EXPECT_EQ(MediaMonitor::spotifyQueryScript(),
              QStringLiteral("tell application \"Spotify\"\n"
                             "    if player state is stopped then return \"\"\n"
                             "    set s to (player state as string)\n"
                             "    set t to name of current track\n"
                             "    set a to artist of current track\n"
                             "    set al to album of current track\n"
                             "    set d to (duration of current track) / 1000\n"
                             "    set p to player position\n"
                             "    return s & \"||\" & t & \"||\" & a & \"||\" & al & \"||\" & d & \"||\" & p\n"
                             "end tell"));
    // Music's script is Spotify's with two changes: the application name, and no division, because
    // Music gives the length in seconds. An edit to the shared lines must therefore be made in
    // both.
    QString music = MediaMonitor::spotifyQueryScript();
    music.replace(QStringLiteral("\"Spotify\""), QStringLiteral("\"Music\""));
    music.replace(QStringLiteral("(duration of current track) / 1000"), QStringLiteral("duration of current track"));
    EXPECT_EQ(MediaMonitor::musicQueryScript(), music);

    // This scan keeps the first matching tab and walks on through the rest, returning the match at
    // the end. Later matches do not replace it, since it is set only while still empty.
    EXPECT_EQ(MediaMonitor::chromiumTabScanScript(QStringLiteral("Google Chrome")),
              QStringLiteral("tell application \"Google Chrome\"\n"
                             "    set fallbackMatch to \"\"\n"
                             "    repeat with w in windows\n"
                             "        repeat with t in tabs of w\n"
                             "            set u to URL of t\n"
                             "            ") + kSites + QStringLiteral("\n"
                             "                if fallbackMatch is \"\" then\n"
                             "                    set fallbackMatch to (title of t) & \"||\" & u\n"
                             "                end if\n"
                             "            end if\n"
                             "        end repeat\n"
                             "    end repeat\n"
                             "    return fallbackMatch\n"
                             "end tell"));
    // Safari's scan returns at the first match instead, and reads a tab's name where the Chromium
    // one reads its title. Both answer with the title, the separator and the address.
    EXPECT_EQ(MediaMonitor::safariTabScanScript(),
              QStringLiteral("tell application \"Safari\"\n"
                             "    repeat with w in windows\n"
                             "        repeat with t in tabs of w\n"
                             "            set u to URL of t\n"
                             "            ") + kSites + QStringLiteral("\n"
                             "                return (name of t) & \"||\" & u\n"
                             "            end if\n"
                             "        end repeat\n"
                             "    end repeat\n"
                             "    return \"\"\n"
                             "end tell"));
}

TEST(MediaQueries, PlayerAnswers) {
    struct Case {
        const char* output;
        bool spotify;
        bool some;
        double duration, position;
        bool playing;
    };
    // A length that cannot be read becomes 180 seconds and a position 0, while a readable length
    // of 0 is raised to 1. Qt's own number parsing would accept "1e3", "inf" and "nan", so these
    // rows hold the parser to plain decimals. The state is compared ignoring case, a seventh field
    // is ignored, and an answer of three fields is rejected.
    const Case cases[] = {
        {"playing||Song||Artist||Album||215.5||12.25", true, true, 215.5, 12.25, true},
        {"paused||Song||Artist||Album||x||y", true, true, 180, 0, false},
        {"PLAYING||Song||Artist||Album||0||3", false, true, 1, 3, true},  // a zero length is one second
        {"playing||Song||Artist||Album||215,5||1e3", true, true, 180, 0, true},  // commas and exponents are no numbers
        {"playing||Song||Artist||Album||inf||nan", true, true, 180, 0, true},
        {"playing||Song||Artist||Album||200||10||extra", true, true, 200, 10, true},
        {"playing||Song||Artist", true, false, 0, 0, false},
        {"", true, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        const auto t = MediaMonitor::parsePlayerOutput(QString::fromUtf8(c.output), c.spotify);
        // A mismatch has to end the test here, because the lines below dereference the result.
        ASSERT_EQ(t.has_value(), c.some) << c.output;
        if (!t) continue;
        EXPECT_EQ(t->title, QStringLiteral("Song"));
        EXPECT_EQ(t->artist, QStringLiteral("Artist"));
        EXPECT_EQ(t->album, QStringLiteral("Album"));
        EXPECT_DOUBLE_EQ(t->duration, c.duration) << c.output;
        EXPECT_DOUBLE_EQ(t->position, c.position) << c.output;
        EXPECT_EQ(t->isPlaying, c.playing) << c.output;
        EXPECT_EQ(t->sourceApp, c.spotify ? QStringLiteral("Spotify") : QStringLiteral("Music"));
        EXPECT_EQ(t->accentColor, c.spotify ? MediaMonitor::spotifyGreen() : MediaMonitor::musicPink());
        EXPECT_FALSE(t->artwork.has_value());
    }
    // A script that gave no answer at all is treated like an empty one.
    EXPECT_FALSE(MediaMonitor::parsePlayerOutput(std::nullopt, true));
}

TEST(MediaQueries, TabTitles) {
    struct Case {
        const char* title;
        const char* url;
        const char* wantTitle;  // null: none
        const char* wantArtist;
        const char* wantSource;
    };
    // The site's suffix and bracketed notes such as "[MV]" are removed first, and then the rest is
    // split at a dash or bar. The left part becomes the title and the right the artist, whatever
    // the words say, so "Artist – Song" gives the title "Artist". With nothing to split, the
    // source name serves as artist, and on a site without a name of its own the browser's name
    // serves as both. A title that is just the site's name, or empty once stripped, gives no
    // track.
    const Case cases[] = {
        {"Song Name (Official Music Video) - YouTube", "https://www.youtube.com/watch?v=abc", "Song Name", "YouTube",
         "YouTube"},
        {"Artist \u2013 Song [MV] - YouTube", "https://www.youtube.com/watch?v=abc", "Artist", "Song", "YouTube"},
        {"Song - Artist - Topic", "https://music.youtube.com/watch?v=a", "Song", "Artist", "YouTube Music"},
        {"Track by Someone", "https://soundcloud.com/x", "Track by Someone", "SoundCloud", "SoundCloud"},
        {"Song | Spotify", "https://open.spotify.com/track/1", "Song", "Spotify Web", "Spotify Web"},
        {"Tune (Lyrics Video) | Band", "https://zingmp3.vn/x", "Tune", "Band", "Zing MP3"},
        {"Live (HD)", "https://www.twitch.tv/x", "Live", "Google Chrome", "Google Chrome"},
        {"YouTube Music", "https://music.youtube.com/", nullptr, nullptr, nullptr},
        {" - YouTube", "https://www.youtube.com/watch?v=a", nullptr, nullptr, nullptr},
        {"spotify", "https://open.spotify.com/", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // The escaped dash in the table takes several bytes, so the text must be decoded as UTF-8
        // or the separator would not be recognised.
        const auto r = MediaMonitor::parseBrowserTrack(QString::fromUtf8(c.title), QString::fromUtf8(c.url),
                                                       QStringLiteral("Google Chrome"), QStringLiteral("com.google.Chrome"));
        ASSERT_EQ(r.has_value(), c.wantTitle != nullptr) << c.title;
        if (!r) continue;
        EXPECT_EQ(r->title, QString::fromUtf8(c.wantTitle)) << c.title;
        EXPECT_EQ(r->artist, QString::fromUtf8(c.wantArtist)) << c.title;
        EXPECT_EQ(r->sourceName, QString::fromUtf8(c.wantSource)) << c.title;
        EXPECT_EQ(r->bundleID, QStringLiteral("com.google.Chrome"));
    }
}

TEST(MediaQueries, VideoIdentifiers) {
    // An identifier is eleven letters, digits, hyphens or underscores under a key that is exactly
    // "v". The two encoded rows decode to "../../abcde" and "abc&defgh=i", both eleven characters
    // long, so a length check alone would let them through.
    const std::pair<const char*, const char*> cases[] = {
        {"https://www.youtube.com/watch?v=dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        {"https://www.youtube.com/watch?list=x&v=a_b-c1234_Z&t=3", "a_b-c1234_Z"},
        {"https://www.youtube.com/watch?v=dQw4w9WgXc", nullptr},     // ten characters
        {"https://www.youtube.com/watch", nullptr},                  // no query
        {"https://www.youtube.com/watch?v=..%2F..%2Fabcde", nullptr},  // eleven, but no identifier
        {"https://www.youtube.com/watch?v=abc%26defgh=i", nullptr},
        {"https://www.youtube.com/watch?vv=dQw4w9WgXcQ", nullptr},
    };
    for (const auto& [url, id] : cases) {
        const auto got = MediaMonitor::extractYouTubeVideoID(QString::fromUtf8(url));
        if (id) {
            EXPECT_EQ(got, QString::fromUtf8(id)) << url;
        } else {
            EXPECT_FALSE(got) << url;
        }
    }
}

TEST(MediaQueries, BrowserScanAsksRunningChromiumBrowsersInOrderThenSafari) {
    MediaMonitorFixture f;
    // The launch order is the reverse of the order expected below, which shows that the browsers
    // are asked in a fixed order and not as they were started.
    f.apps.launch(QStringLiteral("com.apple.Safari"));
    f.apps.launch(QStringLiteral("com.vivaldi.Vivaldi"));
    f.apps.launch(QStringLiteral("com.brave.Browser"));
    // An empty answer means no matching tab and a null one a script without a result. Neither ends
    // the scan, so the next browser is still asked.
    f.scripts.replies[MediaMonitor::chromiumTabScanScript(QStringLiteral("Brave Browser"))] = QStringLiteral("");
    f.scripts.replies[MediaMonitor::chromiumTabScanScript(QStringLiteral("Vivaldi"))] = std::nullopt;
    f.scripts.replies[MediaMonitor::safariTabScanScript()] =
        QStringLiteral("Artist - Song - YouTube||https://www.youtube.com/watch?v=dQw4w9WgXcQ\n");
    // Clearing forgets the scripts recorded so far but keeps the replies set above, which the scan
    // below still receives.
    f.scripts.clear();
    const auto found = f.m().queryBrowserMedia();
    EXPECT_EQ(f.scripts.scripts(), (QStringList{MediaMonitor::chromiumTabScanScript(QStringLiteral("Brave Browser")),
                                                MediaMonitor::chromiumTabScanScript(QStringLiteral("Vivaldi")),
                                                MediaMonitor::safariTabScanScript()}));
    ASSERT_TRUE(found);
    // The reply's final line break does not end up in the address, because the runner's output is
    // trimmed before it is split.
    EXPECT_EQ(*found, (MediaMonitor::BrowserMedia{QStringLiteral("Artist"), QStringLiteral("Song"),
                                                  QStringLiteral("YouTube"), QStringLiteral("com.apple.Safari"),
                                                  QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ")}));
}

TEST(MediaQueries, AYouTubeMusicTabTheParserRejectsIsReadFromThePlayerBarNotTheWindowTitle) {
    MediaMonitorFixture f;
    // The process id ties the two fakes together: the accessibility tree of the window is looked
    // up under the same 77.
    f.apps.launch(QStringLiteral("com.google.Chrome"), QStringLiteral("chrome"), 77);
    f.scripts.replies[MediaMonitor::chromiumTabScanScript(QStringLiteral("Google Chrome"))] =
        QStringLiteral("YouTube Music||https://music.youtube.com/watch?v=x");
    auto window = std::make_shared<FakeAccessibilityElement>(QStringLiteral("AXWindow"), QString());
    // The window title belongs to another tab and would make a plausible but wrong song, so it
    // must not appear in the result.
    window->attributes[QStringLiteral("AXTitle")] = QStringLiteral("Inbox (3) - Gmail");
    window->at = QPointF(0, 0);
    window->extent = QSizeF(1000, 700);
    // At heights 600 and 620 in a window 700 high, both texts lie near the bottom edge, where the
    // player bar is.
    window->add(std::make_shared<FakeAccessibilityElement>(QStringLiteral("AXStaticText"), QStringLiteral("Real Song"),
                                                           QPointF(10, 600)));
    // The line under the title joins artist, album and year with bullets, and the part before the
    // first bullet is taken as the artist.
    window->add(std::make_shared<FakeAccessibilityElement>(
        QStringLiteral("AXStaticText"), QStringLiteral("Real Band \u2022 Album \u2022 2020"), QPointF(10, 620)));
    f.accessibility.main[77] = window;
    const auto found = f.m().queryBrowserMedia();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->title, QStringLiteral("Real Song"));
    EXPECT_EQ(found->artist, QStringLiteral("Real Band"));
    EXPECT_EQ(found->sourceName, QStringLiteral("YouTube Music"));

    // With accessibility access off the player bar cannot be read, and the query then finds
    // nothing rather than offering the rejected tab title.
    f.accessibility.trusted = false;
    EXPECT_FALSE(f.m().queryBrowserMedia());
}

TEST(MediaQueries, TheRunnersAnswerIsTrimmed) {
    MediaMonitorFixture f;
    // Untrimmed, the state field would begin with blanks and a line break and would not compare
    // equal to "playing".
    f.scripts.reply = QStringLiteral("  \nplaying||S||A||Al||10||1\n");
    EXPECT_EQ(f.m().runAppleScript(QStringLiteral("x")), QStringLiteral("playing||S||A||Al||10||1"));
    ASSERT_TRUE(f.m().querySpotify());
    EXPECT_TRUE(f.m().querySpotify()->isPlaying);
    // A missing answer passes through trimming and parsing as no value, so the query reports no
    // track.
    f.scripts.reply = std::nullopt;
    EXPECT_FALSE(f.m().queryAppleMusic());
}

}  // namespace
}  // namespace nuvora::testing
