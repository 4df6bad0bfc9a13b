/*
 * Exercises how the media monitor gets pictures, accent colours and channel names, with no real
 * network. The first two tests call pure helpers with made-up images and strings. The rest share a
 * set-up in which web answers, script replies and running apps are written into tables first; the
 * scheduler is then moved or a fetch called directly, and the published track and the recorded
 * requests are compared. A change that a poll should see has to be in place before the scheduler
 * advances, and settle() has to follow before results are read.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>

#include "media/MediaMonitorFixture.h"

namespace nuvora::testing {
namespace {

// Fills the whole image with one colour, so a test knows what each pixel holds and can tell
// pictures apart by their width.
QImage filled(int w, int h, const QColor& c) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(c);
    return image;
}

// Encodes to real PNG bytes in memory, because the web answers carry bodies that the monitor must
// decode by itself.
QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(MediaAccent, SmallImagesGreysTiesAndClamps) {
    // One short side is enough to refuse an image: 4 x 100 has 400 pixels yet gives no colour,
    // while the 5 x 5 image further down is read.
    EXPECT_FALSE(MediaMonitor::extractVibrantAccentColor(filled(4, 100, Qt::red)));
    EXPECT_FALSE(MediaMonitor::extractVibrantAccentColor(QImage()));
    // A grey picture gives a fixed light grey, not its own shade: 128 of 255 would be about 0.5,
    // but 0.92 comes back.
    EXPECT_EQ(MediaMonitor::extractVibrantAccentColor(filled(20, 20, QColor(128, 128, 128))), Color::rgb(0.92, 0.92, 0.92));

    // Red and blue halves weigh the same: the lower bucket, red, wins.
    QImage halves = filled(32, 32, QColor::fromHsvF(0.0f, 1.0f, 1.0f));
    // Repaints columns 16 to 31, so both hues own 16 x 32 = 512 pixels and neither can win by
    // count.
    for (int x = 16; x < 32; ++x)
        for (int y = 0; y < 32; ++y) halves.setPixelColor(x, y, QColor::fromHsvF(0.66f, 1.0f, 1.0f));
    const auto tie = MediaMonitor::extractVibrantAccentColor(halves);
    ASSERT_TRUE(tie);
    EXPECT_NEAR(tie->toQColor().hsvHueF(), 0.0, 0.01);

    // A dark red comes out at the floors of saturation and brightness.
    const auto dark = MediaMonitor::extractVibrantAccentColor(filled(10, 10, QColor::fromHsvF(0.0f, 0.5f, 0.3f)));
    // Stops the test here when no colour came back, since the next lines dereference the optional.
    ASSERT_TRUE(dark);
    // The input has saturation 0.5 and brightness 0.3, so 0.68 and 0.76 can only come from raising
    // both to their floors.
    EXPECT_NEAR(dark->toQColor().hsvSaturationF(), 0.68, 0.01);
    EXPECT_NEAR(dark->toQColor().valueF(), 0.76, 0.01);

    // A 5 x 5 image is read at 1 to 3 only: a vivid border alone gives grey.
    QImage framed = filled(5, 5, QColor::fromHsvF(0.3f, 1.0f, 1.0f));
    // Greys the inner 3 x 3 pixels and leaves the 16 border pixels vivid. If the border were
    // sampled, the result would be green instead of the fallback grey.
    for (int x = 1; x <= 3; ++x)
        for (int y = 1; y <= 3; ++y) framed.setPixelColor(x, y, QColor(128, 128, 128));
    EXPECT_EQ(MediaMonitor::extractVibrantAccentColor(framed), Color::rgb(0.92, 0.92, 0.92));
}

TEST(MediaLookups, TermsAndNames) {
    // "Now Playing" is a placeholder, not an artist, so it is left out of the term just as an
    // empty artist is; searching for it would spoil the match.
    EXPECT_EQ(MediaMonitor::iTunesSearchTerm(QStringLiteral("Song"), QStringLiteral("Now Playing")), QStringLiteral("Song"));
    EXPECT_EQ(MediaMonitor::iTunesSearchTerm(QStringLiteral("Song"), QString()), QStringLiteral("Song"));
    EXPECT_EQ(MediaMonitor::iTunesSearchTerm(QStringLiteral("Song"), QStringLiteral("Band")), QStringLiteral("Song Band"));
    EXPECT_EQ(MediaMonitor::cleanChannelName(QStringLiteral("Band - Topic")), QStringLiteral("Band"));
    EXPECT_EQ(MediaMonitor::cleanChannelName(QStringLiteral("Band Official")), QStringLiteral("Band"));
    // A name that is nothing but the suffix cleans to an empty string. Qt compares null and empty
    // strings as equal, so either result passes.
    EXPECT_EQ(MediaMonitor::cleanChannelName(QStringLiteral(" - Topic")), QString());
}

class Lookups : public ::testing::Test {
protected:
    // Lets the work started by the monitor's construction finish first, so it cannot mix with what
    // a test sets up.
    void SetUp() override { f.settle(); }
    const QString search = QStringLiteral("https://itunes.apple.com/search");
    const QString oembed = QStringLiteral("https://www.youtube.com/oembed");
    MediaMonitorFixture f;
    // Picks the recorded requests whose address matches once the query is removed, in recorded
    // order: front() is the earliest and back() the latest. A request with an unexpected query is
    // still found, and the test then examines the query apart.
    QList<HttpRequest> to(const QString& address) {
        QList<HttpRequest> matching;
        for (const HttpRequest& r : f.http.requests) {
            if (r.url.adjusted(QUrl::RemoveQuery).toString() == address) matching << r;
        }
        return matching;
    }
    // Header names are case-insensitive in HTTP, so the name is lowered before comparing. A
    // request without the header gives an empty array, which is how a test sees that no agent was
    // sent.
    static QByteArray agentOf(const HttpRequest& r) {
        for (const auto& [name, value] : r.headers) {
            if (name.toLower() == "user-agent") return value;
        }
        return {};
    }
};

TEST_F(Lookups, TheSearchSendsTheEncodedTermAndAgentAndReadsArtistAndTheLargerArtwork) {
    f.http.answer(search, 200, R"({"results":[{"artistName":"Simon & Garfunkel","artworkUrl100":"https://art.example/a/100x100bb.jpg"}]})");
    // The search answer names the 100x100 picture, but a body is set up for the 300x300 address
    // alone. Artwork can therefore arrive only if the size in the address was rewritten.
    f.http.answer(QStringLiteral("https://art.example/a/300x300bb.jpg"), 200, png(filled(8, 8, Qt::blue)));
    bool answered = false;
    // The title holds &, = and the artist another &, which would split the query into extra items
    // if they were not encoded. The count of exactly 3 items below catches that.
    const auto found = f.m().fetchITunesMetadata(QStringLiteral("Mrs & Mr=Robinson+"), QStringLiteral("S&G"), &answered);
    ASSERT_TRUE(found);
    EXPECT_TRUE(answered);
    EXPECT_EQ(found->artist, QStringLiteral("Simon & Garfunkel"));
    ASSERT_TRUE(found->artwork);
    EXPECT_EQ(found->artwork->width(), 8);
    const HttpRequest request = to(search).front();
    const QUrlQuery query(request.url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("term"), QUrl::FullyDecoded), QStringLiteral("Mrs & Mr=Robinson+ S&G"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("entity")), QStringLiteral("song"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("limit")), QStringLiteral("1"));
    EXPECT_EQ(query.queryItems().size(), 3);
    EXPECT_EQ(agentOf(request), QByteArray("PelorinIsland/1.0"));
    EXPECT_EQ(request.timeoutMs, 4000);
    // The picture request carries no agent, unlike the search: it may go to any host the answer
    // names.
    EXPECT_EQ(agentOf(to(QStringLiteral("https://art.example/a/300x300bb.jpg")).front()), QByteArray());

    // No artwork still gives the artist; a body that is no object gives nothing but counts as an answer.
    f.http.answer(search, 200, R"({"results":[{"artistName":"Only"}]})");
    EXPECT_EQ(f.m().fetchITunesMetadata(QStringLiteral("x"), QString())->artist, QStringLiteral("Only"));
    f.http.answer(search, 200, "[1,2]");
    EXPECT_FALSE(f.m().fetchITunesMetadata(QStringLiteral("x"), QString(), &answered));
    EXPECT_TRUE(answered);
}

TEST_F(Lookups, TheChannelNameIsReadEvenFromAnErrorPageAndAFailedTransferIsNoAnswer) {
    f.http.answer(oembed, 404, R"({"author_name":"Band - Topic"})");
    bool answered = false;
    // The author passes through the channel clean-up, so "Band - Topic" arrives as "Band" although
    // the status is 404.
    EXPECT_EQ(f.m().fetchYouTubeOEmbedAuthor(QStringLiteral("dQw4w9WgXcQ"), &answered), QStringLiteral("Band"));
    EXPECT_TRUE(answered);
    const QUrlQuery query(to(oembed).back().url);
    // The watch address has its own ? and =, and must still travel as a single value beside
    // format.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded),
              QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("format")), QStringLiteral("json"));
    EXPECT_EQ(query.queryItems().size(), 2);

    f.http.answer(oembed, 200, "not json");
    EXPECT_FALSE(f.m().fetchYouTubeOEmbedAuthor(QStringLiteral("dQw4w9WgXcQ")));
    // With its answer removed, the address has nothing to reply and the transfer fails. The flag
    // is still true from the first call, so the false below shows that a failed call writes it
    // too.
    f.http.answers.remove(oembed);
    EXPECT_FALSE(f.m().fetchYouTubeOEmbedAuthor(QStringLiteral("dQw4w9WgXcQ"), &answered));
    EXPECT_FALSE(answered);
}

TEST_F(Lookups, ABrowserTabGetsItsChannelAndThumbnailAndIsNotPublishedAgainUnchanged) {
    const QString chrome = QStringLiteral("com.google.Chrome");
    f.apps.launch(chrome, QStringLiteral("chrome"), 3);
    // Replies are looked up by the exact script text. The reply holds the tab's title and address,
    // parted by "||"; the " - YouTube" ending is gone from the published title.
    f.scripts.replies[MediaMonitor::chromiumTabScanScript(QStringLiteral("Google Chrome"))] =
        QStringLiteral("Song - YouTube||https://www.youtube.com/watch?v=dQw4w9WgXcQ");
    f.http.answer(oembed, 200, R"({"author_name":"The Band"})");
    f.http.answer(QStringLiteral("https://i.ytimg.com/vi/dQw4w9WgXcQ/hqdefault.jpg"), 200, png(filled(16, 16, Qt::red)));
    // Sets the meter and the running device before the clock moves, so that the next poll finds
    // sound along with the tab.
    f.meter = {true, f.clock.monotonic() - seconds(2), 0.01f};
    f.device.running = true;
    f.scheduler.advanceSeconds(1);
    f.settle();
    EXPECT_EQ(f.track().title, QStringLiteral("Song"));
    EXPECT_EQ(f.track().artist, QStringLiteral("The Band"));
    EXPECT_EQ(f.track().sourceApp, QStringLiteral("YouTube"));
    // Neither the tab reply nor the channel answer holds a length, so 240 is the value the monitor
    // fills in.
    EXPECT_DOUBLE_EQ(f.track().duration, 240);
    ASSERT_TRUE(f.track().artwork);
    EXPECT_NEAR(f.track().accentColor.red, 1.0, 0.01);
    // The source keeps the browser's identifier even though the track is labelled YouTube, because
    // commands have to reach the browser.
    EXPECT_EQ(f.m().activeSourceBundleID.get(), chrome);

    // The channel is cached and the artwork is there: no request, no publication.
    const qsizetype requests = f.http.requests.size();
    int published = 0;
    Connection c = f.m().track.subscribe([&](const MediaTrack&) { ++published; });
    f.scheduler.advanceSeconds(1);
    // Advancing the scheduler may itself publish position ticks. They are counted before settle(),
    // so any further publication must come from the poll's own work.
    const int ticks = published;
    f.settle();
    EXPECT_EQ(f.http.requests.size(), requests);
    EXPECT_EQ(published, ticks);
}

TEST_F(Lookups, APlaceholderArtistSearchesByTitleOnceAndAMissIsNotAskedEverySecond) {
    const QString chrome = QStringLiteral("com.google.Chrome");
    f.apps.launch(chrome);
    f.apps.icons[chrome] = filled(8, 8, Qt::white);
    f.scripts.replies[MediaMonitor::chromiumTabScanScript(QStringLiteral("Google Chrome"))] =
        QStringLiteral("Track by Someone||https://soundcloud.com/x");
    // An empty result list is a valid answer that found nothing, which is different from a failed
    // transfer and must not be retried each second.
    f.http.answer(search, 200, R"({"results":[]})");
    f.meter = {true, f.clock.monotonic() - seconds(2), 0.01f};
    f.device.running = true;
    for (int i = 0; i < 3; ++i) {
        f.scheduler.advanceSeconds(1);
        f.settle();
    }
    ASSERT_EQ(to(search).size(), 1);
    // The published artist is "SoundCloud", the site's name, and it must not reach the term:
    // "Track by Someone SoundCloud" would search for the wrong thing.
    EXPECT_EQ(QUrlQuery(to(search).front().url).queryItemValue(QStringLiteral("term"), QUrl::FullyDecoded),
              QStringLiteral("Track by Someone"));
    EXPECT_EQ(f.track().artist, QStringLiteral("SoundCloud"));
    ASSERT_TRUE(f.track().artwork);  // the browser's icon
    EXPECT_EQ(f.track().artwork->width(), 8);
    // The icon serves as artwork but not as a source of colour: the accent is this fixed red, not
    // the 0.92 grey that a colourless picture gave above.
    EXPECT_EQ(f.track().accentColor, Color::rgb(1.0, 0.18, 0.22));
}

// A web answer names web pictures only: a file address in it is never read.
TEST_F(Lookups, ASearchAnswerNamingALocalFileGetsNoArtwork) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cover100x100bb.png"));
    filled(8, 8, Qt::blue).save(file);
    // Both the named file and its 300x300 sibling exist and hold valid pictures. Whichever address
    // is tried, a missing file cannot be the reason that no artwork comes back.
    filled(8, 8, Qt::blue).save(dir.filePath(QStringLiteral("cover300x300bb.png")));
    f.http.answer(search, 200,
                  QStringLiteral(R"({"results":[{"artistName":"A","artworkUrl100":"%1"}]})")
                      .arg(QUrl::fromLocalFile(file).toString())
                      .toUtf8());
    const auto found = f.m().fetchITunesMetadata(QStringLiteral("Song"), QString());
    ASSERT_TRUE(found);
    // Refusing the picture does not discard the rest of the answer; the artist is still used.
    EXPECT_EQ(found->artist, QStringLiteral("A"));
    EXPECT_FALSE(found->artwork);
}

// Any program on the bus can name a path as its artwork: only a regular file
// of picture size is read, never a device, a pipe, a folder or a huge file.
TEST_F(Lookups, APlayerNamedFileIsReadOnlyWhenItIsAPictureSizedRegularFile) {
    QTemporaryDir dir;
    const QString cover = dir.filePath(QStringLiteral("cover.png"));
    filled(12, 12, Qt::green).save(cover);
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    // Opening a pipe for reading normally blocks until a writer appears, and none does here. The
    // kind of file must be known before it is opened, or this test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QFile big(dir.filePath(QStringLiteral("big.png")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte above the limit, the smallest size that has to be refused.
    ASSERT_TRUE(big.resize(MediaMonitor::kArtworkFileLimit + 1));  // sparse: no disk used
    big.close();
    using S = MediaMonitor::ImageSource;
    struct Case {
        QString path;
        S source;
        bool read;
    } cases[] = {
        {cover, S::player, true}, {cover, S::web, false},   {QStringLiteral("/dev/zero"), S::player, false},
        {pipe, S::player, false}, {big.fileName(), S::player, false}, {dir.path(), S::player, false},
    };
    // The same cover is tried with both sources, readable for a player and refused for the web, so
    // the source alone decides that pair.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto image = f.m().fetchImage(QUrl::fromLocalFile(c.path).toString(), c.source);
        EXPECT_EQ(image.has_value(), c.read);
        if (image) {
            EXPECT_EQ(image->width(), 12);
        }
    }
}

TEST_F(Lookups, TheLiveFetchReadsPositionAndArtworkAndDropsArtworkOfATrackSkippedMeanwhile) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cover.png"));
    filled(12, 12, Qt::green).save(file);
    f.scripts.replies[QStringLiteral("tell application \"Spotify\" to get player position")] = QStringLiteral("12.5");
    // The artwork reply is a local file address. It is accepted here because it comes from the
    // player, not from a web answer.
    f.scripts.replies[QStringLiteral("tell application \"Spotify\" to get artwork url of current track")] =
        QUrl::fromLocalFile(file).toString();
    f.spotify(QStringLiteral("Playing"), QStringLiteral("A"), QStringLiteral("B"), 200000);
    f.settle();
    EXPECT_DOUBLE_EQ(f.track().position, 12.5);
    ASSERT_TRUE(f.track().artwork);
    EXPECT_EQ(f.track().artwork->width(), 12);

    // A new title arrives while the fetch for the old one is under way.
    f.scripts.replies[QStringLiteral("tell application \"Spotify\" to get player position")] = QStringLiteral("nope");
    f.spotify(QStringLiteral("Playing"), QStringLiteral("C"), QStringLiteral("B"), 200000);
    // Replaces the title before settle() runs the queued fetch, so the result for "C" comes back
    // to a track named "D". The artwork reply is still in place, and the title check is what keeps
    // the old cover off the new track.
    f.m().track = [&] { MediaTrack t = f.track(); t.title = QStringLiteral("D"); return t; }();
    f.settle();
    EXPECT_FALSE(f.track().artwork);
    // "nope" cannot be read as a number, so it must not turn into a position.
    EXPECT_DOUBLE_EQ(f.track().position, 0);

    // Music's export goes to a private file read only on "ok".
    EXPECT_TRUE(f.m().musicArtworkScript(QStringLiteral("/x/y")).contains(QStringLiteral("POSIX file \"/x/y\" with write permission")));
}

}  // namespace
}  // namespace nuvora::testing
