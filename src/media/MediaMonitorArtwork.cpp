/*
 * Gets covers, artist names and an accent colour for the playing track. The web lookups build an
 * address, send it through the one blocking download step, and either read the reply as JSON or
 * turn it into an image. They touch no changing state and answer with an empty optional on
 * failure, so they can run on background threads. fetchLivePositionAndArtwork joins the parts: it
 * copies the track's title and artist, asks the player in the background, then writes the answer
 * into the track if that still matches.
 */
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cmath>

#include "base/DecimalText.h"
#include "base/Executor.h"
#include "media/HueBucket.h"
#include "media/MediaMonitor.h"
#include "platform/HttpClient.h"

namespace nuvora {

namespace {

const QByteArray kUserAgent = QByteArrayLiteral("PelorinIsland/1.0");

// Broken JSON and JSON whose top level is not an object both give nothing, so callers handle one
// kind of failure.
std::optional<QJsonObject> jsonObject(const QByteArray& body) {
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject()) return std::nullopt;
    return doc.object();
}

// The format is recognised from the bytes, not from a name or content type. A text page sent in
// place of a picture decodes to a null image and gives nothing.
std::optional<QImage> imageOf(const QByteArray& data) {
    QImage image = QImage::fromData(data);
    if (image.isNull()) return std::nullopt;
    return image;
}

}  // namespace

// No status code is looked at, so callers must recognise an error page by its content, as
// jsonObject and imageOf do.
std::optional<QByteArray> MediaMonitor::download(const QUrl& url, int timeoutMs, bool identify) const {
    HttpRequest request;
    request.url = url;
    request.timeoutMs = timeoutMs;
    // The two JSON lookups ask for this header; image downloads go without it.
    if (identify) request.headers.append({QByteArrayLiteral("User-Agent"), kUserAgent});
    HttpResponse response = http_.get(request);
    if (!response.received) return std::nullopt;
    return std::move(response.body);
}

// The script answers "ok" only after the picture is written; without artwork the block is skipped
// and the answer differs, which tells the caller not to read the file. Setting eof to 0 empties
// the file first, so a shorter picture leaves no old bytes behind it. The path goes into a quoted
// script string as it is, so it must not contain a double quote or backslash.
QString MediaMonitor::musicArtworkScript(const QString& path) {
    const QStringList lines = {
        QStringLiteral("tell application \"Music\""),
        QStringLiteral("    if (count of artworks of current track) > 0 then"),
        QStringLiteral("        set rawData to raw data of artwork 1 of current track"),
        QStringLiteral("        set f to open for access POSIX file \"%1\" with write permission").arg(path),
        QStringLiteral("        set eof f to 0"),
        QStringLiteral("        write rawData to f"),
        QStringLiteral("        close access f"),
        QStringLiteral("        return \"ok\""),
        QStringLiteral("    end if"),
        QStringLiteral("end tell"),
    };
    return lines.join(QLatin1Char('\n'));
}

std::optional<QImage> MediaMonitor::fetchImage(const QString& address, ImageSource source) const {
    const QUrl url(address.trimmed());
    if (!url.isValid() || url.isRelative()) return std::nullopt;
    if (url.isLocalFile()) {
        if (source != ImageSource::player) return std::nullopt;
        // Any program on the bus can name a path: a device, a pipe or a huge
        // file would never end reading, so only a picture-sized regular file is.
        const QFileInfo info(url.toLocalFile());
        if (!info.isFile() || info.size() > kArtworkFileLimit) return std::nullopt;
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        // One byte beyond the limit is requested, because the file may grow after the size check.
        // A result of 16777217 bytes shows that it is too large, where a read of exactly the limit
        // would look complete.
        const QByteArray bytes = file.read(kArtworkFileLimit + 1);
        if (bytes.size() > kArtworkFileLimit) return std::nullopt;
        return imageOf(bytes);
    }
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) return std::nullopt;
    const std::optional<QByteArray> body = download(url, web_.downloadTimeoutMs, false);
    if (!body) return std::nullopt;
    return imageOf(*body);
}

void MediaMonitor::fetchLivePositionAndArtwork(const QString& playerName) {
    const bool spotify = playerName == QLatin1String("Spotify");
    const bool music = playerName == QLatin1String("Music") || playerName == QLatin1String("Apple Music");
    // Copied before the background work starts, since the track can change while the scripts run;
    // the callback compares against these copies.
    const QString title = track->title;
    const QString artist = track->artist;
    struct Live {
        std::optional<double> position;
        std::optional<QImage> artwork;
        std::optional<Color> accent;
    };
    executor_.run(
        TaskPriority::utility,
        [this, spotify, music]() -> Live {
            Live live;
            const QString app = spotify ? QStringLiteral("Spotify") : QStringLiteral("Music");
            if (auto out = runAppleScript(QStringLiteral("tell application \"%1\" to get player position").arg(app))) {
                live.position = parseDecimal(*out);
            }
            if (spotify) {
                if (auto address = runAppleScript(QStringLiteral("tell application \"Spotify\" to get artwork url of current track"));
                    address && !address->isEmpty()) {
                    live.artwork = fetchImage(*address, ImageSource::player);
                }
            } else if (music) {
                // A fresh private folder of our own for each export: nobody
                // else can plant a file or link where the player writes.
                QTemporaryDir dir;
                if (dir.isValid()) {
                    const QString path = dir.filePath(QStringLiteral("artwork"));
                    // An empty optional never equals "ok", so a failed script and a track without
                    // artwork both skip the read.
                    if (runAppleScript(musicArtworkScript(path)) == QStringLiteral("ok")) {
                        QFile file(path);
                        // The picture has to be decoded inside this block: the folder and the
                        // export in it are deleted when dir goes out of scope.
                        if (file.open(QIODevice::ReadOnly)) live.artwork = imageOf(file.readAll());
                    }
                }
            }
            // Done here so that the pixel loop stays off the main thread.
            if (live.artwork) live.accent = extractVibrantAccentColor(*live.artwork);
            return live;
        },
        life_.guard([this, playerName, title, artist](Live live) {
            // Position and artwork are applied separately, so either can arrive without the other.
            // Each works on a fresh copy of the track, which keeps the other fields as they are
            // now, not as they were at the start.
            if (live.position && track->sourceApp == playerName) {
                MediaTrack moved = track.get();
                moved.position = *live.position;
                track = std::move(moved);
            }
            // Artwork only for the track it was fetched for: a skip meanwhile
            // would otherwise show the previous cover.
            if (live.artwork && track->sourceApp == playerName && track->title == title && track->artist == artist) {
                MediaTrack covered = track.get();
                covered.artwork = std::move(live.artwork);
                // An image too small to sample gives no accent, and the track then keeps the
                // colour it had.
                if (live.accent) covered.accentColor = *live.accent;
                track = std::move(covered);
            }
        }));
}

// Both texts are removed wherever they occur, with exact case and their leading space: "Some Band
// - Topic" becomes "Some Band", while a channel named just "Official" stays. The result can be
// empty, which the author lookup treats as no name.
QString MediaMonitor::cleanChannelName(const QString& name) {
    QString cleaned = name;
    cleaned.remove(QStringLiteral(" - Topic"));
    cleaned.remove(QStringLiteral(" Official"));
    return cleaned.trimmed();
}

std::optional<QString> MediaMonitor::fetchYouTubeOEmbedAuthor(const QString& videoID, bool* answered) const {
    // Set first so that each return before a reply reports false. It turns true once a body
    // arrives, even if no name can be read from it.
    if (answered) *answered = false;
    // The watch address travels as one query value, so it is encoded whole.
    const QString watch = web_.youTubeWatch + QStringLiteral("/watch?v=") + videoID;
    // For example "watch?v=abc" travels as "watch%3Fv%3Dabc", which keeps its '?' and '=' inside
    // the url value.
    const QUrl url(web_.youTubeOEmbed + QStringLiteral("/oembed?url=") +
                   QString::fromLatin1(QUrl::toPercentEncoding(watch)) + QStringLiteral("&format=json"));
    if (!url.isValid()) return std::nullopt;
    const std::optional<QByteArray> body = download(url, web_.lookupTimeoutMs, true);
    if (!body) return std::nullopt;
    if (answered) *answered = true;
    const auto object = jsonObject(*body);
    if (!object || !object->value(QStringLiteral("author_name")).isString()) return std::nullopt;
    const QString name = cleanChannelName(object->value(QStringLiteral("author_name")).toString());
    if (name.isEmpty()) return std::nullopt;
    return name;
}

// "Now Playing" in the artist field counts as no artist; as a search word it would only spoil the
// match.
QString MediaMonitor::iTunesSearchTerm(const QString& title, const QString& artist) {
    if (artist.isEmpty() || artist == QLatin1String("Now Playing")) return title;
    return title + QLatin1Char(' ') + artist;
}

std::optional<MediaMonitor::ITunesMetadata> MediaMonitor::fetchITunesMetadata(const QString& title,
                                                                              const QString& artist,
                                                                              bool* answered) const {
    if (answered) *answered = false;
    // Everything outside the unreserved characters is encoded: an '&', '='
    // or '+' in a title must not cut the query or add keys to it.
    const QByteArray term = QUrl::toPercentEncoding(iTunesSearchTerm(title, artist));
    const QUrl url(web_.iTunesSearch + QStringLiteral("/search?term=") + QString::fromLatin1(term) +
                   QStringLiteral("&entity=song&limit=1"));
    if (!url.isValid()) return std::nullopt;
    const std::optional<QByteArray> body = download(url, web_.lookupTimeoutMs, true);
    if (!body) return std::nullopt;
    if (answered) *answered = true;
    const auto object = jsonObject(*body);
    if (!object) return std::nullopt;
    const QJsonValue results = object->value(QStringLiteral("results"));
    // An empty result list is an answer without a match: the caller gets nothing, but answered is
    // already true.
    if (!results.isArray() || results.toArray().isEmpty() || !results.toArray().first().isObject()) {
        return std::nullopt;
    }
    const QJsonObject first = results.toArray().first().toObject();
    // Both fields are optional on their own, so a returned value may hold only an artist, only a
    // cover, or neither.
    ITunesMetadata found;
    if (first.value(QStringLiteral("artistName")).isString()) {
        found.artist = first.value(QStringLiteral("artistName")).toString();
    }
    if (first.value(QStringLiteral("artworkUrl100")).isString()) {
        QString address = first.value(QStringLiteral("artworkUrl100")).toString();
        // Asks for the larger size of the same picture; an address without this text is used
        // unchanged.
        address.replace(QStringLiteral("100x100bb"), QStringLiteral("300x300bb"));
        // This is a second blocking request, under the longer download timeout. If it fails, the
        // artist found above is still returned.
        found.artwork = fetchImage(address, ImageSource::web);
    }
    return found;
}

// The identifier is encoded so that a '/' or '?' in it cannot change the path.
std::optional<QImage> MediaMonitor::fetchYouTubeThumbnail(const QString& videoID) const {
    return fetchImage(web_.youTubeThumbnails + QStringLiteral("/vi/") + QString::fromLatin1(QUrl::toPercentEncoding(videoID)) +
                          QStringLiteral("/hqdefault.jpg"),
                      ImageSource::web);
}

// Samples a coarse grid, sorts the colourful pixels into twelve hue ranges, and averages the range
// with the greatest weight. Averaging the whole image instead would mix opposite hues into grey.
std::optional<Color> MediaMonitor::extractVibrantAccentColor(const QImage& source) {
    if (source.isNull()) return std::nullopt;
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();
    if (w <= 4 || h <= 4) return std::nullopt;
    std::array<HueBucket, 12> buckets{};
    // A border one step wide is left out. A side of 300 pixels gives step 18 and samples 18 to
    // 270, so 15 positions; sides under 32 use step 1.
    const int stepX = std::max(1, w / 16);
    const int stepY = std::max(1, h / 16);
    for (int x = stepX; x < w - stepX; x += stepX) {
        for (int y = stepY; y < h - stepY; y += stepY) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            float hue = 0;
            float sat = 0;
            float bri = 0;
            float alpha = 0;
            c.getHsvF(&hue, &sat, &bri, &alpha);
            // Pale, dark and mostly transparent pixels say little about the cover's colour and are
            // dropped.
            if (!(alpha > 0.5f && sat > 0.2f && bri > 0.22f)) continue;
            const double hd = std::max(0.0, static_cast<double>(hue));
            // Hue 0.5 falls in bucket 6. Hue 1.0 would give 12, one past the end, so it is clamped
            // to 11.
            const int index = std::clamp(static_cast<int>(std::floor(hd * 12)), 0, 11);
            // Squaring the saturation favours vivid pixels: at brightness 0.8, saturation 0.9
            // weighs 0.648 and saturation 0.3 only 0.072.
            const double weight = static_cast<double>(sat) * static_cast<double>(sat) * static_cast<double>(bri);
            HueBucket& b = buckets[static_cast<std::size_t>(index)];
            b.score += weight;
            b.hueSum += hd * weight;
            b.satSum += static_cast<double>(sat) * weight;
            b.briSum += static_cast<double>(bri) * weight;
            b.weightSum += weight;
        }
    }
    std::size_t best = 0;
    for (std::size_t i = 1; i < buckets.size(); ++i) {
        if (buckets[i].score > buckets[best].score) best = i;
    }
    const HueBucket& b = buckets[best];
    // Too little colour was found, as in a black-and-white cover, so a light grey is returned.
    // This also keeps the divisions below away from a zero weight.
    if (!(b.weightSum > 0.05)) return Color::rgb(0.92, 0.92, 0.92);
    // A plain average works because one bucket spans a twelfth of the circle and never crosses the
    // point where hue wraps from 1 to 0.
    const double hue = b.hueSum / b.weightSum;
    // Both values are lifted, then held in a range that stays vivid and bright: an average
    // saturation of 0.5 gives 0.61 and is raised to 0.68, while 0.8 gives 0.976 and is cut to
    // 0.95.
    const double sat = std::min(std::max(b.satSum / b.weightSum * 1.22, 0.68), 0.95);
    const double bri = std::min(std::max(b.briSum / b.weightSum * 1.15, 0.76), 1.0);
    return Color::fromQColor(QColor::fromHsvF(static_cast<float>(hue), static_cast<float>(sat), static_cast<float>(bri)));
}

}  // namespace nuvora
