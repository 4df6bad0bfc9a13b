/*
 * Carries out play, pause, skip, seek and opening the source application. The playback controls
 * change the published track first, so the display responds at once, and then send the command
 * from a background thread. Spotify and Music receive a script; other sources go through the media
 * service, where play, pause and skip fall back to media keys. For a demo track only the local
 * change is made. The controls write fields without a lock and so belong on the main thread.
 */
#include <algorithm>
#include <cmath>

#include "base/Clock.h"
#include "base/DecimalText.h"
#include "base/Executor.h"
#include "base/Scheduler.h"
#include "media/MediaMonitor.h"
#include "platform/MediaKeyPoster.h"
#include "platform/MediaRemote.h"
#include "platform/RunningApps.h"
#include "platform/ScriptRunner.h"
#include "platform/Workspace.h"

namespace nuvora {

namespace {

// These are all in seconds.
constexpr double kControlDebounce = 0.35;
constexpr double kPauseCooldown = 2.0;
constexpr double kTrackSwitchGrace = 3.5;
constexpr double kFirstFollowUpPoll = 0.18;
// Counted from the first follow-up, so the two polls come about 0.18 and 0.53 seconds after the
// skip.
constexpr double kSecondFollowUpPoll = 0.35;

}  // namespace

// The ending brings its own leading space: "Spotify" and " to pause" give tell application
// "Spotify" to pause. The name is not escaped; callers here pass the fixed names from
// scriptedPlayerName.
QString MediaMonitor::playerCommandScript(const QString& app, const QString& ending) {
    return QStringLiteral("tell application \"") + app + QLatin1Char('"') + ending;
}

QString MediaMonitor::seekEnding(double seconds) {
    QString number = shortestDecimal(seconds).value_or(QStringLiteral("0"));
    // Whole seconds are written as a real number too: 42 becomes "42.0", and 12.5 stays as it is.
    if (!number.contains(QLatin1Char('.'))) number += QStringLiteral(".0");
    return QStringLiteral(" to set player position to ") + number;
}

// No name means the source is not scripted here and the caller must use the media service.
std::optional<QString> MediaMonitor::scriptedPlayerName() const {
    const QString& id = activeSourceBundleID.get();
    if (id == QLatin1String("com.spotify.client")) return QStringLiteral("Spotify");
    if (id == QLatin1String("com.apple.Music")) return QStringLiteral("Music");
    return std::nullopt;
}

void MediaMonitor::runPlayerScript(QString script) {
    executor_.dispatch(
        TaskPriority::userInitiated, [this, script = std::move(script)] { runAppleScript(script); }, nullptr);
}

void MediaMonitor::togglePlayPause() {
    const Duration now = clock_.monotonic();
    // A dropped press changes nothing, not even the stored time, so quick repeats still get
    // through once per interval. The initial kDistantPast is a quarter of the lowest value, which
    // lets this subtraction run without overflow.
    if (now - lastControlActionTime_ < seconds(kControlDebounce)) return;
    lastControlActionTime_ = now;

    const bool wasPlaying = track->isPlaying;
    MediaTrack flipped = track.get();
    flipped.isPlaying = !wasPlaying;
    track = std::move(flipped);

    // A pause at 10.0 is marked as the user's own and sets the cooldown to end at 12.0; play
    // clears both.
    userPausedActive_ = wasPlaying;
    pauseCooldownUntil_ = wasPlaying ? now + seconds(kPauseCooldown) : kDistantPast;
    if (wasPlaying) {
        // A skip shortly before the pause may have left a grace period running, which must not
        // outlast the pause.
        trackSwitchGraceUntil_ = kDistantPast;
        activeAudioStreak_ = 0;
    }
    if (track->isDemo) return;
    if (const auto app = scriptedPlayerName()) {
        // The wanted state is named outright instead of toggled, so a player already in that state
        // is not flipped out of it.
        runPlayerScript(playerCommandScript(*app, wasPlaying ? QStringLiteral(" to pause") : QStringLiteral(" to play")));
    } else {
        // 1 stands for pause and 0 for play.
        sendMediaRemoteCommand(wasPlaying ? 1 : 0);
    }
}

void MediaMonitor::toggleDemoPlayback() {}

void MediaMonitor::nextTrack() { switchTrack(true); }
void MediaMonitor::previousTrack() { switchTrack(false); }

void MediaMonitor::switchTrack(bool forward) {
    // A skip counts as a wish to hear music, so it lifts an earlier pause and shows the track as
    // playing.
    userPausedActive_ = false;
    pauseCooldownUntil_ = kDistantPast;
    trackSwitchGraceUntil_ = clock_.monotonic() + seconds(kTrackSwitchGrace);
    MediaTrack playing = track.get();
    playing.isPlaying = true;
    track = std::move(playing);
    if (track->isDemo) return;
    if (const auto app = scriptedPlayerName()) {
        // The player's own announcement reports the new track.
        runPlayerScript(
            playerCommandScript(*app, forward ? QStringLiteral(" to next track") : QStringLiteral(" to previous track")));
        return;
    }
    sendMediaRemoteCommand(forward ? 4 : 5);
    // Players reached this way announce nothing: look twice shortly after.
    scheduler_.afterSeconds(kFirstFollowUpPoll, life_.guard([this] {
        refreshUniversalAudioState();
        scheduler_.afterSeconds(kSecondFollowUpPoll, life_.guard([this] { refreshUniversalAudioState(); }));
    }));
}

void MediaMonitor::seek(double fraction) {
    // A fraction that is no number has no place on the track.
    if (!std::isfinite(fraction)) return;
    const double duration = track->duration;
    // With a duration of 200, a fraction of 0.25 gives 50, 1.2 is held at 200 and -0.1 at 0.
    const double target = std::max(std::min(fraction * duration, duration), 0.0);
    MediaTrack moved = track.get();
    moved.position = target;
    track = std::move(moved);
    if (track->isDemo) return;
    if (const auto app = scriptedPlayerName()) {
        runPlayerScript(playerCommandScript(*app, seekEnding(target)));
        return;
    }
    // Target and source are copied into the task, so the background thread does not read the
    // monitor's fields.
    executor_.dispatch(
        TaskPriority::userInitiated,
        [&remote = remote_, target, source = activeSourceBundleID.get()] { remote.setElapsedTime(target, source); },
        nullptr);
}

void MediaMonitor::openSourceApp() {
    const QString id = activeSourceBundleID.get();
    if (id.isEmpty()) return;
    // A source that is no longer running is neither raised nor opened; a demo track skips this
    // test.
    if (!track->isDemo) {
        const auto running = apps_.runningApplications();
        if (std::none_of(running.begin(), running.end(), [&id](const RunningApp& a) { return a.bundleID == id; })) {
            return;
        }
    }
    // The player's own window comes forward when it can bring it; the
    // desktop activates the application otherwise.
    executor_.run(
        TaskPriority::userInitiated, [&remote = remote_, id] { return remote.raise(id); },
        life_.guard([this, id](bool raised) {
            if (!raised) workspace_.openApplication(id);
        }));
}

void MediaMonitor::sendMediaRemoteCommand(std::uint32_t command) {
    // The service is a blocking call to the player, so it is asked off the
    // main thread; the keys are the fallback when no player took it.
    executor_.run(
        TaskPriority::userInitiated,
        [&remote = remote_, command, source = activeSourceBundleID.get()] { return remote.sendCommand(command, source); },
        life_.guard([this, command](bool answered) {
            if (answered) return;
            int key = 0;
            // Play, pause and toggle share one key, since the keyboard has no separate ones here.
            // A command without a matching key is dropped.
            switch (command) {
            case 0:
            case 1:
            case 2: key = MediaKeyPoster::kPlayPause; break;
            case 4: key = MediaKeyPoster::kNext; break;
            case 5: key = MediaKeyPoster::kPrevious; break;
            default: return;
            }
            keys_.post(key);
        }));
}

}  // namespace nuvora
