#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace nuvora {

struct HttpRequest {
    QUrl url;
    int timeoutMs = 0;           // 0: no time limit of our own
    bool alwaysNetwork = false;  // ignore any locally cached answer
    QList<QPair<QByteArray, QByteArray>> headers;
};

struct HttpResponse {
    // An HTTP answer arrived (any status); false for a transport error, a
    // time-out or an address that is not http or https.
    bool received = false;
    int status = 0;
    QByteArray body;
};

// Web requests. get() blocks until the answer or the failure, so callers run
// it on the background executor; implementations are safe to call from any
// thread.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual HttpResponse get(const HttpRequest& request) = 0;
};

}  // namespace nuvora
