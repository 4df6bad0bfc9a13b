/*
 * Checks what the playback controls do to the published track and which command goes out for them.
 * A test publishes a track for some player, calls a control, looks at the state that changed at
 * once, then runs the queued work and reads the recorded scripts, remote commands or keys. Spotify
 * and Music are driven by scripts, other players by remote commands, and a media key steps in when
 * the remote is unavailable. Time is moved by hand, which lets the limits be tested at their exact
 * edges.
 */
#include <gtest/gtest.h>

#include "media/MediaMonitorFixture.h"

namespace nuvora::testing {
namespace {

const QString kSpotifyID = QStringLiteral("com.spotify.client");
const QString kMusicID = QStringLiteral("com.apple.Music");
const QString kVLC = QStringLiteral("org.videolan.vlc");

// A monitor whose construction poll has ended, so later polls can be counted.
struct Control : MediaMonitorFixture {
    Control() { settle(); }
    // A poll is recognised by its read of the app list, so tests compare this count with an
    // earlier one instead of expecting a fixed total.
    int polls() const { return apps.readCount; }
};

TEST(MediaControl, PlayPauseIgnoresAPressWithinThreeHundredFiftyMillisecondsAndActsAtExactlyThat) {
    Control f;
    f.apps.launch(kVLC);
    f.publish(QStringLiteral("VLC"), kVLC, true);
    f.clock.advance(seconds(10));
    f.m().togglePlayPause();
    EXPECT_FALSE(f.track().isPlaying);
    f.clock.advance(seconds(0.2));
    f.m().togglePlayPause();
    EXPECT_FALSE(f.track().isPlaying);
    // 0.2 + 0.15 = 0.35 s since the first press, but only 0.15 s since the ignored one. The press
    // acts, so an ignored press does not restart the wait and the limit itself is already long
    // enough.
    f.clock.advance(seconds(0.15));  // 0.35 s after the first
    f.m().togglePlayPause();
    EXPECT_TRUE(f.track().isPlaying);
    f.settle();
    // Three presses, two commands: the ignored one sends nothing. The size is asserted because the
    // entries are indexed next.
    ASSERT_EQ(f.remote.calls().size(), 2u);
    EXPECT_EQ(f.remote.calls()[0].value, 1);  // pause
    EXPECT_EQ(f.remote.calls()[1].value, 0);  // play
    EXPECT_EQ(f.remote.calls()[0].source, kVLC);
}

TEST(MediaControl, PausingSpotifyPublishesAtOnceSetsTheUserPauseAndSendsThePauseScript) {
    Control f;
    f.apps.launch(kSpotifyID);
    f.publish(QStringLiteral("Spotify"), kSpotifyID, true);
    f.clock.advance(seconds(5));
    f.m().nextTrack();  // opens a grace the pause ends
    f.settle();
    // Forgets the script of the skip above, so the subscriber below can demand that nothing has
    // been sent yet.
    f.scripts.clear();
    int published = 0;
    Connection c = f.m().track.subscribe([&](const MediaTrack& t) {
        ++published;
        EXPECT_FALSE(t.isPlaying);
        EXPECT_TRUE(f.scripts.scripts().isEmpty());  // published before anything is sent
    });
    f.m().togglePlayPause();
    // Ends the subscription before the later press to play, which would otherwise break the
    // subscriber's demand that the track is paused.
    c.reset();
    EXPECT_EQ(published, 1);
    EXPECT_FALSE(f.track().isPlaying);
    EXPECT_TRUE(f.m().userPausedActive());
    // The cooldown is measured from the press: two seconds after the present clock, which has not
    // moved since.
    EXPECT_EQ(f.m().pauseCooldownUntil(), f.clock.monotonic() + seconds(2));
    EXPECT_EQ(f.m().trackSwitchGraceUntil(), MediaMonitor::kDistantPast);
    EXPECT_EQ(f.m().activeAudioStreak(), 0);
    // Must be read before settle(), which runs the queue empty.
    EXPECT_EQ(f.executor.nextPriority(), TaskPriority::userInitiated);
    f.settle();
    EXPECT_TRUE(f.scripts.scripts().contains(QStringLiteral("tell application \"Spotify\" to pause")));
    EXPECT_TRUE(f.remote.calls().empty());

    // One second is past the 0.35 s press limit but inside the 2 s cooldown, so this shows that
    // the cooldown does not hold back the user's own press to play.
    f.clock.advance(seconds(1));
    f.m().togglePlayPause();
    EXPECT_FALSE(f.m().userPausedActive());
    EXPECT_EQ(f.m().pauseCooldownUntil(), MediaMonitor::kDistantPast);
    f.settle();
    EXPECT_TRUE(f.scripts.scripts().contains(QStringLiteral("tell application \"Spotify\" to play")));
}

TEST(MediaControl, APlayerWithoutScriptsOrNoSourceAtAllGetsTheMediaRemoteCommandElseTheKey) {
    Control f;
    f.publish(QStringLiteral("YouTube"), QStringLiteral("com.google.Chrome"), false);
    f.m().togglePlayPause();
    f.settle();
    ASSERT_EQ(f.remote.calls().size(), 1u);
    EXPECT_EQ(f.remote.calls()[0].value, 0);
    EXPECT_TRUE(f.keys.posted.empty());

    // An empty source removes the player as a target, and the remote is then switched off too,
    // leaving the key as the last way to act.
    f.m().activeSourceBundleID = QString();
    f.remote.available = false;
    f.clock.advance(seconds(1));
    f.m().togglePlayPause();  // still flips, and the play/pause key stands in
    EXPECT_FALSE(f.track().isPlaying);
    f.settle();
    EXPECT_EQ(f.keys.posted, (std::vector<int>{16}));

    f.m().nextTrack();
    f.settle();
    // The list keeps growing: 16 is the earlier play/pause key and 17 the key for the next track.
    EXPECT_EQ(f.keys.posted, (std::vector<int>{16, 17}));
}

TEST(MediaControl, NextOnAnUnscriptedPlayerSendsFourAndPollsAtEighteenAndFiftyThreeHundredths) {
    Control f;
    f.publish(QStringLiteral("VLC"), kVLC, false);
    const int before = f.polls();
    f.m().nextTrack();
    // The track was published as paused; skipping marks it as playing at once, before any command
    // has run.
    EXPECT_TRUE(f.track().isPlaying);
    EXPECT_EQ(f.m().trackSwitchGraceUntil(), f.clock.monotonic() + seconds(3.5));
    // Runs the queued command without moving the scheduler, so the two delayed polls are still
    // waiting when their times are tested.
    f.executor.runAll();
    EXPECT_EQ(f.remote.calls().back().value, 4);
    // Steps to just before and then onto each poll: 0.17 none, 0.18 the first, 0.18 + 0.34 = 0.52
    // still one, 0.53 the second.
    f.scheduler.advanceSeconds(0.17);
    EXPECT_EQ(f.polls(), before);
    f.scheduler.advanceSeconds(0.01);
    EXPECT_EQ(f.polls(), before + 1);
    f.settle();
    f.scheduler.advanceSeconds(0.34);
    EXPECT_EQ(f.polls(), before + 1);
    f.scheduler.advanceSeconds(0.01);
    EXPECT_EQ(f.polls(), before + 2);

    f.m().previousTrack();
    f.executor.runAll();
    EXPECT_EQ(f.remote.calls().back().value, 5);
}

TEST(MediaControl, NextOnMusicSendsTheScriptAndNoExtraPolls) {
    Control f;
    f.publish(QStringLiteral("Music"), kMusicID, true);
    const int before = f.polls();
    f.m().nextTrack();
    f.executor.runAll();
    // 0.6 s lies beyond both 0.18 and 0.53, so either extra poll would have shown up by now.
    f.scheduler.advanceSeconds(0.6);
    EXPECT_EQ(f.polls(), before);
    EXPECT_TRUE(f.scripts.scripts().contains(QStringLiteral("tell application \"Music\" to next track")));
    f.m().previousTrack();
    f.executor.runAll();
    EXPECT_TRUE(f.scripts.scripts().contains(QStringLiteral("tell application \"Music\" to previous track")));
}

TEST(MediaControl, SeekClampsToTheTrackAndWritesTheShortestNumberWithAPoint) {
    Control f;
    f.publish(QStringLiteral("Music"), kMusicID, true, 181);
    f.m().seek(0.5);
    // Half of the 181 s track is 90.5, and the script must carry the same number.
    EXPECT_DOUBLE_EQ(f.track().position, 90.5);
    f.settle();
    EXPECT_TRUE(f.scripts.scripts().contains(QStringLiteral("tell application \"Music\" to set player position to 90.5")));

    f.publish(QStringLiteral("VLC"), kVLC, true, 200);
    // Fractions outside 0 to 1 stop at the ends: 1.5 gives 200, not 300, and -0.2 gives 0, not
    // -40. The remote receives the clamped seconds, not the fraction.
    for (auto [fraction, expected] : {std::pair{1.5, 200.0}, {-0.2, 0.0}}) {
        f.m().seek(fraction);
        EXPECT_DOUBLE_EQ(f.track().position, expected);
        f.settle();
        EXPECT_EQ(f.remote.calls().back().what, QStringLiteral("elapsed"));
        EXPECT_DOUBLE_EQ(f.remote.calls().back().value, expected);
    }
    // NaN fails every ordered comparison, so clamping alone could let it through; it must not
    // become the position.
    f.m().seek(std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(f.track().position, 0);
}

TEST(MediaControl, SeekNumbers) {
    // Whole numbers keep a ".0", fractions use the fewest digits that name them, and tiny values
    // are written out, 0.00001 rather than 1e-05. The text starts with " to" because it is joined
    // to the part that names the application.
    const std::pair<double, const char*> cases[] = {
        {90, " to set player position to 90.0"},        {83.25, " to set player position to 83.25"},
        {0, " to set player position to 0.0"},          {0.1, " to set player position to 0.1"},
        {0.00001, " to set player position to 0.00001"}, {1234.5678, " to set player position to 1234.5678"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(MediaMonitor::seekEnding(value), QLatin1String(text)) << value;
}

TEST(MediaControl, ADemoTrackUpdatesButSendsNothing) {
    Control f;
    f.publish(QStringLiteral("Spotify"), kSpotifyID, true, 200, true);
    f.m().togglePlayPause();
    f.m().nextTrack();
    f.m().seek(0.5);
    f.m().toggleDemoPlayback();
    // Runs whatever was queued, so the empty lists below mean that nothing was sent, not that it
    // was still waiting.
    f.settle();
    EXPECT_TRUE(f.track().isPlaying);
    // The seek still works on the track itself: 0.5 x 200 = 100.
    EXPECT_DOUBLE_EQ(f.track().position, 100);
    EXPECT_TRUE(f.scripts.scripts().isEmpty());
    EXPECT_TRUE(f.remote.calls().empty());
}

TEST(MediaControl, OpenSourceAppNeedsThePlayerRunningAndRaisesItElseAsksTheDesktop) {
    Control f;
    f.publish(QStringLiteral("VLC"), kVLC, true);
    // The track names VLC, but the app is not running, so neither the remote nor the desktop is
    // asked.
    f.m().openSourceApp();
    f.settle();
    EXPECT_TRUE(f.remote.calls().empty());
    EXPECT_TRUE(f.workspace.openedApplications.isEmpty());

    f.apps.launch(kVLC, QStringLiteral("vlc"));
    f.m().openSourceApp();
    f.settle();
    ASSERT_EQ(f.remote.calls().size(), 1u);
    EXPECT_EQ(f.remote.calls()[0].what, QStringLiteral("raise"));
    EXPECT_TRUE(f.workspace.openedApplications.isEmpty());

    // The player is still running but cannot be raised, and only now is the desktop asked to open
    // it.
    f.remote.available = false;
    f.m().openSourceApp();
    f.settle();
    EXPECT_EQ(f.workspace.openedApplications, QStringList{kVLC});
}

}  // namespace
}  // namespace nuvora::testing
