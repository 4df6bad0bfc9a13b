#include "media/WebClient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace nuvora {

std::optional<QByteArray> WebClient::get(const QUrl& url, int timeoutMs, const QByteArray& userAgent) {
    if (!url.isValid() || url.isRelative()) return std::nullopt;
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (!userAgent.isEmpty()) request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec();
    // Qt reports HTTP error statuses as errors too; a reply that carries a
    // status came from the server, and its body is the answer.
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() &&
        reply->error() != QNetworkReply::NoError) {
        return std::nullopt;
    }
    if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError) {
        return std::nullopt;
    }
    return reply->readAll();
}

}  // namespace nuvora
