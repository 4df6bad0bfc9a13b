#include "platform/linux/PulseAudioDeviceState.h"

#include <pulse/pulseaudio.h>


namespace nuvora {

namespace {
constexpr pa_usec_t kReconnectDelay = 2 * PA_USEC_PER_SEC;
}

// Touched only on libpulse's thread, or with its lock held.
struct PulseAudioDeviceState::Pulse {
    std::shared_ptr<std::atomic<bool>> running;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_time_event* retry = nullptr;

    pa_mainloop_api* api() { return pa_threaded_mainloop_get_api(loop); }

    void connect() {
        context = pa_context_new(api(), "Nuvora Island output state");
        if (!context) return scheduleRetry();
        pa_context_set_state_callback(context, &Pulse::onState, this);
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) lost();
    }

    void lost() {
        running->store(false);
        if (context) {
            pa_context_set_state_callback(context, nullptr, nullptr);
            pa_context_set_subscribe_callback(context, nullptr, nullptr);
            pa_context_disconnect(context);
            pa_context_unref(context);
            context = nullptr;
        }
        scheduleRetry();
    }

    void scheduleRetry() {
        timeval when{};
        pa_timeval_add(pa_gettimeofday(&when), kReconnectDelay);
        if (retry) {
            api()->time_restart(retry, &when);
        } else {
            retry = api()->time_new(api(), &when, &Pulse::onRetry, this);
        }
    }

    void read() {
        if (pa_operation* op = pa_context_get_server_info(context, &Pulse::onServer, this)) pa_operation_unref(op);
    }

    static void onRetry(pa_mainloop_api*, pa_time_event*, const timeval*, void* userdata) {
        auto* self = static_cast<Pulse*>(userdata);
        if (!self->context) self->connect();
    }

    static void onState(pa_context* c, void* userdata) {
        auto* self = static_cast<Pulse*>(userdata);
        switch (pa_context_get_state(c)) {
        case PA_CONTEXT_READY: {
            pa_context_set_subscribe_callback(c, &Pulse::onEvent, self);
            const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER);
            if (pa_operation* op = pa_context_subscribe(c, mask, nullptr, nullptr)) pa_operation_unref(op);
            self->read();
            break;
        }
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED: self->lost(); break;
        default: break;
        }
    }

    static void onEvent(pa_context* c, pa_subscription_event_type_t, uint32_t, void* userdata) {
        auto* self = static_cast<Pulse*>(userdata);
        if (c == self->context) self->read();
    }

    static void onServer(pa_context* c, const pa_server_info* info, void* userdata) {
        auto* self = static_cast<Pulse*>(userdata);
        if (c != self->context) return;
        if (!info || !info->default_sink_name) {
            self->running->store(false);
            return;
        }
        if (pa_operation* op = pa_context_get_sink_info_by_name(c, info->default_sink_name, &Pulse::onSink, self)) {
            pa_operation_unref(op);
        }
    }

    static void onSink(pa_context* c, const pa_sink_info* info, int eol, void* userdata) {
        auto* self = static_cast<Pulse*>(userdata);
        if (c != self->context) return;
        if (eol < 0) self->running->store(false);
        if (eol != 0 || !info) return;
        self->running->store(info->state == PA_SINK_RUNNING);
    }
};

PulseAudioDeviceState::PulseAudioDeviceState()
    : running_(std::make_shared<std::atomic<bool>>(false)), pulse_(std::make_unique<Pulse>()) {
    pulse_->running = running_;
    pulse_->loop = pa_threaded_mainloop_new();
    if (!pulse_->loop) return;
    pa_threaded_mainloop_set_name(pulse_->loop, "nuvora-sink-state");
    pa_threaded_mainloop_lock(pulse_->loop);
    pulse_->connect();
    pa_threaded_mainloop_unlock(pulse_->loop);
    if (pa_threaded_mainloop_start(pulse_->loop) < 0) {
        pa_threaded_mainloop_free(pulse_->loop);
        pulse_->loop = nullptr;
    }
}

PulseAudioDeviceState::~PulseAudioDeviceState() {
    if (!pulse_->loop) return;
    pa_threaded_mainloop_lock(pulse_->loop);
    if (pulse_->retry) pulse_->api()->time_free(pulse_->retry);
    pulse_->retry = nullptr;
    if (pulse_->context) {
        pa_context_set_state_callback(pulse_->context, nullptr, nullptr);
        pa_context_set_subscribe_callback(pulse_->context, nullptr, nullptr);
        pa_context_disconnect(pulse_->context);
        pa_context_unref(pulse_->context);
        pulse_->context = nullptr;
    }
    pa_threaded_mainloop_unlock(pulse_->loop);
    pa_threaded_mainloop_stop(pulse_->loop);
    pa_threaded_mainloop_free(pulse_->loop);
}

}  // namespace nuvora
