/*
 * Posts fake player announcements and poll answers to a media monitor on virtual time, then checks
 * the track and source id it publishes. An announcement waits in the scheduler until it is run,
 * while a poll also needs the executor, so poll tests advance the clock and then settle. Tests
 * that skip settling leave the construction's poll waiting, which keeps later ticks from polling
 * and clearing tracks whose player was not launched. Each test builds its own fixture, so no
 * monitor state passes between them.
 */
#include <gtest/gtest.h>

#include "media/MediaMonitorFixture.h"

namespace nuvora::testing {
namespace {

const QString kSpotifyID = QStringLiteral("com.spotify.client");

TEST(MediaMonitorNotifications, SpotifyPlayingPublishesTheTrackWithThePlayersNameForAnEmptyArtist) {
    MediaMonitorFixture f;
    // The duration arrives in milliseconds and is published in seconds, so 215000 becomes 215. The
    // empty artist is replaced by the player's name before publishing.
    f.spotify(QStringLiteral("Playing"), QStringLiteral("A"), QString(), 215000);
    EXPECT_EQ(f.track().title, QStringLiteral("A"));
    EXPECT_EQ(f.track().artist, QStringLiteral("Spotify"));
    EXPECT_DOUBLE_EQ(f.track().duration, 215);
    EXPECT_DOUBLE_EQ(f.track().position, 0);
    EXPECT_TRUE(f.track().isPlaying);
    EXPECT_EQ(f.track().sourceApp, QStringLiteral("Spotify"));
    EXPECT_EQ(f.track().accentColor, MediaMonitor::spotifyGreen());
    EXPECT_EQ(f.m().activeSourceBundleID.get(), kSpotifyID);
}

TEST(MediaMonitorNotifications, ArriveOnALaterTurnAndEveryAssignmentNotifies) {
    MediaMonitorFixture f;
    int published = 0;
    // Subscribing delivers no initial value, so the count stays 0 until the posted announcement is
    // handled on the scheduler.
    Connection c = f.m().track.subscribe([&](const MediaTrack&) { ++published; });
    QVariantMap info{{QStringLiteral("Player State"), QStringLiteral("Playing")}, {QStringLiteral("Name"), QStringLiteral("A")}};
    f.notifications.post(QLatin1String(MediaMonitor::kSpotifyNotification), info);
    EXPECT_EQ(published, 0);
    f.scheduler.runUntilIdle();
    EXPECT_EQ(published, 1);
    f.notifications.post(QLatin1String(MediaMonitor::kSpotifyNotification), info);
    f.scheduler.runUntilIdle();
    EXPECT_EQ(published, 2);  // the same track again still publishes
}

// Two announcements are the same track when title and artist match. What was learned since then,
// position and artwork, survives, but the accent goes back to the player's own colour.
TEST(MediaMonitorNotifications, ASecondAnnouncementOfTheSameTrackKeepsPositionAndArtworkAndResetsTheAccent) {
    MediaMonitorFixture f;
    f.spotify(QStringLiteral("Playing"), QStringLiteral("A"), QStringLiteral("B"), 200000);
    // The track is changed by copying it, editing the copy and assigning it whole, because the
    // accessor returns a const reference.
    MediaTrack t = f.track();
    t.position = 42;
    t.artwork = QImage(8, 8, QImage::Format_ARGB32);
    t.accentColor = Color::rgb(0.1, 0.2, 0.3);
    f.m().track = t;
    f.spotify(QStringLiteral("Paused"), QStringLiteral("A"), QStringLiteral("B"), 200000);
    EXPECT_DOUBLE_EQ(f.track().position, 42);
    EXPECT_TRUE(f.track().artwork.has_value());
    EXPECT_FALSE(f.track().isPlaying);
    EXPECT_EQ(f.track().accentColor, MediaMonitor::spotifyGreen());

    // An empty artist never equals the published one, so each repeat starts over.
    f.spotify(QStringLiteral("Playing"), QStringLiteral("A"), QString());
    // The published artist is the fallback "Spotify", while the repeat brings an empty one, so the
    // two compare as different tracks and position 9 falls back to 0.
    f.m().track = [&] { MediaTrack u = f.track(); u.position = 9; return u; }();
    f.spotify(QStringLiteral("Playing"), QStringLiteral("A"), QString());
    EXPECT_DOUBLE_EQ(f.track().position, 0);
}

TEST(MediaMonitorNotifications, AStopClearsOnlyTheTrackOfThatPlayer) {
    MediaMonitorFixture f;
    f.spotify(QStringLiteral("Playing"), QStringLiteral("A"), QStringLiteral("B"));
    // Title and artist are the same as in Spotify's track on purpose: the differing source is all
    // that can keep this stop from clearing it.
    f.music(QStringLiteral("Stopped"), QStringLiteral("A"), QStringLiteral("B"));
    EXPECT_EQ(f.track().title, QStringLiteral("A"));
    f.spotify(QStringLiteral("Playing"), QString(), QString());  // an empty title is a stop too
    EXPECT_EQ(f.track().title, MediaTrack::empty().title);
    EXPECT_TRUE(f.m().activeSourceBundleID.get().isEmpty());
}

TEST(MediaMonitorNotifications, TheOtherPlayerReplacesTheTrackWhateverItsState) {
    MediaMonitorFixture f;
    f.music(QStringLiteral("Playing"), QStringLiteral("M"), QStringLiteral("N"), 100);
    EXPECT_EQ(f.track().accentColor, MediaMonitor::musicPink());
    MediaTrack t = f.track();
    // A position other than 0 is needed here, or the later check could not tell a fresh start from
    // a position carried over from the other player.
    t.position = 30;
    f.m().track = t;
    f.spotify(QStringLiteral("Paused"), QStringLiteral("S"), QStringLiteral("T"));
    EXPECT_EQ(f.track().sourceApp, QStringLiteral("Spotify"));
    EXPECT_FALSE(f.track().isPlaying);
    EXPECT_DOUBLE_EQ(f.track().position, 0);
    EXPECT_EQ(f.m().activeSourceBundleID.get(), kSpotifyID);
}

// Values are taken only in their expected type. A plain QVariant conversion would turn the number
// 7 into the artist "7" and the string into 215000, whereas here both count as absent.
TEST(MediaMonitorNotifications, MistypedKeysReadAsEmptyAndAMissingDurationAsOneSecondTheTickerNeverMoves) {
    MediaMonitorFixture f;
    QVariantMap info{{QStringLiteral("Player State"), QStringLiteral("Playing")},
                     {QStringLiteral("Name"), QStringLiteral("A")},
                     {QStringLiteral("Artist"), 7},
                     {QStringLiteral("Duration"), QStringLiteral("215000")}};
    f.notifications.post(QLatin1String(MediaMonitor::kSpotifyNotification), info);
    f.scheduler.runUntilIdle();
    EXPECT_EQ(f.track().artist, QStringLiteral("Spotify"));
    EXPECT_DOUBLE_EQ(f.track().duration, 1);
    // Position 0 is below the length of 1, so a plain end check would let the ticker move once. A
    // one-second length marks an unknown duration and is left standing still.
    f.scheduler.advanceSeconds(3);
    EXPECT_DOUBLE_EQ(f.track().position, 0);
}

// The user's source filter decides which players are followed; the players'
// own announcements included.
TEST(MediaMonitorNotifications, APlayerTheFilterLeavesOutIsNotFollowed) {
    MediaMonitorFixture f;
    // The filter is changed after construction and still applies to the next announcement, so the
    // monitor has to consult the setting as announcements arrive.
    f.settings.setMusicSource(MusicSourceFilter::appleMusic);
    f.spotify(QStringLiteral("Playing"), QStringLiteral("A"), QStringLiteral("B"));
    EXPECT_EQ(f.track().title, MediaTrack::empty().title);
    f.music(QStringLiteral("Playing"), QStringLiteral("M"), QStringLiteral("N"));
    EXPECT_EQ(f.track().title, QStringLiteral("M"));
    // The browser setting leaves out both players. M2 is dropped, yet M stays on show, since an
    // ignored announcement does not clear what an earlier one published.
    f.settings.setMusicSource(MusicSourceFilter::browser);
    f.music(QStringLiteral("Playing"), QStringLiteral("M2"), QStringLiteral("N"));
    EXPECT_EQ(f.track().title, QStringLiteral("M"));
}

// The end is tested before the step, not after it: 199.5 is below 200, so a whole second is added
// to give 200.5, and from there the track no longer moves.
TEST(MediaMonitorTicker, AdvancesAPlayingTrackBySecondsPastTheEndOnceAndNeverAPausedOne) {
    MediaMonitorFixture f;
    // VLC is not among the running apps, so a poll would take this track down. The construction's
    // poll is still queued, which leaves the ticker alone to act on it.
    f.publish(QStringLiteral("VLC"), QStringLiteral("org.videolan.vlc"), true, 200);
    MediaTrack t = f.track();
    t.position = 199.5;
    f.m().track = t;
    f.scheduler.advanceSeconds(1);
    EXPECT_DOUBLE_EQ(f.track().position, 200.5);
    f.scheduler.advanceSeconds(2);
    EXPECT_DOUBLE_EQ(f.track().position, 200.5);

    // The local copy still says 199.5, so it is moved well inside the track. That way the pause,
    // not the end of the track, is what stops the ticker.
    t.position = 10;
    t.isPlaying = false;
    f.m().track = t;
    f.scheduler.advanceSeconds(2);
    EXPECT_DOUBLE_EQ(f.track().position, 10);
}

TEST(MediaMonitorQuit, ClearsTheTrackOfTheQuittingPlayerByIdentifierOrByNameButNeverADemo) {
    struct Case {
        const char* quitID;
        const char* quitName;
        const char* activeID;
        bool demo;
        bool cleared;
    };
    // The third row matches neither by identifier nor by name and so keeps the track. The fourth
    // matches by both, which shows that the demo flag outranks a match.
    const Case cases[] = {
        {"com.spotify.client", "", "com.spotify.client", false, true},
        {"", "spotify", "", false, true},  // by name, ignoring case, with no source id
        {"org.videolan.vlc", "vlc", "com.spotify.client", false, false},
        {"com.spotify.client", "Spotify", "com.spotify.client", true, false},
    };
    for (const Case& c : cases) {
        MediaMonitorFixture f;
        f.publish(QStringLiteral("Spotify"), QLatin1String(c.activeID), true, 200, c.demo);
        f.m().track = [&] { MediaTrack t = f.track(); t.isDemo = c.demo; return t; }();
        f.apps.quit(QLatin1String(c.quitID), QLatin1String(c.quitName));
        f.scheduler.runUntilIdle();
        EXPECT_EQ(f.track().title == MediaTrack::empty().title, c.cleared) << c.quitID << c.quitName;
    }
}

TEST(MediaMonitorApply, KeepsArtworkAndAccentOfAnUnchangedTrackAndPublishesAChangedOneAsGiven) {
    MediaMonitorFixture f;
    f.publish(QStringLiteral("Spotify"), kSpotifyID);
    MediaTrack shown = f.track();
    shown.artwork = QImage(4, 4, QImage::Format_ARGB32);
    shown.accentColor = Color::rgb(0.5, 0.5, 0.1);
    f.m().track = shown;

    // This has the shape of a player's script answer, which brings a position but no artwork and
    // just the player's default accent. Publishing it as it is would wipe the cover on each poll.
    MediaTrack queried = shown;
    queried.artwork.reset();
    queried.accentColor = MediaMonitor::spotifyGreen();
    queried.position = 77;
    f.m().applyQueriedTrack(queried);
    EXPECT_DOUBLE_EQ(f.track().position, 77);
    EXPECT_TRUE(f.track().artwork.has_value());
    EXPECT_EQ(f.track().accentColor, Color::rgb(0.5, 0.5, 0.1));

    // A different artist under the same title is enough to make it another track, so the old
    // artwork and accent must not be carried over.
    queried.artist = QStringLiteral("Someone else");
    f.m().applyQueriedTrack(queried);
    EXPECT_FALSE(f.track().artwork.has_value());
    EXPECT_EQ(f.track().accentColor, MediaMonitor::spotifyGreen());
}

TEST(MediaMonitorClear, ForgetsTheTrackAndThePauseAndGraceState) {
    MediaMonitorFixture f;
    f.publish(QStringLiteral("Spotify"), kSpotifyID);
    f.m().togglePlayPause();
    // The pause has to be in force first, or the check after clearing would pass without proving
    // anything.
    ASSERT_TRUE(f.m().userPausedActive());
    f.m().clearTrackState();
    EXPECT_EQ(f.track().title, MediaTrack::empty().title);
    EXPECT_FALSE(f.m().userPausedActive());
    // The distant past stands for no deadline at all, so neither a cooldown nor a grace period
    // reaches into the next track.
    EXPECT_EQ(f.m().pauseCooldownUntil(), MediaMonitor::kDistantPast);
    EXPECT_EQ(f.m().trackSwitchGraceUntil(), MediaMonitor::kDistantPast);
    EXPECT_EQ(f.m().activeAudioStreak(), 0);
}

TEST(MediaMonitorPoll, AskSpotifyWhileItRunsPublishesAPlayingAnswerAndClearsATrackWhoseSourceHasGone) {
    MediaMonitorFixture f;
    // Without this the first poll would still be waiting, and the tick below would do nothing.
    f.settle();  // the construction's own poll
    f.apps.launch(kSpotifyID, QStringLiteral("spotify"));
    // The fields are state, title, artist, album, length and position, with both times already in
    // seconds.
    f.scripts.replies[MediaMonitor::spotifyQueryScript()] = QStringLiteral("playing||Song||Artist||Album||215.5||12.25");
    f.scheduler.advanceSeconds(1);
    f.settle();
    EXPECT_EQ(f.track().title, QStringLiteral("Song"));
    EXPECT_DOUBLE_EQ(f.track().position, 12.25);
    EXPECT_EQ(f.m().activeSourceBundleID.get(), kSpotifyID);

    // A tick while a poll waits for its answer does nothing.
    const int reads = f.apps.readCount;
    // The first tick reads the apps and queues a poll that is not run, and the second finds it
    // waiting. Two ticks therefore add one read.
    f.scheduler.advanceSeconds(1);
    f.scheduler.advanceSeconds(1);
    EXPECT_EQ(f.apps.readCount, reads + 1);
    f.settle();

    f.apps.vanish(kSpotifyID);  // gone without a word: the next poll notices
    // No settling is needed: the tick itself sees that the source is gone and clears the track,
    // without waiting for background work.
    f.scheduler.advanceSeconds(1);
    EXPECT_EQ(f.track().title, MediaTrack::empty().title);
}

}  // namespace
}  // namespace nuvora::testing
