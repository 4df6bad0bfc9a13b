/*
 * Turns the body of an update feed into a struct and picks its display texts in one of two
 * languages. decode insists on latestVersion, then sends the optional fields through member, which
 * reports a wrong type through one shared flag. That flag is looked at once, after the last field,
 * and decides whether the struct is returned at all. The text getters work on the decoded struct
 * and leave the language fallback to chosen.
 */
#include "services/RemoteUpdateFeed.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace nuvora {

namespace {

// One optional member: absent or null gives nothing; a value of the wrong
// type fails the whole document (ok = false).
template <class T, class Read>
std::optional<T> member(const QJsonObject& object, const char* key, bool& ok, Read read) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    // Absence has been dealt with above, so an empty result here can only mean a wrong type. The
    // flag is only ever lowered, so a good member read later can't hide an earlier failure.
    std::optional<T> result = read(value);
    if (!result) ok = false;
    return result;
}

std::optional<QString> text(const QJsonValue& v) {
    if (!v.isString()) return std::nullopt;
    return v.toString();
}

std::optional<QStringList> texts(const QJsonValue& v) {
    if (!v.isArray()) return std::nullopt;
    QStringList list;
    for (const QJsonValue& item : v.toArray()) {
        // Null is not skipped inside a list as it is for a member: ["a", null] fails the list, and
        // through member the document.
        if (!item.isString()) return std::nullopt;
        list.push_back(item.toString());
    }
    return list;
}

template <class T>
std::optional<T> chosen(AppLanguage language, const std::optional<T>& vi, const std::optional<T>& en) {
    // Only a missing value falls back. An empty string or list counts as present, so vi "" with en
    // "Hello" gives "" for Vietnamese.
    const auto& mine = language == AppLanguage::vi ? vi : en;
    const auto& other = language == AppLanguage::vi ? en : vi;
    return mine ? mine : other;
}

}  // namespace

std::optional<RemoteUpdateFeed> RemoteUpdateFeed::decode(const QByteArray& body) {
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    // Malformed JSON parses to a null document, which is no object and so ends here too.
    if (!doc.isObject()) return std::nullopt;
    const QJsonObject root = doc.object();
    const QJsonValue latest = root.value(QLatin1String("latestVersion"));
    // Read without member, because absent and null must fail here and not pass as an empty
    // optional.
    if (!latest.isString()) return std::nullopt;

    bool ok = true;
    RemoteUpdateFeed feed;
    feed.latestVersion = latest.toString();
    feed.releaseDate = member<QString>(root, "releaseDate", ok, text);
    feed.downloadUrl = member<QString>(root, "downloadUrl", ok, text);
    feed.bannerEnabled = member<bool>(root, "bannerEnabled", ok, [](const QJsonValue& v) -> std::optional<bool> {
        if (!v.isBool()) return std::nullopt;
        return v.toBool();
    });
    feed.announcement =
        member<Announcement>(root, "announcement", ok, [&ok](const QJsonValue& v) -> std::optional<Announcement> {
            if (!v.isObject()) return std::nullopt;
            const QJsonObject o = v.toObject();
            // The nested reads lower the same flag: {"vi": 5} still yields an Announcement here,
            // but the document is dropped at the end.
            return Announcement{member<QString>(o, "vi", ok, text), member<QString>(o, "en", ok, text)};
        });
    feed.changelog = member<std::vector<ChangelogEntry>>(
        root, "changelog", ok, [&ok](const QJsonValue& v) -> std::optional<std::vector<ChangelogEntry>> {
            if (!v.isArray()) return std::nullopt;
            std::vector<ChangelogEntry> entries;
            for (const QJsonValue& element : v.toArray()) {
                // A null entry fails the document, while a null field inside an entry reads as
                // absent.
                if (!element.isObject()) return std::nullopt;
                const QJsonObject o = element.toObject();
                entries.push_back({member<QString>(o, "version", ok, text), member<QString>(o, "date", ok, text),
                                   member<QString>(o, "title_vi", ok, text), member<QString>(o, "title_en", ok, text),
                                   member<QStringList>(o, "items_vi", ok, texts),
                                   member<QStringList>(o, "items_en", ok, texts)});
            }
            return entries;
        });
    if (!ok) return std::nullopt;
    return feed;
}

QString RemoteUpdateFeed::announcementText(AppLanguage language) const {
    if (!announcement) return {};
    return chosen(language, announcement->vi, announcement->en).value_or(QString());
}

QString RemoteUpdateFeed::changelogTitle(AppLanguage language) const {
    if (!changelog || changelog->empty()) return {};
    return chosen(language, changelog->front().titleVi, changelog->front().titleEn).value_or(QString());
}

// Title and items choose their language separately, so an entry with title_vi and only items_en
// shows a Vietnamese title over English items.
QStringList RemoteUpdateFeed::changelogItems(AppLanguage language) const {
    if (!changelog || changelog->empty()) return {};
    return chosen(language, changelog->front().itemsVi, changelog->front().itemsEn).value_or(QStringList());
}

}  // namespace nuvora
