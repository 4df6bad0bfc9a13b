/*
 * Checks how the monitor judges whether sound is playing, first as a pure decision over a table of
 * inputs and then through whole polls. The decision takes the meter, output, grace and pause state
 * with two running counts, and returns the verdict with the new counts. The poll tests set the
 * fake device, meter, apps and script replies, then tick once a second and look at the published
 * track. A tick has to settle before its result can be read.
 */
#include <gtest/gtest.h>

#include "media/MediaMonitorFixture.h"

namespace nuvora::testing {
namespace {

using Inputs = MediaMonitor::AudioActivityInputs;
using Activity = MediaMonitor::AudioActivity;

TEST(MediaPollDecision, Table) {
    struct Case {
        const char* what;
        Inputs in;
        Activity out;
    };
    // Fields not listed here, such as the user pause, its cooldown and the playing track, keep
    // their defaults and are set on copies below.
    auto in = [](bool warm, bool grace, bool running, bool audible, bool silent, int silentCount, int streak) {
        Inputs i;
        i.captureWarm = warm;
        i.grace = grace;
        i.deviceRunning = running;
        i.audible = audible;
        i.silent = silent;
        i.silentPollCount = silentCount;
        i.activeAudioStreak = streak;
        return i;
    };
    Inputs pausedLoud = in(true, false, true, true, false, 0, 3);
    pausedLoud.userPaused = true;
    Inputs pausedLoudLater = pausedLoud;
    pausedLoudLater.pastCooldown = true;
    // The cooldown is over but nothing is heard, so the pause holds. Time alone does not release
    // it.
    Inputs pausedQuietLater = in(true, false, true, false, false, 0, 3);
    pausedQuietLater.userPaused = true;
    pausedQuietLater.pastCooldown = true;
    Inputs meterless = in(false, false, true, false, false, 0, 0);
    Inputs meterlessPlaying = meterless;
    meterlessPlaying.trackPlaying = true;
    // Sound and an expired cooldown would release the pause with a warm meter. Without one the
    // pause is kept, and just the streak moves on from 5 to 6.
    Inputs meterlessPaused = in(false, false, true, false, false, 0, 5);
    meterlessPaused.userPaused = true;
    meterlessPaused.audible = true;
    meterlessPaused.pastCooldown = true;
    // The results are the verdict, the silent count, the audio streak and whether the user pause
    // was released. One silent poll is tolerated (0 to 1, still active) and the second is not,
    // while a stopped output ends activity at once. Without a meter a running output must be seen
    // twice, streak 0 to 1 and then 2, unless a track is already playing. Grace overrides silence
    // and lifts the streak to 2.
    const Case cases[] = {
        {"grace over a silent meter", in(true, true, true, false, true, 4, 0), {true, 0, 2, false}},
        {"grace over a stopped output", in(false, true, false, false, true, 0, 0), {true, 0, 2, false}},
        {"first silent poll", in(true, false, true, false, true, 0, 3), {true, 1, 0, false}},
        {"second silent poll", in(true, false, true, false, true, 1, 0), {false, 2, 0, false}},
        {"sound", in(true, false, true, true, false, 2, 1), {true, 0, 2, false}},
        {"stopped output", in(true, false, false, true, false, 1, 4), {false, 0, 0, false}},
        {"no meter, first poll", meterless, {false, 0, 1, false}},
        {"no meter, second poll", in(false, false, true, false, false, 0, 1), {true, 0, 2, false}},
        {"no meter, playing track", meterlessPlaying, {true, 0, 1, false}},
        {"no meter, user pause held", meterlessPaused, {false, 0, 6, false}},
        {"user pause in the cooldown", pausedLoud, {false, 0, 4, false}},
        {"user pause released by sound", pausedLoudLater, {true, 0, 4, true}},
        {"user pause, no sound", pausedQuietLater, {false, 0, 4, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(MediaMonitor::decideAudioActivity(c.in), c.out) << c.what;
}

struct Poll : MediaMonitorFixture {
    // The construction's poll is finished first, so that the first tick of a test starts one of
    // its own.
    Poll() { settle(); }
    void tick() {
        scheduler.advanceSeconds(1);
        settle();
    }
    void loud() {
        // The reading's time is fixed when this is called, two virtual seconds back, and the same
        // reading is returned until a test replaces it.
        meter = {true, clock.monotonic() - seconds(2), 0.01f};
        device.running = true;
    }
};

TEST(MediaPoll, ATrackOfAPlayerThatCannotTellIsPausedWhenTheSoundStopsAndSpotifysIsLeft) {
    Poll f;
    f.apps.launch(QStringLiteral("org.videolan.vlc"));
    f.publish(QStringLiteral("VLC"), QStringLiteral("org.videolan.vlc"), true);
    f.loud();
    f.tick();
    EXPECT_TRUE(f.track().isPlaying);
    // The meter still holds its loud reading, but a stopped output outweighs it.
    f.device.running = false;
    f.settings.setMusicSource(MusicSourceFilter::browser);  // VLC not consulted either
    f.tick();
    EXPECT_TRUE(f.track().isPlaying);  // the new title's grace holds it
    // A grace of 2.5 seconds begun in the first tick covers the polls 1 and 2 seconds later, but
    // not the one at 3 seconds, so two more ticks are needed.
    f.tick();
    f.tick();
    EXPECT_FALSE(f.track().isPlaying);

    // Output and filter stay as they were. Spotify reports its own state, so silence is no proof
    // of a pause and its track is left playing.
    f.apps.launch(QStringLiteral("com.spotify.client"));
    f.publish(QStringLiteral("Spotify"), QStringLiteral("com.spotify.client"), true);
    f.tick();
    EXPECT_TRUE(f.track().isPlaying);
}

TEST(MediaPoll, APausedSpotifyWithMusicPlayingPublishesMusicAndTheFilterIsolatesSources) {
    Poll f;
    f.apps.launch(QStringLiteral("com.spotify.client"));
    f.apps.launch(QStringLiteral("com.apple.Music"));
    f.scripts.replies[MediaMonitor::spotifyQueryScript()] = QStringLiteral("paused||S||A||Al||100||1");
    f.scripts.replies[MediaMonitor::musicQueryScript()] = QStringLiteral("playing||M||B||Al||100||1");
    f.tick();
    EXPECT_EQ(f.track().title, QStringLiteral("M"));
    EXPECT_EQ(f.m().activeSourceBundleID.get(), QStringLiteral("com.apple.Music"));

    f.settings.setMusicSource(MusicSourceFilter::spotify);
    // This empties the record of scripts run, so the counts below cover just the tick after the
    // filter change.
    f.scripts.clear();
    f.tick();
    EXPECT_EQ(f.scripts.scripts().count(MediaMonitor::musicQueryScript()), 0);
    EXPECT_EQ(f.scripts.scripts().count(MediaMonitor::spotifyQueryScript()), 1);
}

TEST(MediaPoll, TheOtherPlayerIsReadFromItsMediaServiceWhileSoundPlaysAndMarkedPausedWithout) {
    Poll f;
    const QString vlc = QStringLiteral("org.videolan.vlc");
    f.apps.launch(QStringLiteral("com.tidal.desktop"));  // filtered out below
    f.apps.launch(vlc, QStringLiteral("vlc"), 42);
    f.remote.tracks[vlc] = RemoteTrack{QStringLiteral("Tone"), QStringLiteral("Band"), 3.0, QString()};
    f.remote.tracks[QStringLiteral("com.tidal.desktop")] = RemoteTrack{QStringLiteral("Tidal"), QString(), {}, QString()};
    f.apps.icons[vlc] = QImage(16, 16, QImage::Format_ARGB32);
    // This player has a readable track too, but is gone before the tick, which leaves VLC as the
    // one to be picked.
    f.apps.vanish(QStringLiteral("com.tidal.desktop"));
    f.loud();
    f.tick();
    EXPECT_EQ(f.track().title, QStringLiteral("Tone"));
    EXPECT_EQ(f.track().artist, QStringLiteral("Band"));
    EXPECT_DOUBLE_EQ(f.track().duration, 3);
    EXPECT_EQ(f.track().sourceApp, QStringLiteral("VLC"));
    EXPECT_TRUE(f.track().artwork.has_value());  // the player's icon
    EXPECT_EQ(f.track().accentColor, Color::rgb(1, 0.55, 0.05));
    EXPECT_EQ(f.m().activeSourceBundleID.get(), vlc);
    // Settling does not advance the clock, so the current time is still that of the poll that
    // started the grace.
    EXPECT_EQ(f.m().trackSwitchGraceUntil(), f.clock.monotonic() + seconds(2.5));

    // Unchanged and playing: nothing is published again.
    int published = 0;
    Connection c = f.m().track.subscribe([&](const MediaTrack&) { ++published; });
    // Advancing and settling are kept apart: the position ticker publishes during the first, so a
    // rise during the second could come only from the poll's answer.
    f.scheduler.advanceSeconds(1);
    const int ticks = published;  // the position ticker
    f.settle();
    EXPECT_EQ(published, ticks);

    f.device.running = false;
    f.meter = {};
    // Clearing also drops the grace. It would otherwise last 2.5 seconds from finding the track,
    // and the next tick, 2 seconds after it, would still count as playing.
    f.m().clearTrackState();
    f.publish(QStringLiteral("VLC"), vlc, true);
    f.tick();
    EXPECT_FALSE(f.track().isPlaying);
    EXPECT_EQ(f.track().title, QStringLiteral("Song"));  // not read while silent
}

TEST(MediaPoll, AnUnreadableOtherPlayerShowsItsNameAndNowPlayingForThreeAndAHalfMinutes) {
    Poll f;
    const QString plex = QStringLiteral("tv.plex.plexamp");
    // No media service entry is set for this player, so the poll falls back to a display name, a
    // placeholder artist and a length of 3.5 × 60 = 210 seconds.
    f.apps.launch(plex, QStringLiteral("plexamp"), 7);
    f.loud();
    f.tick();
    EXPECT_EQ(f.track().title, QStringLiteral("Plexamp"));
    EXPECT_EQ(f.track().artist, QStringLiteral("Now Playing"));
    EXPECT_DOUBLE_EQ(f.track().duration, 210);
}

}  // namespace
}  // namespace nuvora::testing
