#include "platform/linux/PulseMicrophoneActivity.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "platform/linux/PulseConnection.h"

namespace nuvora {

struct PulseMicrophoneActivity::Pulse {
    // What readers see, guarded by mutex.
    std::mutex mutex;
    std::condition_variable answered;
    bool known = false;  // a listing (or the loss of the server) has come
    bool inUse = false;

    // libpulse's thread only: one listing at a time, events during it ask for another.
    bool listing = false;
    bool listAgain = false;
    bool recording = false;

    // Last: its thread stops before the rest goes.
    PulseConnection connection{"Nuvora Island microphone", "nuvora-mic",
                               pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT |
                                                      PA_SUBSCRIPTION_MASK_SERVER),
                               {[this](pa_context* c) { list(c); }, [this](pa_context* c) { list(c); },
                                [this] {
                                    listing = listAgain = false;
                                    settle(false);
                                }}};

    void settle(bool now) {
        {
            std::lock_guard lock(mutex);
            inUse = now;
            known = true;
        }
        answered.notify_all();
    }

    void list(pa_context* c) {
        if (listing) {
            listAgain = true;
            return;
        }
        pa_operation* op = pa_context_get_source_info_list(c, &Pulse::onSource, this);
        if (!op) return;
        pa_operation_unref(op);
        listing = true;
        recording = false;
    }

    static void onSource(pa_context* c, const pa_source_info* info, int eol, void* userdata) {
        auto* self = static_cast<Pulse*>(userdata);
        if (c != self->connection.context()) return;
        if (eol != 0) {
            self->listing = false;
            self->settle(eol > 0 && self->recording);  // a listing cut short counts as none
            if (std::exchange(self->listAgain, false)) self->list(c);
            return;
        }
        if (info && info->monitor_of_sink == PA_INVALID_INDEX && info->state == PA_SOURCE_RUNNING) {
            self->recording = true;
        }
    }
};

PulseMicrophoneActivity::PulseMicrophoneActivity() : pulse_(std::make_unique<Pulse>()) {}

PulseMicrophoneActivity::~PulseMicrophoneActivity() = default;

bool PulseMicrophoneActivity::isInUse() {
    if (!pulse_->connection.running()) return false;
    std::unique_lock lock(pulse_->mutex);
    pulse_->answered.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return pulse_->known; });
    return pulse_->inUse;
}

}  // namespace nuvora
