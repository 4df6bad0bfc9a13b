#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace nuvora::testing {

// A private PulseAudio server in a temporary folder, with one null sink
// ("test_sink") and one null source ("test_source", a microphone that
// records silence), reached through its own socket. While it runs, this
// process's PULSE_SERVER names it; the old value comes back when it goes.
class PulseAudioServer {
public:
    PulseAudioServer();
    ~PulseAudioServer();
    PulseAudioServer(const PulseAudioServer&) = delete;
    PulseAudioServer& operator=(const PulseAudioServer&) = delete;

    // Empty when pulseaudio, pactl or parec is not installed.
    static QString missingTool();
    bool start();
    QString address() const;
    const QProcessEnvironment& environment() const { return env_; }

    // pactl's output; nothing when it failed.
    std::optional<QString> pactl(const QStringList& args) const;
    // Starts parec recording from device into nowhere, on this server.
    bool record(QProcess& recorder, const QString& device) const;

private:
    QTemporaryDir dir_;
    QProcessEnvironment env_;
    QProcess process_;
    QByteArray savedServer_;
    bool hadServer_ = false;
};

}  // namespace nuvora::testing
