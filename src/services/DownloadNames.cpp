#include "services/DownloadNames.h"

namespace nuvora {

const QStringList& DownloadNames::activeExtensions() {
    static const QStringList list{QStringLiteral("crdownload"), QStringLiteral("download"), QStringLiteral("part"),
                                  QStringLiteral("opdownload"), QStringLiteral("aria2"),    QStringLiteral("tmp"),
                                  QStringLiteral("dmgpart")};
    return list;
}

QString DownloadNames::extension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) return {};
    return name.mid(dot + 1);
}

QString DownloadNames::withoutExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) return name;
    return name.left(dot);
}

bool DownloadNames::hasPartialExtension(const QString& name) {
    const QString ext = extension(name);
    return !ext.isEmpty() && activeExtensions().contains(ext.toLower());
}

bool DownloadNames::hasBrowserTemporaryPrefix(const QString& name) {
    return name.startsWith(QLatin1String(".com.google.Chrome.")) || name.startsWith(QLatin1String(".com.brave.Browser."));
}

bool DownloadNames::isPartialDownloadName(const QString& name) {
    return hasPartialExtension(name) || hasBrowserTemporaryPrefix(name);
}

bool DownloadNames::isVisible(const QString& name) {
    if (name == QLatin1String(".DS_Store") || name == QLatin1String(".localized")) return false;
    if (!name.startsWith(QLatin1Char('.'))) return true;
    // Brave's temporary name says "brave", not "Brave": without this its
    // download would never be seen.
    if (hasBrowserTemporaryPrefix(name)) return true;
    return name.contains(QLatin1String("Chrome")) || name.contains(QLatin1String("Brave")) ||
           name.contains(QLatin1String("Safari")) || hasPartialExtension(name);
}

QString DownloadNames::displayName(const QString& name) {
    const QString shown = hasPartialExtension(name) ? withoutExtension(name) : name;
    if (shown.startsWith(QLatin1String("Unconfirmed ")) || shown.startsWith(QLatin1String(".com."))) {
        return downloadingFileText();
    }
    return shown;
}

}  // namespace nuvora
