#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace nuvora::testing {

// A private PulseAudio server in a temporary folder, with one null sink
// ("test_sink") and, unless asked not to, one null source ("test_source", a
// microphone that records silence; without it the default source is the
// sink's monitor), reached through its own socket. Once started, this
// process's PULSE_SERVER names it; the old value comes back when it goes.
class PulseAudioServer {
public:
    enum class Microphone { nullSource, none };
    explicit PulseAudioServer(Microphone microphone = Microphone::nullSource);
    ~PulseAudioServer();
    PulseAudioServer(const PulseAudioServer&) = delete;
    PulseAudioServer& operator=(const PulseAudioServer&) = delete;

    // Empty when pulseaudio, pactl or parec is not installed.
    static QString missingTool();
    // Starts it (again, after stop or kill, on the same socket) and waits
    // until it answers.
    bool start();
    void stop();
    // Ends it at once, as a crash would.
    void kill();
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
    Microphone microphone_;
    QByteArray savedServer_;
    bool hadServer_ = false;
    bool serverNamed_ = false;
};

}  // namespace nuvora::testing
