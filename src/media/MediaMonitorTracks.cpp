/*
 * Turns a found browser tab or other player into the published track and finds its cover, artist
 * and accent colour. Worker steps do the fetching, while the caches and the track are read and
 * written in the steps around them, so results travel between the two by value. A browser tab is
 * published after two rounds of lookups; another player is published at once and its cover follows
 * later. Both routes end the poll through finishPoll().
 */
#include <algorithm>

#include "base/Clock.h"
#include "base/Executor.h"
#include "media/MediaMonitor.h"
#include "platform/MediaRemote.h"
#include "platform/RunningApps.h"

namespace nuvora {

namespace {

constexpr std::size_t kCacheLimit = 8;
// Assumed lengths in seconds, for a tab, which reports none, and for a player whose length is not
// known.
constexpr double kBrowserTrackLength = 240;
constexpr double kWindowTrackLength = 210;
constexpr double kOtherTitleGrace = 2.5;
const QString kNowPlaying = QStringLiteral("Now Playing");

Color browserRed() { return Color::rgb(1.0, 0.18, 0.22); }

// True when the artist is empty or merely names the site. Such a name would mislead a search, so
// it is left out of one.
bool isPlaceholder(const QString& artist, const QString& sourceName) {
    return artist.isEmpty() || artist == QLatin1String("YouTube") || artist == QLatin1String("YouTube Music") ||
           artist == sourceName;
}

}  // namespace

// Keeps memory small by dropping the whole map once it is full: storing into a map of 8 entries
// leaves 1. Overwriting a key in a full map clears the others as well, and iterators into the map
// do not survive the call.
template <class V>
void MediaMonitor::storeBounded(std::map<QString, V>& cache, const QString& key, V value) {
    if (cache.size() >= kCacheLimit) cache.clear();
    cache[key] = std::move(value);
}

// MARK: - Browser tabs

void MediaMonitor::browserStep(BrowserMedia tab) {
    // Everything the later steps need from the first, carried along by value so that the worker
    // need not read the track or the caches.
    struct Start {
        BrowserMedia tab;
        QString videoID;
        std::optional<QImage> icon;
        std::optional<QImage> artwork;  // what an earlier publication of this title had
        bool earlierArtwork = false;
        Color defaultAccent;
        std::optional<QString> cachedChannel;
        bool askChannel = false;
    };
    Start first;
    first.videoID = extractYouTubeVideoID(tab.url).value_or(QString());
    first.icon = apps_.iconOf(tab.bundleID);
    const MediaTrack& published = track.get();
    // The same title keeps its cover and accent from poll to poll, which also spares fetching the
    // thumbnail again.
    first.earlierArtwork = published.title == tab.title && published.artwork.has_value();
    first.artwork = first.earlierArtwork ? published.artwork : std::nullopt;
    first.defaultAccent = first.earlierArtwork ? published.accentColor : browserRed();
    // Three cases: the channel is cached, it is known to be missing, or it has to be asked for.
    // Without a video identifier nothing is asked.
    if (!first.videoID.isEmpty()) {
        if (auto it = cachedYouTubeArtist_.find(first.videoID); it != cachedYouTubeArtist_.end()) {
            first.cachedChannel = it->second;
        } else {
            first.askChannel = !lookupMisses_.count(QStringLiteral("yt:") + first.videoID);
        }
    }
    // Comes last, because the address, title and bundle identifier are read from tab above.
    first.tab = std::move(tab);

    struct Channel {
        Start start;
        std::optional<QString> channel;
        // Set when the service replied, so that a reply without a channel can be told from a
        // request that failed.
        bool answered = false;
    };
    executor_.run(
        TaskPriority::utility,
        [this, s = std::move(first)]() mutable -> Channel {
            // Starts from the cached channel, if any; a lookup replaces it only when one was asked
            // for.
            Channel c{s, s.cachedChannel, false};
            if (s.askChannel) c.channel = fetchYouTubeOEmbedAuthor(s.videoID, &c.answered);
            if (!s.videoID.isEmpty() && !c.start.artwork) c.start.artwork = fetchYouTubeThumbnail(s.videoID);
            return c;
        },
        life_.guard([this](Channel c) {
            Start& st = c.start;
            if (st.askChannel) {
                if (c.channel) {
                    storeBounded(cachedYouTubeArtist_, st.videoID, *c.channel);
                } else if (c.answered) {
                    // A reply without a channel is remembered so it is not asked again on each
                    // poll. A request that got no reply is not recorded and may be retried. The
                    // prefix keeps video identifiers apart from the lookup keys in the same map.
                    storeBounded(lookupMisses_, QStringLiteral("yt:") + st.videoID, true);
                }
            }
            struct Looked {
                Start start;
                QString artist;
                bool placeholder = false;
                QString key;
                bool askITunes = false;
                std::optional<ITunesMetadata> found;
                bool answered = false;
                std::optional<Color> accent;
            };
            Looked lk;
            lk.artist = c.channel.value_or(st.tab.artist);
            // Judged after the channel lookup: a tab artist of "YouTube" with the channel "Artist"
            // found is no longer a placeholder.
            lk.placeholder = isPlaceholder(lk.artist, st.tab.sourceName);
            lk.key = lookupKey(st.tab.title, lk.artist);
            // With a cover and a real artist in hand there is nothing left to look up. Otherwise
            // the cache is tried before iTunes, and a cover already found takes precedence over
            // the cached one.
            if (!(st.artwork && !lk.placeholder)) {
                if (auto hit = cachedITunesArtwork_.find(lk.key); hit != cachedITunesArtwork_.end()) {
                    if (!st.artwork) st.artwork = hit->second;
                    if (lk.placeholder) {
                        if (auto a = cachedITunesArtist_.find(lk.key); a != cachedITunesArtist_.end()) lk.artist = a->second;
                    }
                } else {
                    lk.askITunes = !lookupMisses_.count(lk.key);
                }
            }
            // Empties st, so its title and artwork must be read before this line.
            lk.start = std::move(st);
            executor_.run(
                TaskPriority::utility,
                [this, l = std::move(lk)]() mutable -> Looked {
                    if (l.askITunes) {
                        // A placeholder is sent as an empty artist, so the search goes by title
                        // alone.
                        l.found = fetchITunesMetadata(l.start.tab.title, l.placeholder ? QString() : l.artist, &l.answered);
                    }
                    if (l.found && !l.start.artwork && l.found->artwork) l.start.artwork = l.found->artwork;
                    // The colour is worked out in the worker step, from whichever cover won: the
                    // earlier one, the thumbnail, the cached one or the one from iTunes.
                    if (l.start.artwork) l.accent = extractVibrantAccentColor(*l.start.artwork);
                    return l;
                },
                life_.guard([this](Looked done) {
                    Looked& l = done;
                    Start& s = l.start;
                    if (l.askITunes) {
                        if (l.found) {
                            if (l.found->artwork) storeBounded(cachedITunesArtwork_, l.key, *l.found->artwork);
                            // A found artist replaces a placeholder only; a channel name or an
                            // artist parsed from the title is kept.
                            if (l.placeholder && l.found->artist && !l.found->artist->isEmpty()) {
                                storeBounded(cachedITunesArtist_, l.key, *l.found->artist);
                                l.artist = *l.found->artist;
                            }
                            // A result with neither cover nor artist is as useless as no result,
                            // so it is recorded as a miss too.
                            if (!l.found->artwork && !l.found->artist) storeBounded(lookupMisses_, l.key, true);
                        } else if (l.answered) {
                            storeBounded(lookupMisses_, l.key, true);
                        }
                    }
                    Color accent = s.defaultAccent;
                    std::optional<QImage> artwork = s.artwork;
                    if (artwork) {
                        if (l.accent) accent = *l.accent;
                    } else {
                        artwork = s.icon;  // no colour is taken from the icon
                    }
                    activeSourceBundleID = s.tab.bundleID;
                    const MediaTrack& shown = track.get();
                    const bool same = shown.title == s.tab.title && shown.artist == l.artist &&
                                      shown.sourceApp == s.tab.sourceName;
                    // Skips publishing when nothing would change. A track that had no cover, or
                    // was marked paused, is published again so that the new cover or the playing
                    // state shows.
                    if (!(same && s.earlierArtwork && shown.isPlaying)) {
                        MediaTrack next;
                        next.title = s.tab.title;
                        next.artist = l.artist;
                        next.duration = kBrowserTrackLength;
                        // The tab gives no position, so the same title keeps the one shown and a
                        // new title starts at 0.
                        next.position = shown.title == s.tab.title ? shown.position : 0;
                        next.isPlaying = true;
                        next.sourceApp = s.tab.sourceName;
                        next.artwork = std::move(artwork);
                        next.accentColor = accent;
                        next.isDemo = false;
                        track = std::move(next);
                    }
                    finishPoll();
                }));
        }));
}

// MARK: - Other players

void MediaMonitor::otherPlayerStep(const OtherPlayer& other, bool audioActive) {
    // Asked afresh, because the player may have quit while the scripts of this poll were running.
    const auto running = apps_.runningApplications();
    const auto app = std::find_if(running.begin(), running.end(),
                                  [&](const RunningApp& a) { return a.bundleID == other.row.bundleID; });
    if (app == running.end()) {
        nothingFound(audioActive);
        finishPoll();
        return;
    }
    if (!audioActive) {
        // Without sound a track is paused here only if it came from this player. For a track of
        // another source nothingFound() decides, which leaves Spotify and Music alone.
        if (track->sourceApp == other.row.displayName) {
            if (track->isPlaying) {
                MediaTrack paused = track.get();
                paused.isPlaying = false;
                track = std::move(paused);
            }
        } else {
            nothingFound(false);
        }
        finishPoll();
        return;
    }

    // What one of three sources yields, tried in order: the SimpMusic library for that player, the
    // media service, then the window. The duration given here holds for the window, which tells
    // none.
    struct Read {
        QString title;
        QString artist;
        double duration = kWindowTrackLength;
        std::optional<QString> thumbnail;
    };
    const qint64 pid = app->processID;
    executor_.run(
        TaskPriority::utility,
        [this, row = other.row, pid]() -> Read {
            Read r;
            if (row.bundleID == QLatin1String("com.maxrave.simpmusic")) {
                if (auto song = querySimpMusicDatabase()) {
                    r.title = song->title;
                    r.artist = song->artist;
                    r.duration = std::max(song->durationSeconds, 1);
                    r.thumbnail = song->thumbnailURL;
                    return r;
                }
            }
            // A player that publishes its track on the desktop's media
            // service is read there; its window is the fallback.
            if (auto playing = remote_.nowPlaying(row.bundleID)) {
                r.title = playing->title;
                r.artist = playing->artist.isEmpty() ? kNowPlaying : playing->artist;
                r.duration = std::max(playing->duration.value_or(kWindowTrackLength), 1.0);
                if (!playing->artworkURL.isEmpty()) r.thumbnail = playing->artworkURL;
                return r;
            }
            const AccessibilityTrack read = readTrackFromAccessibility(pid, row.displayName);
            // With no readable title the player's own name is used, and
            // startOtherPlayerArtworkTask() takes that as a sign not to search for a cover.
            r.title = read.title.value_or(row.displayName);
            r.artist = read.artist.value_or(kNowPlaying);
            return r;
        },
        life_.guard([this, row = other.row](Read r) {
            const QString key = lookupKey(r.title, r.artist);
            const std::optional<QImage> icon = apps_.iconOf(row.bundleID);
            std::optional<QImage> artwork;
            Color accent = row.accent;
            const auto hit = cachedITunesArtwork_.find(key);
            const bool cached = hit != cachedITunesArtwork_.end();
            if (cached) {
                artwork = hit->second;
                // The row's colour stays in use when the cover yields none.
                accent = extractVibrantAccentColor(*artwork).value_or(row.accent);
            }
            const MediaTrack& shown = track.get();
            const bool sameTitle = shown.title == r.title;
            // Until a cover is cached, the one shown is kept for the same title, and a new title
            // gets the player's icon.
            if (!cached) artwork = sameTitle && shown.artwork ? shown.artwork : icon;

            MediaTrack next;
            next.title = r.title;
            next.artist = r.artist;
            next.duration = r.duration;
            next.position = sameTitle ? shown.position : 0;
            next.isPlaying = true;
            next.sourceApp = row.displayName;
            next.artwork = std::move(artwork);
            next.accentColor = accent;
            next.isDemo = false;

            // A new title opens a grace period in which decideAudioActivity() ignores silence, so
            // the gap between two tracks does not read as a pause. Taking the maximum can only
            // lengthen it: at time 100 an end of 101 becomes 102.5, while 104 stays.
            if (!sameTitle) trackSwitchGraceUntil_ = std::max(trackSwitchGraceUntil_, clock_.monotonic() + seconds(kOtherTitleGrace));
            activeSourceBundleID = row.bundleID;
            const bool unchanged = shown.sourceApp == next.sourceApp && sameTitle && shown.artist == next.artist &&
                                   shown.isPlaying && (shown.artwork || !next.artwork);
            // The comparison with shown has to be finished before this assignment replaces the
            // track.
            if (!unchanged) track = std::move(next);
            // Started after publishing, because its result is applied only to a track with this
            // title and artist. The poll ends without waiting for it.
            if (!cached) startOtherPlayerArtworkTask(r.thumbnail, r.title, row.displayName, r.artist, key);
            finishPoll();
        }));
}

// Fetches a cover after the track is already on show. The player's own thumbnail is tried first,
// and iTunes only if that gives no image, the title is a real one and the key is not a known miss.
void MediaMonitor::startOtherPlayerArtworkTask(std::optional<QString> thumbnail, QString title, QString displayName,
                                               QString artist, QString key) {
    const bool askITunes = title != displayName && !lookupMisses_.count(key);
    struct Art {
        std::optional<QImage> image;
        std::optional<Color> accent;
        bool searched = false;
        bool answered = false;
    };
    executor_.run(
        TaskPriority::utility,
        [this, thumbnail, title, artist, askITunes]() -> Art {
            Art a;
            if (thumbnail) a.image = fetchImage(*thumbnail, ImageSource::player);
            if (!a.image && askITunes) {
                a.searched = true;
                if (auto found = fetchITunesMetadata(title, artist, &a.answered)) a.image = found->artwork;
            }
            if (a.image) a.accent = extractVibrantAccentColor(*a.image);
            return a;
        },
        life_.guard([this, title, artist, key](Art a) {
            if (!a.image) {
                // A miss is recorded only when iTunes was asked and replied. A failed thumbnail
                // alone does not block later searches.
                if (a.searched && a.answered) storeBounded(lookupMisses_, key, true);
                return;
            }
            // Stored even if the track has changed meanwhile, so the cover is at hand when that
            // track returns.
            storeBounded(cachedITunesArtwork_, key, *a.image);
            // The track may have changed during the fetch. Without this test the cover would land
            // on a different song.
            if (track->title == title && track->artist == artist) {
                MediaTrack covered = track.get();
                covered.artwork = std::move(a.image);
                if (a.accent) covered.accentColor = *a.accent;
                track = std::move(covered);
            }
        }));
}

}  // namespace nuvora
