#pragma once

#include <QString>
#include <QUrl>

namespace nuvora {

// A web page's address (http or https, with a host): the only kind of address
// taken from outside input (a feed, an invitation) that is handed to the
// desktop to open, so such input never picks a file, share or program.
inline bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

}  // namespace nuvora
