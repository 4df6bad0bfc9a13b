#include "support/PulseAudioServer.h"

#include <QDir>
#include <QStandardPaths>

#include "support/PumpUntil.h"

namespace nuvora::testing {

PulseAudioServer::PulseAudioServer(Microphone microphone) : microphone_(microphone) {
    QDir(dir_.path()).mkpath(QStringLiteral("run"));
    QDir(dir_.path()).mkpath(QStringLiteral("home"));
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("HOME"), dir_.filePath(QStringLiteral("home")));
    env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.filePath(QStringLiteral("run")));
    env_.insert(QStringLiteral("PULSE_RUNTIME_PATH"), dir_.filePath(QStringLiteral("run")));
    env_.insert(QStringLiteral("PULSE_SERVER"), address());
}

PulseAudioServer::~PulseAudioServer() {
    stop();
    if (!serverNamed_) return;
    if (hadServer_) {
        qputenv("PULSE_SERVER", savedServer_);
    } else {
        qunsetenv("PULSE_SERVER");
    }
}

QString PulseAudioServer::missingTool() {
    for (const char* tool : {"pulseaudio", "pactl", "parec"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return QString::fromLatin1(tool);
    }
    return {};
}

QString PulseAudioServer::address() const { return QStringLiteral("unix:") + dir_.filePath(QStringLiteral("native")); }

bool PulseAudioServer::start() {
    process_.setProcessEnvironment(env_);
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(QProcess::nullDevice());
    // As root it runs only as a per-user instance with module loading allowed;
    // -n skips the default script, so only these modules load.
    QStringList args = {QStringLiteral("--daemonize=no"), QStringLiteral("--system=no"),
                        QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disallow-exit"),
                        QStringLiteral("--disallow-module-loading=no"), QStringLiteral("--use-pid-file=no"),
                        QStringLiteral("--realtime=no"), QStringLiteral("--high-priority=no"), QStringLiteral("-n"),
                        QStringLiteral("--load=module-null-sink sink_name=test_sink")};
    if (microphone_ == Microphone::nullSource) args << QStringLiteral("--load=module-null-source source_name=test_source");
    args << QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") +
                dir_.filePath(QStringLiteral("native"));
    process_.start(QStandardPaths::findExecutable(QStringLiteral("pulseaudio")), args);
    if (!process_.waitForStarted(3000)) return false;
    if (!serverNamed_) {
        hadServer_ = qEnvironmentVariableIsSet("PULSE_SERVER");
        savedServer_ = qgetenv("PULSE_SERVER");
        serverNamed_ = true;
    }
    qputenv("PULSE_SERVER", address().toUtf8());
    for (int i = 0; i < 100; ++i) {
        if (pactl({QStringLiteral("info")})) return true;
        process_.waitForFinished(50);
        if (process_.state() == QProcess::NotRunning) return false;
    }
    return false;
}

void PulseAudioServer::stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(3000)) kill();
}

void PulseAudioServer::kill() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(3000);
}

std::optional<QString> PulseAudioServer::pactl(const QStringList& args) const {
    QProcess p;
    p.setProcessEnvironment(env_);
    p.start(QStringLiteral("pactl"), args);
    if (!p.waitForFinished(3000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished(1000);
        return std::nullopt;
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool PulseAudioServer::record(QProcess& recorder, const QString& device) const {
    recorder.setProcessEnvironment(env_);
    recorder.setStandardOutputFile(QProcess::nullDevice());
    recorder.setStandardErrorFile(QProcess::nullDevice());
    recorder.start(QStringLiteral("parec"), {QStringLiteral("--device=") + device, QStringLiteral("--raw")});
    return recorder.waitForStarted(3000);
}

}  // namespace nuvora::testing
