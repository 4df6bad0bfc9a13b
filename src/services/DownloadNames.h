#pragma once

#include <QString>
#include <QStringList>

namespace nuvora {

// How names in the download folder read: which are partial downloads, which
// are shown, what the island calls them.
class DownloadNames {
public:
    // "crdownload", "download", "part", "opdownload", "aria2", "tmp", "dmgpart".
    static const QStringList& activeExtensions();

    // The text after the last ".", unless that "." starts the name (".cache"
    // has none); empty when there is none.
    static QString extension(const QString& name);
    static QString withoutExtension(const QString& name);
    static bool hasPartialExtension(const QString& name);
    // A browser's hidden temporary name (".com.google.Chrome.…", ".com.brave.Browser.…").
    static bool hasBrowserTemporaryPrefix(const QString& name);
    // A partial extension or a browser's temporary prefix: the only names a
    // cancel may delete.
    static bool isPartialDownloadName(const QString& name);
    // Not ".DS_Store" or ".localized"; a dot-name only when it names a browser
    // or has a partial extension.
    static bool isVisible(const QString& name);
    // What the island shows for a partial file: the name without its partial
    // extension; "Downloading File..." for names that say nothing.
    static QString displayName(const QString& name);

    static QString downloadingFileText() { return QStringLiteral("Downloading File..."); }
};

}  // namespace nuvora
