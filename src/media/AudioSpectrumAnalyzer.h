#pragma once

#include <QObject>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/Published.h"
#include "base/Time.h"

namespace nuvora {

class AudioCapture;
class Clock;

// What one buffer says: its loudness and six single-frequency band strengths.
struct SpectrumFrame {
    float rms = 0;
    float framePeak = 0;
    std::array<float, 6> bands{};
};

// The analysis of one buffer, touching no state, so it runs on the capture
// thread. Six Goertzel filters instead of a full transform keep it cheap.
class SpectrumDSP final {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr std::size_t kMaxSamples = 512;
    static constexpr std::size_t kMinSamples = 64;  // 256 bytes of float
    static constexpr std::array<float, 6> kFrequencies{80, 200, 500, 1200, 2800, 6000};
    static constexpr std::array<float, 6> kGains{1.0f, 1.35f, 1.85f, 2.35f, 3.0f, 3.8f};

    // Nothing for a buffer too short to use; at most the first 512 samples count.
    static std::optional<SpectrumFrame> analyze(const float* samples, std::size_t count);
};

// Turns frames into the published levels: a slowly following peak for
// normalisation, a fast rise and slow fall, and at most one publication per
// 32 ms of the times given.
class SpectrumSmoother final {
public:
    static constexpr double kPublishGap = 0.032;

    // The new levels when this frame publishes.
    std::optional<std::array<float, 6>> feed(const SpectrumFrame& frame, double nowSeconds);

    float runningPeak() const { return runningPeak_; }
    const std::array<float, 6>& smoothed() const { return smoothed_; }

private:
    std::array<float, 6> smoothed_{};
    float runningPeak_ = 0.08f;
    std::optional<double> lastPublish_;
};

// The system-audio level meter: six smoothed band levels for the waveform and
// the loudness of the latest buffer. Buffers are analysed on the capture's
// thread; every member is used on the main thread, where results land.
// Opening the monitor is the permission: a start that cannot open it leaves
// isCapturing false.
class AudioSpectrumAnalyzer final {
public:
    AudioSpectrumAnalyzer(AudioCapture& capture, Clock& clock);
    ~AudioSpectrumAnalyzer();
    AudioSpectrumAnalyzer(const AudioSpectrumAnalyzer&) = delete;
    AudioSpectrumAnalyzer& operator=(const AudioSpectrumAnalyzer&) = delete;

    static AudioSpectrumAnalyzer& shared();

    Published<std::vector<double>> levels{std::vector<double>(6, 0.15)};  // 0.08...1 once capture runs
    Published<bool> isCapturing{false};

    // RMS of the latest buffer; 0.05 when capture starts, 0 when the stream dies.
    float currentRMS() const { return currentRMS_; }
    // When the current capture started, on the clock's monotonic time.
    Duration captureStartTime() const { return captureStartTime_; }
    // A start has been asked for and the monitor has not answered yet.
    bool isStartPending() const { return startPending_; }

    // There is no prompt here: both start when not capturing.
    void startIfPermitted();
    void requestPermissionAndStart();
    void startCapture();
    // Also cancels a start still waiting for the monitor.
    void stopCapture();

    const SpectrumSmoother& smoother() const { return smoother_; }

private:
    void started(std::uint64_t session, bool ok);
    void analysed(std::uint64_t session, const SpectrumFrame& frame);
    void ended(std::uint64_t session);
    template <class F>
    void toMain(F fn);

    AudioCapture& capture_;
    Clock& clock_;
    QObject receiver_;  // main-thread target of the capture thread's results
    std::uint64_t session_ = 0;  // results of earlier sessions are dropped
    bool startPending_ = false;
    bool streamRunning_ = false;
    float currentRMS_ = 0;
    Duration captureStartTime_{};
    SpectrumSmoother smoother_;
};

}  // namespace nuvora
