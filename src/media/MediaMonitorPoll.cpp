/*
 * One poll of what is playing runs from refreshUniversalAudioState() to finishPoll(). It first
 * gathers running apps, the source filter, the output device and the level meter, and
 * decideAudioActivity() reduces these to one yes or no on sound. A worker step then tries Spotify,
 * Music and the browser tabs, and its continuation publishes the find or passes on to another
 * player. isPolling_ stays set for the whole chain, so each branch must end in finishPoll(),
 * directly or through the step it hands over to.
 */
#include <algorithm>

#include "base/Clock.h"
#include "base/Executor.h"
#include "base/Scheduler.h"
#include "media/MediaMonitor.h"
#include "model/AppSettings.h"
#include "platform/AudioDeviceState.h"
#include "platform/RunningApps.h"

namespace nuvora {

namespace {

const QString kSpotifyID = QStringLiteral("com.spotify.client");
const QString kMusicID = QStringLiteral("com.apple.Music");

constexpr double kMeterWarmUp = 0.8;
// Levels between the two thresholds count as neither audible nor silent. 0.0018 keeps playback
// active, yet is too weak to end a user's pause.
constexpr float kAudibleRMS = 0.0025f;
constexpr float kSilentRMS = 0.0012f;

// The players without announcements, in the order they are tried.
constexpr const char* kOtherPlayers[] = {
    "com.maxrave.simpmusic", "com.tidal.desktop",   "com.deezer.deezer-desktop", "tv.plex.plexamp",
    "com.netease.163music",  "org.videolan.vlc",    "com.colliderli.iina",       "com.apple.podcasts",
};

}  // namespace

// Works from its inputs alone: the counters come in and the new values go out, and the caller
// stores them for the next poll.
MediaMonitor::AudioActivity MediaMonitor::decideAudioActivity(const AudioActivityInputs& in) {
    AudioActivity out;
    bool raw = false;
    if (in.grace) {
        out.silentPollCount = 0;
        // Two is the streak the branch without a meter asks for, so playback stays active if the
        // grace ends before the meter is warm.
        out.activeAudioStreak = 2;
        raw = true;
    } else if (in.deviceRunning && in.captureWarm) {
        if (in.silent) {
            out.silentPollCount = in.silentPollCount + 1;
            out.activeAudioStreak = 0;
            // One quiet poll is tolerated: a count of 0 becomes 1 and stays active, the next
            // becomes 2 and ends it.
            raw = out.silentPollCount < 2;
        } else {
            out.silentPollCount = 0;
            out.activeAudioStreak = in.activeAudioStreak + 1;
            raw = true;
        }
    } else if (in.deviceRunning) {
        // No meter to listen with: a running output counts from its second
        // poll, or at once for a track that already plays.
        out.silentPollCount = 0;
        out.activeAudioStreak = in.activeAudioStreak + 1;
        out.active = (in.trackPlaying || out.activeAudioStreak >= 2) && !in.userPaused;
        return out;
    } else {
        out.silentPollCount = 0;
        out.activeAudioStreak = 0;
        raw = false;
    }
    out.active = raw && !in.userPaused;
    // Audible sound overrides a user's pause only once the cooldown has passed. The result is then
    // raw rather than true, because the device may have stopped running.
    if (in.userPaused && in.audible) {
        out.active = false;
        if (in.pastCooldown) {
            out.releaseUserPause = true;
            out.active = raw;
        }
    }
    return out;
}

void MediaMonitor::refreshUniversalAudioState() {
    if (isPolling_) return;
    isPolling_ = true;

    const std::vector<RunningApp> running = apps_.runningApplications();
    const MusicSourceFilter filter = settings_.musicSource();
    auto find = [&running](const QString& id) {
        return std::find_if(running.begin(), running.end(), [&id](const RunningApp& a) { return a.bundleID == id; });
    };
    auto isRunning = [&](const QString& id) { return find(id) != running.end(); };

    const MediaTrack& current = track.get();
    const QString& source = activeSourceBundleID.get();
    // Runs before track->isPlaying is read below, so the decision works on the state left after
    // the source has quit.
    if (!current.isDemo && !current.title.isEmpty() && !source.isEmpty() && !isRunning(source)) clearTrackState();

    const bool all = filter == MusicSourceFilter::all;
    const bool spotifyRunning = (all || filter == MusicSourceFilter::spotify) && isRunning(kSpotifyID);
    const bool musicRunning = (all || filter == MusicSourceFilter::appleMusic) && isRunning(kMusicID);
    const bool browserAllowed = all || filter == MusicSourceFilter::browser;
    // The simpMusic filter admits the whole kOtherPlayers list.
    const bool othersAllowed = all || filter == MusicSourceFilter::simpMusic;

    const Duration now = clock_.monotonic();
    const LevelMeterReading meter = meter_ ? meter_() : LevelMeterReading{};
    AudioActivityInputs in;
    in.grace = now < trackSwitchGraceUntil_;
    in.deviceRunning = device_.isOutputRunning();
    in.captureWarm = meter.isCapturing && now - meter.captureStartTime > seconds(kMeterWarmUp);
    in.audible = in.captureWarm && meter.currentRMS > kAudibleRMS;
    in.silent = meter.currentRMS < kSilentRMS;
    in.trackPlaying = track->isPlaying;
    in.userPaused = userPausedActive_;
    in.pastCooldown = now > pauseCooldownUntil_;
    in.silentPollCount = silentPollCount_;
    in.activeAudioStreak = activeAudioStreak_;
    const AudioActivity activity = decideAudioActivity(in);
    silentPollCount_ = activity.silentPollCount;
    activeAudioStreak_ = activity.activeAudioStreak;
    if (activity.releaseUserPause) userPausedActive_ = false;
    const bool audioActive = activity.active;

    std::optional<OtherPlayer> other;
    if (othersAllowed) {
        for (const char* id : kOtherPlayers) {
            const auto app = find(QLatin1String(id));
            if (app == running.end()) continue;
            for (const KnownMediaApp& row : knownMediaApps()) {
                if (row.bundleID == QLatin1String(id)) other = OtherPlayer{row, app->processID};
            }
            // The first running player of the list ends the search, even if knownMediaApps() has
            // no row for it; other then stays empty.
            break;
        }
    }

    executor_.run(
        TaskPriority::utility,
        [this, spotifyRunning, musicRunning, audioActive, browserAllowed]() -> PollFind {
            if (spotifyRunning) {
                // A paused player is passed over, so one that is playing further down can still
                // win.
                if (auto t = querySpotify(); t && t->isPlaying) return {kSpotifyID, std::move(t), std::nullopt};
            }
            if (musicRunning) {
                if (auto t = queryAppleMusic(); t && t->isPlaying) return {kMusicID, std::move(t), std::nullopt};
            }
            if (audioActive && browserAllowed) {
                if (auto tab = queryBrowserMedia()) return {QString(), std::nullopt, std::move(tab)};
            }
            return {};
        },
        life_.guard([this, audioActive, other](PollFind found) {
            if (found.track) {
                activeSourceBundleID = found.bundleID;
                applyQueriedTrack(std::move(*found.track));
                finishPoll();
            } else if (found.tab) {
                // This step and otherPlayerStep() call finishPoll() themselves. Calling it here
                // would let a second poll start while they still work.
                browserStep(std::move(*found.tab));
            } else if (other) {
                otherPlayerStep(*other, audioActive);
            } else {
                nothingFound(audioActive);
                finishPoll();
            }
        }));
}

void MediaMonitor::nothingFound(bool audioActive) {
    if (audioActive) return;
    // No sound and no source: a track of a source that cannot tell of its own
    // pause is marked paused.
    const MediaTrack& now = track.get();
    // The exemption goes by exact name, so a "Spotify Web" tab is still marked paused.
    if (now.isDemo || !now.isPlaying || now.sourceApp == QLatin1String("Spotify") ||
        now.sourceApp == QLatin1String("Music") || now.sourceApp == QLatin1String("Apple Music")) {
        return;
    }
    MediaTrack paused = now;
    paused.isPlaying = false;
    track = std::move(paused);
}

void MediaMonitor::finishPoll() { isPolling_ = false; }

}  // namespace nuvora
