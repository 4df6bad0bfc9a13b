#pragma once

#include <QString>

#include <memory>

#include "platform/AudioCapture.h"

namespace nuvora {

// Records a PulseAudio source (by default the default sink's monitor) on a
// libpulse threaded main loop, the capture's own thread, in buffers of 512
// samples. The server is PULSE_SERVER's or the usual one unless given; none
// is ever spawned.
class PulseAudioCapture final : public AudioCapture {
public:
    explicit PulseAudioCapture(QString server = {}, QString source = QStringLiteral("@DEFAULT_MONITOR@"));
    ~PulseAudioCapture() override;
    PulseAudioCapture(const PulseAudioCapture&) = delete;
    PulseAudioCapture& operator=(const PulseAudioCapture&) = delete;

    void start(int sampleRate, Callbacks callbacks) override;
    void stop() override;

    static constexpr std::size_t kSamplesPerBuffer = 512;

    struct Session;

private:
    QString server_;
    QString source_;
    std::unique_ptr<Session> session_;
};

}  // namespace nuvora
