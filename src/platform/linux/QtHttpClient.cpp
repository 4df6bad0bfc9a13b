#include "platform/linux/QtHttpClient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace nuvora {

HttpResponse QtHttpClient::get(const HttpRequest& request) {
    HttpResponse response;
    const QString scheme = request.url.scheme().toLower();
    if (!request.url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return response;
    }
    QNetworkAccessManager manager;
    QNetworkRequest r(request.url);
    if (request.timeoutMs > 0) r.setTransferTimeout(request.timeoutMs);
    if (request.alwaysNetwork) {
        r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    }
    for (const auto& [name, value] : request.headers) r.setRawHeader(name, value);

    QEventLoop loop;
    QNetworkReply* reply = manager.get(r);
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64) {
        if (received <= bodyLimit_ || tooLarge) return;
        tooLarge = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (tooLarge || reply->bytesAvailable() > bodyLimit_) {
        reply->deleteLater();
        return response;
    }

    // Qt reports error statuses as errors too: only the content and server
    // error ranges still mean a whole answer came.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int error = reply->error();
    const bool answered = error == QNetworkReply::NoError || (error >= 201 && error <= 299) ||
                          (error >= 401 && error <= 499);
    if (status.isValid() && answered) {
        response.received = true;
        response.status = status.toInt();
        response.body = reply->readAll();
    }
    reply->deleteLater();
    return response;
}

}  // namespace nuvora
