/*
 * Runs the monitor's lookups through the real Qt web client against a server on the same machine,
 * so encoding, headers, status codes and timeouts are met as on a network. The channel, thumbnail
 * and search services share that server and are told apart by path. Routes are set first, then a
 * lookup is called directly or polls are driven by the scheduler, and finally the server's request
 * log is compared with the published track. The monitor takes its addresses, client and time limit
 * when it is built, so these are set before build().
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include "media/MediaMonitorFixture.h"
#include "platform/linux/QtHttpClient.h"
#include "support/LoopbackHttpServer.h"

namespace nuvora::testing {
namespace {

const QString kVideo = QStringLiteral("dQw4w9WgXcQ");
const QByteArray kAgent = QByteArrayLiteral("PelorinIsland/1.0");

// Makes square pictures of a chosen side. The tests give each source its own size, so the width of
// the published artwork tells where it came from.
QByteArray png(int side, const QColor& colour) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The last request to a path.
LoopbackHttpServer::Request lastTo(const LoopbackHttpServer& server, const QString& path) {
    const QList<LoopbackHttpServer::Request>& all = server.requests();
    // Walks from the newest request back, comparing the part before the "?". With no match the
    // test is marked failed but goes on with an empty request, so the caller's own expectations
    // may fail as well.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->target.section(QLatin1Char('?'), 0, 0) == path) return *it;
    }
    ADD_FAILURE() << "no request to " << path.toStdString();
    return {};
}

QUrlQuery queryTo(const LoopbackHttpServer& server, const QString& path) {
    // Takes everything after the first "?", so a later unencoded one would stay inside the query:
    // "/search?term=x&limit=1" gives "term=x&limit=1".
    return QUrlQuery(lastTo(server, path).target.section(QLatin1Char('?'), 1));
}

// A search answer whose artwork is on the same server.
QByteArray searchAnswer(const LoopbackHttpServer& server, const QString& artist = {}) {
    // The answer names the 100x100 picture, while the tests serve the 300x300 one; a monitor that
    // used the address unchanged would find nothing.
    QJsonObject result{{QStringLiteral("artworkUrl100"), server.url(QStringLiteral("/art/100x100bb.jpg")).toString()}};
    if (!artist.isEmpty()) result.insert(QStringLiteral("artistName"), artist);
    return QJsonDocument(QJsonObject{{QStringLiteral("results"), QJsonArray{result}}}).toJson(QJsonDocument::Compact);
}

// The monitor over the real web client, every lookup service played by one
// loopback server (they differ by path).
void serveFrom(MediaMonitorFixture& f, HttpClient& http, const LoopbackHttpServer& server) {
    // One base address serves all three services, and each lookup adds its own path to it.
    f.web.youTubeOEmbed = f.web.youTubeThumbnails = f.web.iTunesSearch = server.url({}).toString();
    f.client = &http;
    // Builds the monitor again, now that the addresses and client are set, then lets its first
    // poll end before a test adds routes or apps.
    f.build();
    f.settle();
}

// Gives the monitor sound to notice: a meter reading dated two seconds back and a running device.
// Call it before advancing the scheduler.
void loud(MediaMonitorFixture& f) {
    f.meter = {true, f.clock.monotonic() - seconds(2), 0.01f};
    f.device.running = true;
}

class LookupsOverHttp : public ::testing::Test {
protected:
    void SetUp() override { serveFrom(f, http, server); }
    QByteArray agentOf(const QString& path) const { return lastTo(server, path).headers.value("user-agent"); }

    // Members are destroyed in reverse order, so the fixture with its monitor goes first, while
    // the client and server it uses still exist. Keep f last.
    LoopbackHttpServer server;
    QtHttpClient http;
    MediaMonitorFixture f;
};

TEST_F(LookupsOverHttp, EachRequestGoesToItsPathWithItsKeysAndOnlyTheJsonLookupsIdentify) {
    server.route(QStringLiteral("/oembed"), 200, R"({"author_name":"The Band - Topic"})");
    server.route(QStringLiteral("/search"), 200, searchAnswer(server, QStringLiteral("Found")));
    server.route(QStringLiteral("/art/300x300bb.jpg"), 200, png(20, Qt::blue));
    server.route(QStringLiteral("/vi/") + kVideo + QStringLiteral("/hqdefault.jpg"), 200, png(16, Qt::red));

    EXPECT_EQ(f.m().fetchYouTubeOEmbedAuthor(kVideo), QStringLiteral("The Band"));
    const QUrlQuery oembed = queryTo(server, QStringLiteral("/oembed"));
    // Decoding the single url item has to give back the whole watch address, although it contains
    // a ? and an = of its own.
    EXPECT_EQ(oembed.queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded),
              QStringLiteral("https://www.youtube.com/watch?v=") + kVideo);
    EXPECT_EQ(oembed.queryItemValue(QStringLiteral("format")), QStringLiteral("json"));
    EXPECT_EQ(oembed.queryItems().size(), 2);
    EXPECT_EQ(agentOf(QStringLiteral("/oembed")), kAgent);

    // A term with the query's own separators travels as one value.
    const auto found = f.m().fetchITunesMetadata(QStringLiteral("Rock & Roll=Life+"), QStringLiteral("AC/DC"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->artist, QStringLiteral("Found"));
    ASSERT_TRUE(found->artwork);
    EXPECT_EQ(found->artwork->width(), 20);  // the 300-pixel rendition was asked for
    const QUrlQuery term = queryTo(server, QStringLiteral("/search"));
    EXPECT_EQ(term.queryItemValue(QStringLiteral("term"), QUrl::FullyDecoded), QStringLiteral("Rock & Roll=Life+ AC/DC"));
    EXPECT_EQ(term.queryItemValue(QStringLiteral("entity")), QStringLiteral("song"));
    EXPECT_EQ(term.queryItemValue(QStringLiteral("limit")), QStringLiteral("1"));
    EXPECT_EQ(term.queryItems().size(), 3);
    EXPECT_EQ(agentOf(QStringLiteral("/search")), kAgent);
    EXPECT_EQ(server.requestCount(QStringLiteral("/art/100x100bb.jpg")), 0);
    // Tested as different from the program's agent, not as empty, which leaves room for a default
    // header added by the real client.
    EXPECT_NE(agentOf(QStringLiteral("/art/300x300bb.jpg")), kAgent);

    const auto thumbnail = f.m().fetchYouTubeThumbnail(kVideo);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->width(), 16);
    EXPECT_NE(agentOf(QStringLiteral("/vi/") + kVideo + QStringLiteral("/hqdefault.jpg")), kAgent);
}

TEST_F(LookupsOverHttp, ErrorPagesAreReadBrokenBodiesAnswerNothingAndSilenceIsNoAnswer) {
    bool answered = false;
    // The status is not looked at: an error page's body is read like any other.
    server.route(QStringLiteral("/oembed"), 404, R"({"author_name":"Channel Official"})");
    EXPECT_EQ(f.m().fetchYouTubeOEmbedAuthor(kVideo, &answered), QStringLiteral("Channel"));
    EXPECT_TRUE(answered);
    // The search is held to the same rule as the channel lookup: a 404 with a readable body still
    // yields its artist.
    server.route(QStringLiteral("/search"), 404, R"({"results":[{"artistName":"Still Read"}]})");
    EXPECT_EQ(f.m().fetchITunesMetadata(QStringLiteral("x"), QString(), &answered)->artist, QStringLiteral("Still Read"));
    EXPECT_TRUE(answered);

    // Broken JSON gives nothing, but it was an answer.
    server.route(QStringLiteral("/oembed"), 200, R"({"author_name": "cut)");
    EXPECT_FALSE(f.m().fetchYouTubeOEmbedAuthor(kVideo, &answered));
    EXPECT_TRUE(answered);
    server.route(QStringLiteral("/search"), 500, "<html>busy</html>");
    EXPECT_FALSE(f.m().fetchITunesMetadata(QStringLiteral("x"), QString(), &answered));
    EXPECT_TRUE(answered);

    // A thumbnail that is an error page is no image.
    server.route(QStringLiteral("/vi/") + kVideo + QStringLiteral("/hqdefault.jpg"), 404, "<html>gone</html>");
    EXPECT_FALSE(f.m().fetchYouTubeThumbnail(kVideo));

    // No answer within the time limit (4 s in the program, short here) is a
    // failed transfer, not an answer.
    f.web.lookupTimeoutMs = 200;
    // Builds a new monitor so that the 200 ms limit applies; the routes below stay silent and each
    // lookup has to wait it out.
    f.build();
    server.route(QStringLiteral("/oembed"), LoopbackHttpServer::Answer{200, {}, true});
    server.route(QStringLiteral("/search"), LoopbackHttpServer::Answer{200, {}, true});
    EXPECT_FALSE(f.m().fetchYouTubeOEmbedAuthor(kVideo, &answered));
    // The flag was true from the search above, so the failed lookup must have cleared it.
    EXPECT_FALSE(answered);
    EXPECT_FALSE(f.m().fetchITunesMetadata(QStringLiteral("x"), QString(), &answered));
    EXPECT_FALSE(answered);
}

TEST_F(LookupsOverHttp, ABrowserTabAsksForItsChannelAndThumbnailOnceAndIsPublishedOnce) {
    const QString chrome = QStringLiteral("com.google.Chrome");
    f.apps.launch(chrome, QStringLiteral("chrome"), 3);
    f.scripts.replies[MediaMonitor::chromiumTabScanScript(QStringLiteral("Google Chrome"))] =
        QStringLiteral("Song - YouTube||https://www.youtube.com/watch?v=") + kVideo;
    const QString thumbnail = QStringLiteral("/vi/") + kVideo + QStringLiteral("/hqdefault.jpg");
    server.route(QStringLiteral("/oembed"), 200, R"({"author_name":"The Band"})");
    server.route(thumbnail, 200, png(16, Qt::red));
    loud(f);

    f.scheduler.advanceSeconds(1);
    f.settle();
    EXPECT_EQ(f.track().artist, QStringLiteral("The Band"));
    ASSERT_TRUE(f.track().artwork);
    EXPECT_EQ(f.track().artwork->width(), 16);
    EXPECT_NEAR(f.track().accentColor.red, 1.0, 0.01);

    // Later polls find the channel cached and the artwork shown: nothing is
    // asked and nothing published beyond the position ticker's.
    int published = 0;
    Connection c = f.m().track.subscribe([&](const MediaTrack&) { ++published; });
    for (int i = 0; i < 3; ++i) {
        f.scheduler.advanceSeconds(1);
        // Separates the ticker's publications, made while the scheduler advances, from any that
        // the poll makes during settle().
        const int ticks = published;
        f.settle();
        EXPECT_EQ(published, ticks);
    }
    // The first poll and three later ones together cost one request for the channel and one for
    // the thumbnail.
    EXPECT_EQ(server.requestCount(QStringLiteral("/oembed")), 1);
    EXPECT_EQ(server.requestCount(thumbnail), 1);
    EXPECT_EQ(server.requestCount(QStringLiteral("/search")), 0);  // a channel and a thumbnail need no search
}

TEST(OtherPlayerArtworkOverHttp, IsAskedForEachPollUntilFoundOrAnsweredMissing) {
    struct Case {
        const char* name;
        const char* playerArt;  // the player's own artwork address, a path on the server
        LoopbackHttpServer::Answer search;
        // Counts requests for playerArt. It stays 1 over three polls even for the missing file, so
        // a failed address is not asked again.
        int thumbnailRequests;
        int searchRequests;  // over three polls
        int artworkWidth;    // 8: the player's icon
    };
    const LoopbackHttpServer::Answer noSearch{404, {}, false};
    // The sizes name the source: 12 is the player's own cover, 20 the searched one and 8 the icon.
    // For "/gone.png" the cover is asked for once, then one search finds the 20-pixel picture. A
    // silent search is no answer, so it is repeated at each of the three polls, while an empty
    // list or an error page ends the asking after one.
    const Case cases[] = {
        {"the player's own artwork", "/cover.png", noSearch, 1, 0, 12},
        {"a search finds it", "", {200, {}, false}, 0, 1, 20},
        {"the player's artwork is missing, a search finds it", "/gone.png", {200, {}, false}, 1, 1, 20},
        {"a search finds nothing", "", {200, R"({"results":[]})", false}, 0, 1, 8},
        {"a search answers an error page", "", {503, "<html>busy</html>", false}, 0, 1, 8},
        {"a search gets no answer in time", "", {200, {}, true}, 0, 3, 8},
    };
    const QString vlc = QStringLiteral("org.videolan.vlc");
    QtHttpClient http;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server and fixture per case keep request counts and remembered answers from
        // leaking into the next one. The server is declared before the fixture so that it outlives
        // the monitor.
        LoopbackHttpServer web;
        MediaMonitorFixture g;
        g.web.lookupTimeoutMs = 200;  // 4 s in the program
        serveFrom(g, http, web);
        web.route(QStringLiteral("/cover.png"), 200, png(12, Qt::green));
        web.route(QStringLiteral("/art/300x300bb.jpg"), 200, png(20, Qt::blue));
        LoopbackHttpServer::Answer search = c.search;
        // A 200 with an empty body that is not silent marks a case that wants a real answer. It is
        // filled in here because the answer contains this server's address, which does not exist
        // when the table is written.
        if (search.status == 200 && search.body.isEmpty() && !search.silent) search.body = searchAnswer(web);
        web.route(QStringLiteral("/search"), search);
        g.apps.launch(vlc, QStringLiteral("vlc"), 42);
        g.apps.icons[vlc] = QImage(8, 8, QImage::Format_ARGB32);
        g.apps.icons[vlc].fill(Qt::white);
        const QString art = QString::fromLatin1(c.playerArt);
        // An empty address means that the player names no artwork, which sends the monitor
        // straight to the search.
        g.remote.tracks[vlc] = RemoteTrack{QStringLiteral("Tone"), QStringLiteral("Band"), 3.0,
                                           art.isEmpty() ? QString() : web.url(art).toString()};
        loud(g);

        // Three polls, one per second: enough to tell a lookup that is repeated from one that is
        // remembered.
        for (int i = 0; i < 3; ++i) {
            g.scheduler.advanceSeconds(1);
            g.settle();
        }
        EXPECT_EQ(g.track().title, QStringLiteral("Tone"));
        if (!art.isEmpty()) {
            EXPECT_EQ(web.requestCount(art), c.thumbnailRequests);
        }
        EXPECT_EQ(web.requestCount(QStringLiteral("/search")), c.searchRequests);
        if (c.searchRequests > 0) {
            EXPECT_EQ(queryTo(web, QStringLiteral("/search")).queryItemValue(QStringLiteral("term"), QUrl::FullyDecoded),
                      QStringLiteral("Tone Band"));
        }
        // Artwork is present in all the cases, since the icon remains when nothing else is found;
        // the width then shows which source won.
        ASSERT_TRUE(g.track().artwork);
        EXPECT_EQ(g.track().artwork->width(), c.artworkWidth);
    }
}

}  // namespace
}  // namespace nuvora::testing
