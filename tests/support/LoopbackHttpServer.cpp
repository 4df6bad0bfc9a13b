#include "support/LoopbackHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace nuvora::testing {

LoopbackHttpServer::LoopbackHttpServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

LoopbackHttpServer::~LoopbackHttpServer() { server_.close(); }

QUrl LoopbackHttpServer::url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
}

int LoopbackHttpServer::requestCount(const QString& path) const {
    int n = 0;
    for (const Request& r : requests_) {
        if (r.target.section(QLatin1Char('?'), 0, 0) == path) ++n;
    }
    return n;
}

void LoopbackHttpServer::serve(QTcpSocket* socket) {
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    const int end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        socket->setProperty("buffer", buffer);
        return;
    }
    socket->setProperty("buffer", QByteArray());
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    Request request;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.target = QString::fromUtf8(first.value(1));
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0) request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    requests_.push_back(request);

    const QString path = request.target.section(QLatin1Char('?'), 0, 0);
    const Answer answer = routes_.value(path, Answer{404, {}, false});
    if (answer.silent) return;
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\n";
    reply += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(answer.body.size()) +
             "\r\nConnection: close\r\n\r\n" + answer.body;
    socket->write(reply);
    socket->disconnectFromHost();
}

}  // namespace nuvora::testing
