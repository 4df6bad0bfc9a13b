#pragma once

#include <QByteArray>
#include <QUrl>

#include <optional>

namespace nuvora {

// One blocking GET on the calling thread, for background work. Redirects are
// followed. The body comes back whatever the HTTP status (a 404 page is still
// an answer); nothing only when the transfer itself failed or timed out.
class WebClient final {
public:
    static std::optional<QByteArray> get(const QUrl& url, int timeoutMs, const QByteArray& userAgent = {});
};

}  // namespace nuvora
