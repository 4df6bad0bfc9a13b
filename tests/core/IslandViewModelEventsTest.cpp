#include <gtest/gtest.h>

#include <QFile>

#include <optional>

#include "support/IslandViewModelFixture.h"

namespace nuvora::testing {
namespace {

using S = IslandPresentationState;
using A = ActiveLiveActivity;

// The view model after its first deliveries have settled.
struct IslandViewModelEventsTest : IslandViewModelFixture, ::testing::Test {
    IslandViewModelEventsTest() { scheduler.runUntilIdle(); }

    std::optional<HUDAlert> shownAlert() const {
        if (const HUDAlert* a = presentation().alert()) return *a;
        return std::nullopt;
    }

    // The alert is on screen now and goes exactly after duration seconds.
    void expectShownFor(const HUDAlert& alert, double duration) {
        ASSERT_EQ(shownAlert(), alert);
        advance(duration - 0.01);
        EXPECT_EQ(shownAlert(), alert) << "gone before " << duration << " s";
        advance(0.02);
        EXPECT_FALSE(presentation().isHud()) << "still there after " << duration << " s";
    }

    MediaTrack track(const QString& title, bool playing = true) const {
        MediaTrack t = MediaTrack::empty();
        t.title = title;
        t.artist = QStringLiteral("Artist");
        t.sourceApp = QStringLiteral("Spotify");
        t.isPlaying = playing;
        t.accentColor = systemColor(SystemColor::green);
        return t;
    }
};

TEST(IslandViewModelEventsStartTest, SubscriptionsDeliverTheirValuesOneTurnAfterConstruction) {
    IslandViewModelFixture f;
    f.timer.start(300, QStringLiteral("Timer"));
    f.build();
    EXPECT_EQ(f.presentation(), S::idle()) << "nothing is delivered during construction";
    f.scheduler.runUntilIdle();
    EXPECT_EQ(f.presentation(), S::compact()) << "the running timer arrived on the next turn";

    // The empty track also arrived: the meter stops 25 s later.
    f.spectrum.startIfPermitted();
    f.capture.answerStart(true);
    ASSERT_TRUE(f.spectrum.isCapturing.get());
    f.advance(24.9);
    EXPECT_TRUE(f.spectrum.isCapturing.get());
    f.advance(0.2);
    EXPECT_FALSE(f.spectrum.isCapturing.get());
}

TEST_F(IslandViewModelEventsTest, PublishedChangesArriveOnTheNextTurn) {
    runTimer();
    EXPECT_EQ(presentation(), S::idle());
    scheduler.runUntilIdle();
    EXPECT_EQ(presentation(), S::compact());

    vm->isLiveActivityHiddenBySwipe = true;
    download.activeDownload = LiveDownloadActivity{};
    scheduler.runUntilIdle();
    EXPECT_FALSE(vm->isLiveActivityHiddenBySwipe.get()) << "a new download shows the activities again";
}

TEST_F(IslandViewModelEventsTest, VolumeAndMute) {
    struct Case {
        const char* name;
        bool lastMuted;
        bool muted;
        bool showSilent;
        bool showVolume;
        std::optional<HUDAlert> expected;
        double duration;
    } cases[] = {
        {"level change", false, false, true, true, HUDAlert::volume(0.4f, false), 1.6},
        {"muting", false, true, true, true, HUDAlert::silent(true), 1.65},
        {"unmuting", true, false, true, true, HUDAlert::silent(false), 1.65},
        {"muting without the silent readout", false, true, false, true, HUDAlert::volume(0.4f, true), 1.6},
        {"volume readout off", false, false, true, false, std::nullopt, 0},
        {"muting with both off", false, true, false, false, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vm->collapse();
        // Settle the remembered mute state through the callback itself.
        settings.setShowSilentHUD(false);
        settings.setShowVolumeHUD(false);
        audio.onVolumeChanged(0.4f, c.lastMuted);
        settings.setShowSilentHUD(c.showSilent);
        settings.setShowVolumeHUD(c.showVolume);

        audio.onVolumeChanged(0.4f, c.muted);
        if (c.expected) {
            expectShownFor(*c.expected, c.duration);
        } else {
            EXPECT_FALSE(presentation().isHud());
        }
    }
}

TEST_F(IslandViewModelEventsTest, ASecondVolumeChangeReplacesTheFirstAndRestartsItsTime) {
    settings.setHudDuration(1.6);
    audio.onVolumeChanged(0.4f, false);
    advance(1.0);
    audio.onVolumeChanged(0.6f, false);
    expectShownFor(HUDAlert::volume(0.6f, false), 1.6);
}

TEST_F(IslandViewModelEventsTest, ReadoutsOfTheMonitors) {
    const auto orange = systemColor(SystemColor::orange);
    const auto blue = systemColor(SystemColor::blue);
    struct Case {
        const char* name;
        std::function<void()> fire;
        HUDAlert expected;
        double duration;
        bool haptic;
    } cases[] = {
        {"brightness", [&] { brightness.onBrightnessChanged(0.35f); }, HUDAlert::brightness(0.35f), 1.6, false},
        {"charging", [&] { battery.onChargingChanged(42, true); }, HUDAlert::charging(42, true), 2.6, false},
        {"low battery", [&] { battery.onLowBatteryAlert(10); }, HUDAlert::lowBattery(10), 3.2, false},
        {"wifi", [&] { connectivity.onWiFiChanged(false, QStringLiteral("Home")); },
         HUDAlert::wifi(false, QStringLiteral("Home")), 2.2, true},
        {"bluetooth", [&] { connectivity.onBluetoothChanged(true); }, HUDAlert::bluetooth(true), 2.2, true},
        {"focus", [&] { connectivity.onFocusChanged(QStringLiteral("Work"), true); },
         HUDAlert::focus(QStringLiteral("Work"), true), 2.4, true},
        {"screen sharing", [&] { connectivity.onScreenSharingChanged(true, QStringLiteral("Screen Sharing")); },
         HUDAlert::screenSharing(true, QStringLiteral("Screen Sharing")), 2.6, true},
        {"airdrop", [&] { connectivity.onAirDropDetected(QStringLiteral("Photo")); },
         HUDAlert::airDrop(QStringLiteral("Photo"), 0.65), 2.4, true},
        {"recording saved", [&] { privacy.onScreenRecordingChanged(false); },
         HUDAlert::screenSharing(false, QStringLiteral("Recording Saved")), 2.0, false},
        {"output left", [&] { audio.onOutputDeviceDisconnected(QStringLiteral("Headset")); },
         HUDAlert::notification(QStringLiteral("Headset"), QStringLiteral("Disconnected"), QStringLiteral("headphones"),
                                orange),
         2.2, false},
        {"copied text",
         [&] { clipboard.onNewCopy(ClipboardEntry(QStringLiteral("hello"), std::nullopt, QDateTime())); },
         HUDAlert::notification(QStringLiteral("Copied"), QStringLiteral("hello"), QStringLiteral("doc.on.clipboard.fill"),
                                blue),
         1.5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vm->collapse();
        const int before = hapticCount();
        c.fire();
        EXPECT_EQ(hapticCount() - before, c.haptic ? 1 : 0);
        expectShownFor(c.expected, c.duration);
    }
}

TEST_F(IslandViewModelEventsTest, SettingsThatSilenceTheMonitors) {
    struct Case {
        const char* name;
        std::function<void()> switchOff;
        std::function<void()> fire;
    } cases[] = {
        {"brightness", [&] { settings.setShowBrightnessHUD(false); }, [&] { brightness.onBrightnessChanged(0.5f); }},
        {"charging", [&] { settings.setShowBatteryAlerts(false); }, [&] { battery.onChargingChanged(50, false); }},
        {"low battery", [&] { settings.setShowLowBatteryAlerts(false); }, [&] { battery.onLowBatteryAlert(20); }},
        {"calendar", [&] { settings.setEnableCalendar(false); }, [&] { calendar.onUpcomingEventAlert(UpcomingEvent{}); }},
        {"clipboard", [&] { settings.setShowClipboardHUD(false); },
         [&] { clipboard.onNewCopy(ClipboardEntry(QStringLiteral("x"), std::nullopt, QDateTime())); }},
        {"output device", [&] { settings.setShowAirPodsAlerts(false); },
         [&] { audio.onOutputDeviceChanged(QStringLiteral("Headset")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.switchOff();
        c.fire();
        executor.runAll();
        scheduler.runUntilIdle();
        EXPECT_FALSE(presentation().isHud());
    }
}

TEST_F(IslandViewModelEventsTest, ScreenRecordingDotOffIgnoresRecordingsEntirely) {
    settings.setShowScreenRecordingDot(false);
    vm->isLiveActivityHiddenBySwipe = true;
    privacy.onScreenRecordingChanged(false);
    EXPECT_FALSE(presentation().isHud());
    EXPECT_TRUE(vm->isLiveActivityHiddenBySwipe.get());
}

TEST_F(IslandViewModelEventsTest, WhileExpandedOnlyTheFeedbackRemains) {
    vm->expand(A::glance);
    const int before = hapticCount();
    connectivity.onWiFiChanged(true, std::nullopt);
    clipboard.onNewCopy(ClipboardEntry(QStringLiteral("x"), std::nullopt, QDateTime()));
    EXPECT_EQ(hapticCount() - before, 1);
    EXPECT_EQ(presentation(), S::expanded(A::glance));

    // A copy while another readout shows replaces it.
    vm->collapse();
    battery.onChargingChanged(80, true);
    clipboard.onNewCopy(ClipboardEntry(std::nullopt, QImage(4, 4, QImage::Format_ARGB32), QDateTime()));
    const std::optional<HUDAlert> shown = shownAlert();
    ASSERT_TRUE(shown && shown->as<HUDAlert::Notification>());
    EXPECT_EQ(shown->as<HUDAlert::Notification>()->icon, QStringLiteral("photo.fill"));
}

TEST_F(IslandViewModelEventsTest, OutputDeviceReadoutWaitsForTheBatteryQuery) {
    audio.onOutputDeviceChanged(QStringLiteral("Headset"));
    EXPECT_FALSE(presentation().isHud());
    ASSERT_EQ(executor.nextPriority(), TaskPriority::utility);
    executor.runAll();
    scheduler.runUntilIdle();
    expectShownFor(HUDAlert::airpods(QStringLiteral("Headset"), 100), 2.6);  // no battery found: 100

    accessories.list = {{QStringLiteral("Headset"), 62}};
    vm->collapse();
    audio.onOutputDeviceChanged(QStringLiteral("Headset"));
    executor.runAll();
    scheduler.runUntilIdle();
    expectShownFor(HUDAlert::airpods(QStringLiteral("Headset"), 62), 2.6);
}

TEST_F(IslandViewModelEventsTest, CallsComeAndGo) {
    settings.setEnableAutoCallActivity(true);
    const QDateTime t0 = clock.now();
    privacy.onCallAppDetected(QStringLiteral("Zoom"));
    ASSERT_TRUE(vm->activeCall.get());
    EXPECT_EQ(*vm->activeCall.get(),
              (LiveCallActivity{QStringLiteral("Zoom"), QStringLiteral("Zoom"), t0, false, true, false}));
    EXPECT_EQ(presentation(), S::compact());

    // Another call app only renames the application.
    advance(3);
    privacy.onCallAppDetected(QStringLiteral("Discord"));
    EXPECT_EQ(vm->activeCall.get()->callerName, QStringLiteral("Zoom"));
    EXPECT_EQ(vm->activeCall.get()->appName, QStringLiteral("Discord"));
    EXPECT_EQ(vm->activeCall.get()->startDate, t0);
    privacy.onCallAppDetected(QStringLiteral("Zoom"));  // back to Zoom for the resume rows

    // Back within 20 s keeps the start; later starts afresh.
    struct Case {
        double gap;
        bool keepsStart;
    } cases[] = {{19, true}, {21, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        const QDateTime start = vm->activeCall.get()->startDate;
        privacy.onCallAppEnded();
        EXPECT_FALSE(vm->activeCall.get());
        advance(c.gap);
        privacy.onCallAppDetected(QStringLiteral("Zoom"));
        ASSERT_TRUE(vm->activeCall.get());
        EXPECT_EQ(vm->activeCall.get()->startDate, c.keepsStart ? start : clock.now());
    }

    privacy.onCallAppEnded();
    privacy.onCallAppDetected(QStringLiteral("Voice Memos"));
    EXPECT_EQ(*vm->activeCall.get(), (LiveCallActivity{QStringLiteral("New Recording"), QStringLiteral("Voice Memos"),
                                                       clock.now(), false, true, true}));

    privacy.onCallAppEnded();
    settings.setEnableAutoCallActivity(false);
    privacy.onCallAppDetected(QStringLiteral("Zoom"));
    EXPECT_FALSE(vm->activeCall.get());
    privacy.onCallAppEnded();  // nothing to end: nothing happens
}

// What the call panel muted goes back however the call goes, not only by its
// End button: a call that ends by itself must not leave the microphone off.
TEST_F(IslandViewModelEventsTest, ACallThatGoesGivesBackWhatThePanelMuted) {
    settings.setEnableAutoCallActivity(true);
    struct Case {
        const char* how;
        bool micMuted;
        bool speakerOn;
        QStringList writes;
    } cases[] = {
        {"ended", true, false, {QStringLiteral("input-mute 0"), QStringLiteral("mute 0")}},
        {"ended", false, true, {}},
        {"demo off", true, true, {QStringLiteral("input-mute 0")}},
        {"demo off", false, false, {QStringLiteral("mute 0")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.how) + (c.micMuted ? " mic muted" : "") + (c.speakerOn ? "" : " speaker off"));
        const bool demo = std::string(c.how) == "demo off";
        if (demo) {
            vm->toggleDemoCall();
        } else {
            privacy.onCallAppDetected(QStringLiteral("Zoom"));
        }
        ASSERT_TRUE(vm->activeCall.get());
        // As the panel's toggles leave the machine and the record.
        if (c.micMuted) audio.setInputMuted(true);
        if (!c.speakerOn) audio.setMuted(true);
        LiveCallActivity call = *vm->activeCall.get();
        call.isMicMuted = c.micMuted;
        call.isSpeakerOn = c.speakerOn;
        vm->activeCall = call;
        audioSystem.log.clear();

        if (demo) {
            vm->toggleDemoCall();
        } else {
            privacy.onCallAppEnded();
        }
        EXPECT_FALSE(vm->activeCall.get());
        EXPECT_EQ(audioSystem.log.filter(QStringLiteral("mute")), c.writes);
        EXPECT_FALSE(audioSystem.micMuted);
        EXPECT_FALSE(audio.isMuted.get());
        advance(30);  // past the resume window
    }
}

TEST_F(IslandViewModelEventsTest, NewSongsPeek) {
    settings.setAutoPeekOnNewSong(true);
    settings.setHideWhileSourceActive(true);
    struct Step {
        const char* title;
        QString front;
        bool peeks;
    } steps[] = {
        {"One", QString(), true},
        {"One", QString(), false},                                 // same title again
        {"Two", QStringLiteral("com.spotify.client"), false},     // its player is in front
        {"One", QString(), true},                                  // back to an earlier title
        {"Not Playing", QString(), false},
        {"", QString(), false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.title);
        vm->collapse();
        vm->frontmostBundleID = s.front;
        media.track = track(QString::fromUtf8(s.title));
        scheduler.runUntilIdle();
        if (s.peeks) {
            const std::optional<HUDAlert> shown = shownAlert();
            const auto* peek = shown ? shown->as<HUDAlert::NowPlayingPeek>() : nullptr;
            ASSERT_NE(peek, nullptr);
            EXPECT_EQ(peek->title, QString::fromUtf8(s.title));
            EXPECT_EQ(peek->accent, systemColor(SystemColor::green));
            expectShownFor(*shown, 2.6);
        } else {
            EXPECT_FALSE(presentation().isHud());
        }
    }

    vm->expand(A::glance);
    media.track = track(QStringLiteral("Three"));
    scheduler.runUntilIdle();
    EXPECT_EQ(presentation(), S::expanded(A::glance)) << "no peek while expanded";
}

TEST_F(IslandViewModelEventsTest, TheMeterStopsTwentyFiveSecondsAfterTheLastPausedTrack) {
    spectrum.startIfPermitted();
    capture.answerStart(true);
    media.track = track(QStringLiteral("One"), false);
    scheduler.runUntilIdle();
    advance(20);
    media.track = track(QStringLiteral("One"), false);  // each publication re-arms the stop
    scheduler.runUntilIdle();
    advance(20);
    EXPECT_TRUE(spectrum.isCapturing.get());

    // Resuming within the window keeps it running.
    media.track = track(QStringLiteral("One"), true);
    scheduler.runUntilIdle();
    advance(30);
    EXPECT_TRUE(spectrum.isCapturing.get());

    media.track = track(QStringLiteral("One"), false);
    scheduler.runUntilIdle();
    advance(25.1);
    EXPECT_FALSE(spectrum.isCapturing.get());

    // Playing with the real meter starts it again (permitted here).
    const int starts = capture.startCount;
    media.track = track(QStringLiteral("One"), true);
    scheduler.runUntilIdle();
    EXPECT_EQ(capture.startCount, starts + 1);
}

// The call strip's level bars start the meter; once the call is gone and no
// music plays, it stops as it does after the last paused track.
TEST_F(IslandViewModelEventsTest, TheMeterAlsoStopsTwentyFiveSecondsAfterACallEnds) {
    settings.setEnableAutoCallActivity(true);
    advance(30);  // past the stop armed by the first, empty track
    for (const bool demo : {false, true}) {
        SCOPED_TRACE(demo ? "demo call toggled off" : "call ended by itself");
        if (demo) {
            vm->toggleDemoCall();
        } else {
            privacy.onCallAppDetected(QStringLiteral("Zoom"));
        }
        spectrum.startIfPermitted();  // as the call strip's level bars do
        capture.answerStart(true);
        ASSERT_TRUE(spectrum.isCapturing.get());
        advance(60);
        EXPECT_TRUE(spectrum.isCapturing.get()) << "the call is still on";

        if (demo) {
            vm->toggleDemoCall();
        } else {
            privacy.onCallAppEnded();
        }
        advance(24.9);
        EXPECT_TRUE(spectrum.isCapturing.get());
        advance(0.2);
        EXPECT_FALSE(spectrum.isCapturing.get());
    }

    // With music playing when the call ends the meter keeps running.
    media.track = track(QStringLiteral("One"), true);
    scheduler.runUntilIdle();
    capture.answerStart(true);
    ASSERT_TRUE(spectrum.isCapturing.get());
    privacy.onCallAppDetected(QStringLiteral("Zoom"));
    privacy.onCallAppEnded();
    advance(30);
    EXPECT_TRUE(spectrum.isCapturing.get());
}

TEST_F(IslandViewModelEventsTest, ActivationCollapsesToolPanelsAndUpdatesTheFrontApp) {
    vm->expand(A::clipboard);
    workspace.applicationActivated.notify(QStringLiteral("org.gnome.Nautilus"));
    EXPECT_EQ(presentation(), S::expanded(A::clipboard)) << "handled on the next turn";
    scheduler.runUntilIdle();
    EXPECT_EQ(vm->frontmostBundleID.get(), QStringLiteral("org.gnome.Nautilus"));
    EXPECT_EQ(presentation(), S::idle());

    // An expanded activity that stays live is only re-evaluated.
    runTimer();
    scheduler.runUntilIdle();
    vm->expand(A::timer);
    workspace.applicationActivated.notify(QStringLiteral("firefox"));
    scheduler.runUntilIdle();
    EXPECT_EQ(presentation(), S::expanded(A::timer));

    // Bringing the player to the front hides the music it plays.
    timer.stop();
    settings.setHideWhileSourceActive(true);
    media.track = track(QStringLiteral("One"));
    scheduler.runUntilIdle();
    vm->expand(A::media);
    workspace.applicationActivated.notify(QStringLiteral("com.spotify.client"));
    scheduler.runUntilIdle();
    EXPECT_FALSE(presentation().isExpanded());

    // A readout on screen stays; only the rest is re-evaluated.
    battery.onChargingChanged(50, true);
    workspace.applicationActivated.notify(QString());
    scheduler.runUntilIdle();
    EXPECT_TRUE(presentation().isHud());
}

TEST_F(IslandViewModelEventsTest, LockAndUnlock) {
    settings.setPlaySoundOnLock(true);
    screenLock.screenLocked.notify();
    EXPECT_FALSE(presentation().isHud()) << "handled on the next turn";
    scheduler.runUntilIdle();
    EXPECT_EQ(sounds.played, QStringList{QStringLiteral("Tink")});
    expectShownFor(HUDAlert::screenLock(true), 2.2);

    sounds.played.clear();
    settings.setPlaySoundOnUnlock(true);
    settings.setHapticFeedback(false);
    screenLock.screenUnlocked.notify();
    scheduler.runUntilIdle();
    EXPECT_EQ(shownAlert(), HUDAlert::screenLock(true));
    advance(0.25);
    EXPECT_TRUE(sounds.played.isEmpty());
    advance(0.01);
    EXPECT_EQ(sounds.played, QStringList{QStringLiteral("Pop")});
    EXPECT_EQ(hapticCount(), 0) << "feedback follows its setting";
    expectShownFor(HUDAlert::screenLock(false), 1.5);

    settings.setShowLockScreenHUD(false);
    sounds.played.clear();
    screenLock.screenLocked.notify();
    screenLock.screenUnlocked.notify();
    advance(1);
    EXPECT_FALSE(presentation().isHud());
    EXPECT_TRUE(sounds.played.isEmpty());
}

TEST_F(IslandViewModelEventsTest, AssistantGlowFollowsItsSetting) {
    settings.setEnableSiriGlow(true);
    privacy.isSiriActive = true;
    scheduler.runUntilIdle();
    EXPECT_TRUE(vm->isSiriGlowActive.get());
    privacy.isSiriActive = false;
    advance(5);
    EXPECT_FALSE(vm->isSiriGlowActive.get());

    settings.setEnableSiriGlow(false);
    privacy.isSiriActive = true;
    scheduler.runUntilIdle();
    EXPECT_FALSE(vm->isSiriGlowActive.get());
    // Mended: the flag is cleared when the glow would have ended, so turning
    // the setting on lights the glow the next time the assistant comes.
    advance(4.5);
    EXPECT_FALSE(privacy.isSiriActive.get());
    settings.setEnableSiriGlow(true);
    privacy.isSiriActive = true;
    scheduler.runUntilIdle();
    EXPECT_TRUE(vm->isSiriGlowActive.get());
}

// A partial file in the download folder makes the download a live activity,
// with the feedback of a new download; the record going clears it again.
TEST_F(IslandViewModelEventsTest, DownloadsBecomeTheDownloadActivity) {
    QFile part(downloadsFolder.filePath(QStringLiteral("film.mkv.part")));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write("0123456789");
    part.close();
    downloadsWatch.fire();
    scheduler.runUntilIdle();
    EXPECT_EQ(hapticCount(), 1);
    EXPECT_EQ(vm->activeActivities(), std::vector<ActiveLiveActivity>{ActiveLiveActivity::download});
    EXPECT_TRUE(presentation().isCompact());
    download.dismiss();
    scheduler.runUntilIdle();
    EXPECT_TRUE(vm->activeActivities().empty());
}

TEST_F(IslandViewModelEventsTest, CallbacksOutlivingTheViewModelDoNothing) {
    auto volume = audio.onVolumeChanged;
    screenLock.screenUnlocked.notify();
    vm.reset();
    volume(0.5f, true);
    scheduler.runUntilIdle();
    advance(1);
    SUCCEED();
}

}  // namespace
}  // namespace nuvora::testing
