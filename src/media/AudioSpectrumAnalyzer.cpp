#include "media/AudioSpectrumAnalyzer.h"

#include <QMetaObject>

#include <algorithm>
#include <cmath>

#include "base/Clock.h"
#include "base/Shared.h"
#include "platform/AudioCapture.h"

namespace nuvora {

std::optional<SpectrumFrame> SpectrumDSP::analyze(const float* samples, std::size_t count) {
    if (!samples || count < kMinSamples) return std::nullopt;
    const std::size_t n = std::min(count, kMaxSamples);
    SpectrumFrame frame;
    float sumSquares = 0;
    for (std::size_t k = 0; k < n; ++k) sumSquares += samples[k] * samples[k];
    const auto fn = static_cast<float>(n);
    frame.rms = std::sqrt(sumSquares / fn);
    float peak = 0.001f;
    for (std::size_t band = 0; band < kFrequencies.size(); ++band) {
        const float c = 2.0f * std::cos(kFrequencies[band] * 6.283185f / static_cast<float>(kSampleRate));
        float s1 = 0;
        float s2 = 0;
        for (std::size_t k = 0; k < n; ++k) {
            const float s = samples[k] + c * s1 - s2;
            s2 = s1;
            s1 = s;
        }
        const float power = s1 * s1 + s2 * s2 - c * s1 * s2;
        const float value = std::sqrt(std::max(power, 0.0f)) / fn * kGains[band] + 0.35f * frame.rms;
        frame.bands[band] = value;
        peak = std::max(peak, value);
    }
    frame.framePeak = peak;
    return frame;
}

std::optional<std::array<float, 6>> SpectrumSmoother::feed(const SpectrumFrame& frame, double nowSeconds) {
    if (lastPublish_ && nowSeconds - *lastPublish_ < kPublishGap) return std::nullopt;
    lastPublish_ = nowSeconds;
    runningPeak_ = std::max(0.96f * runningPeak_ + 0.04f * frame.framePeak, 0.035f);
    const float norm = std::max(1.15f * runningPeak_, 0.04f);
    for (std::size_t i = 0; i < smoothed_.size(); ++i) {
        float v = std::pow(frame.bands[i] / norm, 0.78f);
        v = std::isnan(v) ? 0.08f : std::clamp(v, 0.08f, 1.0f);
        const float s = smoothed_[i];
        const float factor = v > s ? 0.62f : 0.22f;
        smoothed_[i] = s + (v - s) * factor;
    }
    return smoothed_;
}

AudioSpectrumAnalyzer::AudioSpectrumAnalyzer(AudioCapture& capture, Clock& clock) : capture_(capture), clock_(clock) {}

AudioSpectrumAnalyzer::~AudioSpectrumAnalyzer() {
    // After stop() no capture callback runs; queued results die with receiver_.
    if (startPending_ || streamRunning_) capture_.stop();
}

AudioSpectrumAnalyzer& AudioSpectrumAnalyzer::shared() { return Shared<AudioSpectrumAnalyzer>::get(); }

// Straight through when already on the main thread (a fake capture), queued
// from the capture thread.
template <class F>
void AudioSpectrumAnalyzer::toMain(F fn) {
    QMetaObject::invokeMethod(&receiver_, std::move(fn), Qt::AutoConnection);
}

void AudioSpectrumAnalyzer::startIfPermitted() { startCapture(); }

void AudioSpectrumAnalyzer::requestPermissionAndStart() { startCapture(); }

void AudioSpectrumAnalyzer::startCapture() {
    // A second request while one waits must not open a second stream.
    if (isCapturing.get() || streamRunning_ || startPending_) return;
    startPending_ = true;
    const std::uint64_t session = ++session_;
    AudioCapture::Callbacks callbacks;
    callbacks.started = [this, session](bool ok) { toMain([this, session, ok] { started(session, ok); }); };
    callbacks.buffer = [this, session](const float* samples, std::size_t count) {
        if (auto frame = SpectrumDSP::analyze(samples, count)) {
            toMain([this, session, f = *frame] { analysed(session, f); });
        }
    };
    callbacks.ended = [this, session] { toMain([this, session] { ended(session); }); };
    capture_.start(SpectrumDSP::kSampleRate, std::move(callbacks));
}

void AudioSpectrumAnalyzer::stopCapture() {
    if (startPending_) {
        startPending_ = false;
        ++session_;
        capture_.stop();
        return;
    }
    if (!streamRunning_) return;
    streamRunning_ = false;
    ++session_;
    isCapturing = false;
    capture_.stop();
}

void AudioSpectrumAnalyzer::started(std::uint64_t session, bool ok) {
    if (session != session_ || !startPending_) return;
    startPending_ = false;
    if (!ok) {
        ++session_;
        capture_.stop();
        isCapturing = false;
        return;
    }
    streamRunning_ = true;
    captureStartTime_ = clock_.monotonic();
    currentRMS_ = 0.05f;
    isCapturing = true;
}

void AudioSpectrumAnalyzer::analysed(std::uint64_t session, const SpectrumFrame& frame) {
    if (session != session_ || !streamRunning_) return;
    currentRMS_ = frame.rms;
    if (auto published = smoother_.feed(frame, toSeconds(clock_.monotonic()))) {
        levels = std::vector<double>(published->begin(), published->end());
    }
}

void AudioSpectrumAnalyzer::ended(std::uint64_t session) {
    if (session != session_ || !streamRunning_) return;
    streamRunning_ = false;
    ++session_;
    capture_.stop();
    currentRMS_ = 0;
    isCapturing = false;
}

}  // namespace nuvora
