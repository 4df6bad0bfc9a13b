#include "platform/linux/LocalSocketSingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

#include <utility>

namespace nuvora {

namespace {

constexpr char kReopenLine[] = "reopen\n";
constexpr int kConnectTimeoutMs = 1000;

}  // namespace

LocalSocketSingleInstance::LocalSocketSingleInstance(QString socketPath) : path_(std::move(socketPath)) {}

LocalSocketSingleInstance::~LocalSocketSingleInstance() {
    if (server_) server_->close();  // also removes the socket file
}

QString LocalSocketSingleInstance::defaultSocketPath() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) {
        return QDir::tempPath() + QStringLiteral("/app.nuvora.Island-") + QString::number(::getuid());
    }
    return dir + QStringLiteral("/app.nuvora.Island");
}

SingleInstance::Claim LocalSocketSingleInstance::claim(std::function<void()> onReopen) {
    {
        QLocalSocket probe;
        probe.connectToServer(path_);
        if (probe.waitForConnected(kConnectTimeoutMs)) {
            // The kernel keeps the line for the server after this end closes.
            probe.write(kReopenLine);
            probe.waitForBytesWritten(kConnectTimeoutMs);
            probe.disconnectFromServer();
            return Claim::alreadyRunning;
        }
    }
    // Nobody answers: a file left behind, or none at all.
    QLocalServer::removeServer(path_);
    onReopen_ = std::move(onReopen);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(path_)) {
        server_.reset();
        return Claim::first;
    }
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
        while (QLocalSocket* peer = server_->nextPendingConnection()) {
            auto readLines = [this, peer] {
                while (peer->canReadLine()) {
                    if (peer->readLine() == kReopenLine && onReopen_) onReopen_();
                }
            };
            QObject::connect(peer, &QLocalSocket::readyRead, peer, readLines);
            QObject::connect(peer, &QLocalSocket::disconnected, peer, [peer, readLines] {
                readLines();
                peer->deleteLater();
            });
            readLines();  // the line may have come with the connection
        }
    });
    return Claim::first;
}

}  // namespace nuvora
