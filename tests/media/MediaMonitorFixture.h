#pragma once

#include <QVariantMap>

#include <memory>

#include "media/MediaMonitor.h"
#include "model/AppSettings.h"
#include "support/FakeAccessibilityTree.h"
#include "support/FakeAudioDeviceState.h"
#include "support/FakeHttpClient.h"
#include "support/FakeMediaKeyPoster.h"
#include "support/FakeMediaRemote.h"
#include "support/FakePlayerNotifications.h"
#include "support/FakeRunningApps.h"
#include "support/FakeScriptRunner.h"
#include "support/FakeSettingsBackend.h"
#include "support/FakeWorkspace.h"
#include "support/ManualScheduler.h"
#include "support/SteppableExecutor.h"

namespace nuvora::testing {

// A media monitor on virtual time with every platform facility faked. The
// construction's first poll is left queued until a test runs it.
struct MediaMonitorFixture {
    ManualClock clock;
    ManualScheduler scheduler{clock};
    FakeSettingsBackend store;
    AppSettings settings{store};
    SteppableExecutor executor{scheduler};
    FakeScriptRunner scripts;
    FakePlayerNotifications notifications;
    FakeRunningApps apps;
    FakeMediaRemote remote;
    FakeMediaKeyPoster keys;
    FakeWorkspace workspace;
    FakeAccessibilityTree accessibility;
    QString home;
    FakeAudioDeviceState device;
    MediaMonitor::LevelMeterReading meter;
    FakeHttpClient http;
    HttpClient* client = &http;  // a test may put the real web client here, then build()
    MediaMonitor::WebAddresses web;
    std::unique_ptr<MediaMonitor> monitor;

    // Nothing leaves the machine: the web answers only what a test sets.
    MediaMonitorFixture() { build(); }

    void build() {
        monitor = std::make_unique<MediaMonitor>(MediaMonitor::Dependencies{
            settings, scheduler, clock, executor, scripts, notifications, apps, remote, keys, workspace,
            accessibility, home, device, [this] { return meter; }, *client, web});
    }

    MediaMonitor& m() { return *monitor; }
    const MediaTrack& track() { return monitor->track.get(); }

    // A Spotify announcement, as the player sends it (duration in ms).
    void spotify(const QString& state, const QString& title, const QString& artist, std::optional<double> ms = {}) {
        QVariantMap info{{QStringLiteral("Player State"), state},
                         {QStringLiteral("Name"), title},
                         {QStringLiteral("Artist"), artist},
                         {QStringLiteral("Album"), QStringLiteral("Album")}};
        if (ms) info.insert(QStringLiteral("Duration"), *ms);
        notifications.post(QLatin1String(MediaMonitor::kSpotifyNotification), info);
        scheduler.runUntilIdle();
    }
    void music(const QString& state, const QString& title, const QString& artist, std::optional<double> ms = {}) {
        QVariantMap info{{QStringLiteral("Player State"), state},
                         {QStringLiteral("Name"), title},
                         {QStringLiteral("Artist"), artist}};
        if (ms) info.insert(QStringLiteral("Total Time"), *ms);
        notifications.post(QLatin1String(MediaMonitor::kMusicNotification), info);
        scheduler.runUntilIdle();
    }

    // Publishes a track as if a source had been found for it.
    void publish(const QString& source, const QString& bundleID, bool playing = true, double duration = 200,
                 bool demo = false) {
        MediaTrack t;
        t.title = QStringLiteral("Song");
        t.artist = QStringLiteral("Artist");
        t.duration = duration;
        t.isPlaying = playing;
        t.sourceApp = source;
        t.isDemo = demo;
        monitor->activeSourceBundleID = bundleID;
        monitor->track = t;
    }

    // Runs queued background work and what it posts back.
    void settle() {
        while (executor.runAll() > 0) scheduler.runUntilIdle();
        scheduler.runUntilIdle();
    }
};

}  // namespace nuvora::testing
