#include "support/XvfbServer.h"

#include <QDeadlineTimer>
#include <QFileInfo>

namespace nuvora::testing {

QString XvfbServer::executable() {
    const QString path = QStringLiteral("/usr/bin/Xvfb");
    return QFileInfo(path).isExecutable() ? path : QString();
}

XvfbServer::XvfbServer(int width, int height) {
    const QString exe = executable();
    if (exe.isEmpty()) return;
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.setStandardErrorFile(QProcess::nullDevice());
    // The server writes its display number to fd 1 once it accepts clients.
    process_.start(exe, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("%1x%2x24").arg(width).arg(height), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!process_.waitForStarted(3000)) return;
    QByteArray out;
    const QDeadlineTimer deadline(10000);
    while (!out.contains('\n') && !deadline.hasExpired() && process_.state() == QProcess::Running) {
        process_.waitForReadyRead(50);
        out += process_.readAllStandardOutput();
    }
    bool ok = false;
    const int number = out.trimmed().toInt(&ok);
    if (ok) display_ = QStringLiteral(":%1").arg(number);
}

XvfbServer::~XvfbServer() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

bool XvfbServer::kill() {
    if (process_.state() == QProcess::NotRunning) return true;
    process_.kill();
    return process_.waitForFinished(5000);
}

}  // namespace nuvora::testing
