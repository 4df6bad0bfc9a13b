#pragma once

#include <QImage>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/Lifetime.h"
#include "base/Published.h"
#include "base/Task.h"
#include "base/Time.h"
#include "model/MediaTrack.h"
#include "ui/Color.h"

namespace nuvora {

class AccessibilityElement;
class AudioDeviceState;
class HttpClient;
class AccessibilityTree;
class AppSettings;
class Clock;
class Executor;
class MediaKeyPoster;
class MediaRemote;
class PlayerNotifications;
class RunningApps;
class Scheduler;
class ScriptRunner;
class Workspace;
struct RunningApp;

// The single source of the now-playing track and the application it comes
// from. Players that announce themselves are heard directly; the others are
// found by a poll once a second. Every field lives on the main thread; the
// queries and readers touch none of them and run on background threads.
class MediaMonitor final {
public:
    struct KnownMediaApp {
        QString bundleID;
        QString displayName;
        Color accent;
    };

    // A media tab of a browser.
    struct BrowserMedia {
        QString title;
        QString artist;
        QString sourceName;
        QString bundleID;
        QString url;
        friend bool operator==(const BrowserMedia&, const BrowserMedia&) = default;
    };

    struct AccessibilityTrack {
        std::optional<QString> title;
        std::optional<QString> artist;
        friend bool operator==(const AccessibilityTrack&, const AccessibilityTrack&) = default;
    };

    struct LibrarySong {
        QString title;
        QString artist;
        int durationSeconds = 0;
        std::optional<QString> thumbnailURL;
    };

    struct LevelMeterReading {
        bool isCapturing = false;
        Duration captureStartTime{};  // on the clock's monotonic time
        float currentRMS = 0;
    };

    // The poll's reading of whether sound really plays.
    struct AudioActivityInputs {
        bool captureWarm = false;
        bool grace = false;
        bool deviceRunning = false;
        bool audible = false;
        bool silent = false;
        bool trackPlaying = false;
        bool userPaused = false;
        bool pastCooldown = false;
        int silentPollCount = 0;
        int activeAudioStreak = 0;
    };
    struct AudioActivity {
        bool active = false;
        int silentPollCount = 0;
        int activeAudioStreak = 0;
        bool releaseUserPause = false;
        friend bool operator==(const AudioActivity&, const AudioActivity&) = default;
    };
    static AudioActivity decideAudioActivity(const AudioActivityInputs& in);

    // Where the lookups go; tests point them at a server of their own.
    struct WebAddresses {
        QString youTubeOEmbed = QStringLiteral("https://www.youtube.com");
        QString youTubeThumbnails = QStringLiteral("https://i.ytimg.com");
        QString youTubeWatch = QStringLiteral("https://www.youtube.com");
        QString iTunesSearch = QStringLiteral("https://itunes.apple.com");
        int lookupTimeoutMs = 4000;
        int downloadTimeoutMs = 60000;
    };

    // A body that came back (an error page too), or nothing when the
    // transfer failed; blocking, on the calling thread.
    std::optional<QByteArray> download(const QUrl& url, int timeoutMs, bool identify) const;

    struct ITunesMetadata {
        std::optional<QImage> artwork;
        std::optional<QString> artist;
    };

    struct Dependencies {
        AppSettings& settings;
        Scheduler& scheduler;
        Clock& clock;
        Executor& executor;
        ScriptRunner& scripts;
        PlayerNotifications& notifications;
        RunningApps& apps;
        MediaRemote& remote;
        MediaKeyPoster& keys;
        Workspace& workspace;
        AccessibilityTree& accessibility;
        QString homePath;  // where the SimpMusic library lives
        AudioDeviceState& device;
        // What the system-audio level meter reads now.
        std::function<LevelMeterReading()> meter;
        HttpClient& http;
        WebAddresses web = {};
    };

    explicit MediaMonitor(const Dependencies& d);
    ~MediaMonitor();
    MediaMonitor(const MediaMonitor&) = delete;
    MediaMonitor& operator=(const MediaMonitor&) = delete;

    static MediaMonitor& shared();

    Published<MediaTrack> track{MediaTrack::empty()};
    // Identifier of the application the track comes from; empty = none.
    Published<QString> activeSourceBundleID;

    static const std::vector<KnownMediaApp>& knownMediaApps();
    static Color spotifyGreen();
    static Color musicPink();

    static constexpr const char* kMusicNotification = "com.apple.Music.playerInfo";
    static constexpr const char* kSpotifyNotification = "com.spotify.client.PlaybackStateChanged";

    // Track state.
    void applyQueriedTrack(MediaTrack newTrack);
    void clearTrackState();
    void refreshUniversalAudioState();
    void fetchLivePositionAndArtwork(const QString& playerName);

    // Playback control, main thread.
    void togglePlayPause();
    // Called by the media panel without live media; does nothing.
    void toggleDemoPlayback();
    void nextTrack();
    void previousTrack();
    void seek(double fraction);
    void openSourceApp();
    void sendMediaRemoteCommand(std::uint32_t command);

    // Player queries: no shared state, any thread.
    std::optional<QString> runAppleScript(const QString& script) const;
    std::optional<MediaTrack> querySpotify() const;
    std::optional<MediaTrack> queryAppleMusic() const;
    std::optional<BrowserMedia> queryBrowserMedia() const;
    AccessibilityTrack readTrackFromAccessibility(qint64 pid, const QString& appName) const;
    std::optional<LibrarySong> querySimpMusicDatabase() const;

    // Lookups: no shared state, any thread. answered (when given) tells
    // whether the service replied at all, so a reply without a result can be
    // told from a failed transfer.
    std::optional<QString> fetchYouTubeOEmbedAuthor(const QString& videoID, bool* answered = nullptr) const;
    std::optional<ITunesMetadata> fetchITunesMetadata(const QString& title, const QString& artist,
                                                      bool* answered = nullptr) const;
    std::optional<QImage> fetchYouTubeThumbnail(const QString& videoID) const;
    // Who named an image's address: a player on this machine may name a
    // picture file it wrote; a web answer only ever names web addresses.
    enum class ImageSource { player, web };
    // An image from an address: downloaded, or read when a player names a
    // local file (a regular file of at most kArtworkFileLimit bytes).
    std::optional<QImage> fetchImage(const QString& address, ImageSource source) const;
    static constexpr qint64 kArtworkFileLimit = 16 * 1024 * 1024;
    static std::optional<Color> extractVibrantAccentColor(const QImage& image);
    static QString lookupKey(const QString& title, const QString& artist) { return title + QLatin1Char('|') + artist; }
    static QString iTunesSearchTerm(const QString& title, const QString& artist);
    static QString cleanChannelName(const QString& name);
    static QString musicArtworkScript(const QString& path);

    // The pure parts, public for their tables.
    static QString spotifyQueryScript();
    static QString musicQueryScript();
    static QString chromiumTabScanScript(const QString& browserName);
    static QString safariTabScanScript();
    static QString playerCommandScript(const QString& app, const QString& ending);
    static QString seekEnding(double seconds);
    static std::optional<MediaTrack> parsePlayerOutput(const std::optional<QString>& output, bool spotify);
    static std::optional<BrowserMedia> parseBrowserTrack(const QString& rawTitle, const QString& url,
                                                         const QString& browserName, const QString& bundleID);
    static std::optional<QString> extractYouTubeVideoID(const QString& url);
    // Whether a text of the bottom bar can be a title or an artist.
    static bool isBottomBarText(const QString& trimmed);
    // The bottom bar's walk, with the counter and the list shared by the whole walk.
    static void collectBottomBarTexts(const AccessibilityElement& element, int depth, double bottomThresholdY,
                                      int& visited, std::vector<std::pair<QString, double>>& out);
    // The lowest four texts, top to bottom, without repeats, as title and artist.
    static AccessibilityTrack selectBottomBarTrack(std::vector<std::pair<QString, double>> texts,
                                                   const QString& appName);

    // What the poll and the control operations read and write.
    bool isPolling() const { return isPolling_; }
    bool userPausedActive() const { return userPausedActive_; }
    Duration pauseCooldownUntil() const { return pauseCooldownUntil_; }
    Duration trackSwitchGraceUntil() const { return trackSwitchGraceUntil_; }
    int activeAudioStreak() const { return activeAudioStreak_; }
    int silentPollCount() const { return silentPollCount_; }

    // Earlier than any time the clock gives.
    static constexpr Duration kDistantPast = Duration(std::numeric_limits<Duration::rep>::min() / 4);

private:
    void setupDistributedNotifications();
    void setupAppTerminationObserver();
    void startPositionTicker();
    void startUniversalPolling();
    void handleNotification(const QString& name, const QVariantMap& userInfo);
    void handleDistributedUpdate(const QString& app, const QString& bundleID, const QString& state,
                                 const QString& title, const QString& artist, const QString& album,
                                 double duration);
    void handleTermination(const RunningApp& app);
    void tick();
    void switchTrack(bool forward);
    bool playerAllowed(const QString& bundleID) const;
    std::optional<QString> scriptedPlayerName() const;
    void runPlayerScript(QString script);
    struct OtherPlayer {
        KnownMediaApp row;
        qint64 processID = 0;
    };
    struct PollFind {
        QString bundleID;
        std::optional<MediaTrack> track;
        std::optional<BrowserMedia> tab;
    };
    void browserStep(BrowserMedia tab);
    void otherPlayerStep(const OtherPlayer& other, bool audioActive);
    void startOtherPlayerArtworkTask(std::optional<QString> thumbnail, QString title, QString displayName,
                                     QString artist, QString key);
    // The caches hold at most this many entries; a store into a full one empties it first.
    template <class V>
    static void storeBounded(std::map<QString, V>& cache, const QString& key, V value);
    void finishPoll();
    void nothingFound(bool audioActive);
    AccessibilityTrack readBottomBar(const AccessibilityElement& window, const QString& appName) const;
    std::shared_ptr<AccessibilityElement> windowOf(qint64 pid) const;

    AppSettings& settings_;
    Scheduler& scheduler_;
    Clock& clock_;
    Executor& executor_;
    ScriptRunner& scripts_;
    PlayerNotifications& notifications_;
    RunningApps& apps_;
    MediaRemote& remote_;
    MediaKeyPoster& keys_;
    Workspace& workspace_;
    AccessibilityTree& accessibility_;
    QString homePath_;
    AudioDeviceState& device_;
    std::function<LevelMeterReading()> meter_;
    HttpClient& http_;
    WebAddresses web_;

    std::map<QString, QString> cachedYouTubeArtist_;
    std::map<QString, QImage> cachedITunesArtwork_;
    std::map<QString, QString> cachedITunesArtist_;
    // Lookups the services answered without a result, so they are not asked
    // again every second for the same track.
    std::map<QString, bool> lookupMisses_;

    int silentPollCount_ = 0;
    int activeAudioStreak_ = 0;
    bool isPolling_ = false;
    bool userPausedActive_ = false;
    Duration pauseCooldownUntil_ = kDistantPast;
    Duration trackSwitchGraceUntil_ = kDistantPast;
    Duration lastControlActionTime_ = kDistantPast;

    Task tickTimer_;
    Task universalPollTimer_;
    std::vector<Connection> notificationObservers_;
    Connection terminationObserver_;
    Lifetime life_;
};

}  // namespace nuvora
