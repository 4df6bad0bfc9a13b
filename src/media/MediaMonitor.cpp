#include "media/MediaMonitor.h"

#include <algorithm>
#include <cmath>

#include "base/Clock.h"
#include "base/Executor.h"
#include "base/Scheduler.h"
#include "base/Shared.h"
#include "model/AppSettings.h"
#include "platform/PlayerNotifications.h"
#include "platform/RunningApps.h"

namespace nuvora {

namespace {

const QString kSpotify = QStringLiteral("Spotify");
const QString kMusic = QStringLiteral("Music");
const QString kSpotifyID = QStringLiteral("com.spotify.client");
const QString kMusicID = QStringLiteral("com.apple.Music");

QString textOf(const QVariantMap& info, const char* key) {
    const QVariant v = info.value(QLatin1String(key));
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

double numberOf(const QVariantMap& info, const QString& key) {
    const QVariant v = info.value(key);
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        const double d = v.toDouble();
        return std::isfinite(d) ? d : 0;
    }
    default: return 0;
    }
}

}  // namespace

MediaMonitor::MediaMonitor(const Dependencies& d)
    : settings_(d.settings),
      scheduler_(d.scheduler),
      clock_(d.clock),
      executor_(d.executor),
      scripts_(d.scripts),
      notifications_(d.notifications),
      apps_(d.apps),
      remote_(d.remote),
      keys_(d.keys),
      workspace_(d.workspace),
      accessibility_(d.accessibility),
      homePath_(d.homePath),
      device_(d.device),
      meter_(d.meter),
      http_(d.http),
      web_(d.web) {
    setupDistributedNotifications();
    setupAppTerminationObserver();
    startPositionTicker();
    startUniversalPolling();
    refreshUniversalAudioState();
}

MediaMonitor::~MediaMonitor() {
    tickTimer_.cancel();
    universalPollTimer_.cancel();
}

MediaMonitor& MediaMonitor::shared() { return Shared<MediaMonitor>::get(); }

Color MediaMonitor::spotifyGreen() { return Color::rgb(0.12, 0.84, 0.38); }
Color MediaMonitor::musicPink() { return Color::rgb(0.98, 0.24, 0.42); }

const std::vector<MediaMonitor::KnownMediaApp>& MediaMonitor::knownMediaApps() {
    static const std::vector<KnownMediaApp> apps = {
        {QStringLiteral("com.maxrave.simpmusic"), QStringLiteral("SimpMusic"), Color::rgb(0.96, 0.28, 0.48)},
        {kSpotifyID, QStringLiteral("Spotify"), spotifyGreen()},
        {kMusicID, QStringLiteral("Apple Music"), Color::rgb(0.98, 0.24, 0.42)},
        {QStringLiteral("com.tidal.desktop"), QStringLiteral("TIDAL"), Color::rgb(0.2, 0.85, 0.95)},
        {QStringLiteral("com.deezer.deezer-desktop"), QStringLiteral("Deezer"), Color::rgb(0.65, 0.25, 0.98)},
        {QStringLiteral("tv.plex.plexamp"), QStringLiteral("Plexamp"), Color::rgb(0.95, 0.68, 0.12)},
        {QStringLiteral("com.netease.163music"), QStringLiteral("NetEase Music"), Color::rgb(0.92, 0.18, 0.22)},
        {QStringLiteral("org.videolan.vlc"), QStringLiteral("VLC"), Color::rgb(1, 0.55, 0.05)},
        {QStringLiteral("com.colliderli.iina"), QStringLiteral("IINA"), Color::rgb(0.35, 0.65, 1)},
        {QStringLiteral("com.apple.podcasts"), QStringLiteral("Podcasts"), Color::rgb(0.68, 0.32, 0.96)},
    };
    return apps;
}

// MARK: - Player notifications and quitting

void MediaMonitor::setupDistributedNotifications() {
    // One subscription stands for both player observers; the name tells them apart.
    notificationObservers_.push_back(notifications_.posted.connect(
        life_.guard([this](const QString& name, const QVariantMap& info) { handleNotification(name, info); })));
}

void MediaMonitor::handleNotification(const QString& name, const QVariantMap& info) {
    QString app;
    QString bundleID;
    QString durationKey;
    if (name == QLatin1String(kMusicNotification)) {
        app = kMusic;
        bundleID = kMusicID;
        durationKey = QStringLiteral("Total Time");
    } else if (name == QLatin1String(kSpotifyNotification)) {
        app = kSpotify;
        bundleID = kSpotifyID;
        durationKey = QStringLiteral("Duration");
    } else {
        return;
    }
    const QString state = textOf(info, "Player State");
    const QString title = textOf(info, "Name");
    const QString artist = textOf(info, "Artist");
    const QString album = textOf(info, "Album");
    const double duration = numberOf(info, durationKey) / 1000.0;
    scheduler_.post(life_.guard([=, this] {
        handleDistributedUpdate(app, bundleID, state, title, artist, album, duration);
    }));
}

bool MediaMonitor::playerAllowed(const QString& bundleID) const {
    const MusicSourceFilter filter = settings_.musicSource();
    if (filter == MusicSourceFilter::all) return true;
    if (bundleID == kSpotifyID) return filter == MusicSourceFilter::spotify;
    if (bundleID == kMusicID) return filter == MusicSourceFilter::appleMusic;
    return true;
}

void MediaMonitor::handleDistributedUpdate(const QString& app, const QString& bundleID, const QString& state,
                                           const QString& title, const QString& artist, const QString& album,
                                           double duration) {
    // A player the user's filter leaves out is not followed, by its own
    // announcements no more than by the poll.
    if (!playerAllowed(bundleID)) return;
    const MediaTrack& current = track.get();
    if (state == QLatin1String("Stopped") || title.isEmpty()) {
        if (current.sourceApp == app) {
            track = MediaTrack::empty();
            activeSourceBundleID = QString();
        }
        return;
    }
    const bool changed = title != current.title || artist != current.artist;
    MediaTrack next;
    next.title = title;
    next.artist = artist.isEmpty() ? app : artist;
    next.album = album;
    next.duration = std::max(1.0, duration);
    next.position = changed ? 0 : current.position;
    if (!changed) next.artwork = current.artwork;
    next.isPlaying = state == QLatin1String("Playing");
    next.sourceApp = app;
    next.accentColor = app == kSpotify ? spotifyGreen() : musicPink();
    next.isDemo = false;
    activeSourceBundleID = bundleID;
    track = std::move(next);
    fetchLivePositionAndArtwork(app);
}

void MediaMonitor::setupAppTerminationObserver() {
    terminationObserver_ = apps_.applicationTerminated.connect(life_.guard([this](const RunningApp& app) {
        scheduler_.post(life_.guard([this, app] { handleTermination(app); }));
    }));
}

void MediaMonitor::handleTermination(const RunningApp& app) {
    const MediaTrack& current = track.get();
    if (current.isDemo || current.title.isEmpty()) return;
    const bool sameID = !app.bundleID.isEmpty() && app.bundleID == activeSourceBundleID.get();
    const bool sameName =
        !app.localizedName.isEmpty() && app.localizedName.compare(current.sourceApp, Qt::CaseInsensitive) == 0;
    if (sameID || sameName) clearTrackState();
}

// MARK: - Ticker and the poll's two entries

void MediaMonitor::startPositionTicker() {
    tickTimer_ = scheduler_.everySeconds(1.0, life_.guard([this] { tick(); }));
}

void MediaMonitor::tick() {
    const MediaTrack& current = track.get();
    if (!current.isPlaying || !(current.duration > 1) || !(current.position < current.duration)) return;
    MediaTrack next = current;
    next.position += 1;
    track = std::move(next);
}

void MediaMonitor::startUniversalPolling() {
    universalPollTimer_ = scheduler_.everySeconds(1.0, life_.guard([this] { refreshUniversalAudioState(); }));
}

void MediaMonitor::applyQueriedTrack(MediaTrack newTrack) {
    const MediaTrack& current = track.get();
    const bool changed = newTrack.title != current.title || newTrack.artist != current.artist;
    const QString source = newTrack.sourceApp;
    if (!changed) {
        newTrack.artwork = current.artwork;
        newTrack.accentColor = current.accentColor;
    }
    track = std::move(newTrack);
    if (!changed && track->artwork) return;
    fetchLivePositionAndArtwork(source);
}

void MediaMonitor::clearTrackState() {
    track = MediaTrack::empty();
    activeSourceBundleID = QString();
    userPausedActive_ = false;
    pauseCooldownUntil_ = kDistantPast;
    trackSwitchGraceUntil_ = kDistantPast;
    activeAudioStreak_ = 0;
}


}  // namespace nuvora
