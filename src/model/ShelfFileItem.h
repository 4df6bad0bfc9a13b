#pragma once

#include <QIcon>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <utility>

namespace nuvora {

// One file dropped on the island: a reference to it, never a copy.
struct ShelfFileItem {
    // Draws a fresh id.
    explicit ShelfFileItem(QUrl fileUrl) : id(QUuid::createUuid()), url(std::move(fileUrl)) {}

    QUuid id;
    QUrl url;

    // The last path component ("b" for /a/b/).
    QString name() const {
        QString path = url.path();
        while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
        if (path == QLatin1String("/")) return path;
        return path.section(QLatin1Char('/'), -1);
    }

    // The desktop's icon for the file at the URL's path, read each time.
    QIcon icon() const;

    friend bool operator==(const ShelfFileItem&, const ShelfFileItem&) = default;
};

}  // namespace nuvora
