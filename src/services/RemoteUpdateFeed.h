#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "model/SettingsEnums.h"

namespace nuvora {

// The update feed document: the newest version, where to get it, a short
// bilingual announcement and a changelog. Decoding is all or nothing.
struct RemoteUpdateFeed {
    struct Announcement {
        std::optional<QString> vi;
        std::optional<QString> en;
    };
    struct ChangelogEntry {
        std::optional<QString> version;
        std::optional<QString> date;
        std::optional<QString> titleVi;
        std::optional<QString> titleEn;
        std::optional<QStringList> itemsVi;
        std::optional<QStringList> itemsEn;
    };

    QString latestVersion;
    std::optional<QString> releaseDate;
    std::optional<QString> downloadUrl;
    std::optional<bool> bannerEnabled;
    std::optional<Announcement> announcement;
    std::optional<std::vector<ChangelogEntry>> changelog;

    // Nothing when the body is not a JSON object, lacks a text latestVersion,
    // or has a wrong type anywhere (null reads as absent).
    static std::optional<RemoteUpdateFeed> decode(const QByteArray& body);

    // The texts in the interface language, else the other one, else empty;
    // only the first changelog entry counts.
    QString announcementText(AppLanguage language) const;
    QString changelogTitle(AppLanguage language) const;
    QStringList changelogItems(AppLanguage language) const;
};

}  // namespace nuvora
