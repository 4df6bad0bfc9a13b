#include "platform/linux/PulseConnection.h"

namespace nuvora {

namespace {
constexpr pa_usec_t kReconnectDelay = 2 * PA_USEC_PER_SEC;
}

PulseConnection::PulseConnection(const char* clientName, const char* threadName, pa_subscription_mask_t events,
                                 Handlers handlers)
    : clientName_(clientName), events_(events), handlers_(std::move(handlers)) {
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) return;
    pa_threaded_mainloop_set_name(loop_, threadName);
    pa_threaded_mainloop_lock(loop_);
    connect();
    pa_threaded_mainloop_unlock(loop_);
    if (pa_threaded_mainloop_start(loop_) < 0) {
        for (pa_context* c : {context_, dead_}) {
            if (c) pa_context_unref(c);
        }
        context_ = dead_ = nullptr;
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
    }
}

PulseConnection::~PulseConnection() {
    if (!loop_) return;
    pa_threaded_mainloop_lock(loop_);
    for (pa_context* c : {context_, dead_}) {
        if (!c) continue;
        pa_context_set_state_callback(c, nullptr, nullptr);
        pa_context_set_subscribe_callback(c, nullptr, nullptr);
        pa_context_disconnect(c);
        pa_context_unref(c);
    }
    context_ = dead_ = nullptr;
    if (retry_) api()->time_free(retry_);
    retry_ = nullptr;
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

void PulseConnection::connect() {
    if (dead_) {
        pa_context_unref(dead_);
        dead_ = nullptr;
    }
    context_ = pa_context_new(api(), clientName_);
    if (!context_) return scheduleRetry();
    pa_context_set_state_callback(context_, &PulseConnection::onState, this);
    pa_context* c = context_;
    if (pa_context_connect(c, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) fail(c);
}

void PulseConnection::scheduleRetry() {
    timeval when{};
    pa_timeval_add(pa_gettimeofday(&when), kReconnectDelay);
    if (retry_) {
        api()->time_restart(retry_, &when);
    } else {
        retry_ = api()->time_new(api(), &when, &PulseConnection::onRetry, this);
    }
}

// Runs once per context: a failed connect may already have reported it.
void PulseConnection::fail(pa_context* c) {
    if (!c || c != context_) return;
    pa_context_set_state_callback(c, nullptr, nullptr);
    pa_context_set_subscribe_callback(c, nullptr, nullptr);
    context_ = nullptr;
    dead_ = c;
    if (handlers_.lost) handlers_.lost();
    scheduleRetry();
}

void PulseConnection::onRetry(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
    auto* connection = static_cast<PulseConnection*>(self);
    if (!connection->context_) connection->connect();
}

void PulseConnection::onState(pa_context* c, void* self) {
    auto* connection = static_cast<PulseConnection*>(self);
    switch (pa_context_get_state(c)) {
    case PA_CONTEXT_READY:
        pa_context_set_subscribe_callback(c, &PulseConnection::onEvent, connection);
        if (pa_operation* op = pa_context_subscribe(c, connection->events_, nullptr, nullptr)) pa_operation_unref(op);
        if (connection->handlers_.ready) connection->handlers_.ready(c);
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        connection->fail(c);
        break;
    default:
        break;
    }
}

void PulseConnection::onEvent(pa_context* c, pa_subscription_event_type_t, uint32_t, void* self) {
    auto* connection = static_cast<PulseConnection*>(self);
    if (c == connection->context_ && connection->handlers_.changed) connection->handlers_.changed(c);
}

}  // namespace nuvora
