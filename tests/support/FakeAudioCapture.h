#pragma once

#include <optional>
#include <vector>

#include "platform/AudioCapture.h"

namespace nuvora::testing {

// A capture the test drives on the test's thread. It keeps the callbacks of
// the latest start even after stop(), so a test can also deliver what a real
// capture had already queued when it was stopped.
class FakeAudioCapture final : public AudioCapture {
public:
    void start(int sampleRate, Callbacks callbacks) override {
        ++startCount;
        lastSampleRate = sampleRate;
        callbacks_ = std::move(callbacks);
        pending_ = true;
        running_ = false;
    }
    void stop() override {
        ++stopCount;
        pending_ = false;
        running_ = false;
    }

    bool isPending() const { return pending_; }
    bool isRunning() const { return running_; }

    void answerStart(bool ok) {
        running_ = pending_ && ok;
        pending_ = false;
        if (auto started = callbacks_.started) started(ok);  // a copy: the callee may restart us
    }
    void feed(const std::vector<float>& samples) {
        if (auto buffer = callbacks_.buffer) buffer(samples.data(), samples.size());
    }
    void end() {
        running_ = false;
        if (auto ended = callbacks_.ended) ended();
    }

    int startCount = 0;
    int stopCount = 0;
    std::optional<int> lastSampleRate;

private:
    Callbacks callbacks_;
    bool pending_ = false;
    bool running_ = false;
};

}  // namespace nuvora::testing
