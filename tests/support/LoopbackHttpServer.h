#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <memory>

namespace nuvora::testing {

// A small HTTP/1.1 server on 127.0.0.1 for the web clients' tests. It answers
// on the thread that made it, so a client blocking on that thread must spin
// its own event loop (QtHttpClient does).
class LoopbackHttpServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        bool silent = false;  // accept the request and never answer it
    };
    struct Request {
        QString target;  // path and query, as sent
        QHash<QByteArray, QByteArray> headers;  // names lower-cased
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // The answer for a path (the query is not part of the match); unknown
    // paths get 404 with an empty body.
    void route(const QString& path, Answer answer) { routes_[path] = std::move(answer); }
    void route(const QString& path, int status, const QByteArray& body) { route(path, Answer{status, body, false}); }

    // http://127.0.0.1:<port> followed by path.
    QUrl url(const QString& path = QStringLiteral("/")) const;
    const QList<Request>& requests() const { return requests_; }
    int requestCount(const QString& path) const;

private:
    void serve(class QTcpSocket* socket);

    QTcpServer server_;
    QHash<QString, Answer> routes_;
    QList<Request> requests_;
};

}  // namespace nuvora::testing
