#pragma once

#include <pulse/pulseaudio.h>

#include <functional>

namespace nuvora {

// A connection to the PulseAudio server (PULSE_SERVER, or the usual one;
// PipeWire's Pulse server too) on a libpulse thread of its own, following the
// given kinds of server events. A lost or refused connection is tried again
// every 2 s. The handlers run on that thread with its lock held; none runs
// once the connection is destroyed.
class PulseConnection {
public:
    struct Handlers {
        std::function<void(pa_context*)> ready;    // connected, events followed: read the server
        std::function<void(pa_context*)> changed;  // one of the followed events
        std::function<void()> lost;                // the server went away or refused
    };

    PulseConnection(const char* clientName, const char* threadName, pa_subscription_mask_t events, Handlers handlers);
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // The context while connected or connecting, else null. Read on libpulse's
    // thread or with its lock held; answers from a context that is no longer
    // this one are stale.
    pa_context* context() const { return context_; }
    // False when libpulse's thread could not be started: nothing will come.
    bool running() const { return loop_ != nullptr; }

    // Runs fn with the thread's lock held, for calls from other threads;
    // false without a thread.
    template <class Fn>
    bool locked(Fn fn) {
        if (!loop_) return false;
        pa_threaded_mainloop_lock(loop_);
        const bool ok = fn();
        pa_threaded_mainloop_unlock(loop_);
        return ok;
    }

private:
    pa_mainloop_api* api() { return pa_threaded_mainloop_get_api(loop_); }
    void connect();
    void fail(pa_context* c);
    void scheduleRetry();
    static void onRetry(pa_mainloop_api*, pa_time_event*, const timeval*, void* self);
    static void onState(pa_context* c, void* self);
    static void onEvent(pa_context* c, pa_subscription_event_type_t, uint32_t, void* self);

    const char* clientName_;
    pa_subscription_mask_t events_;
    Handlers handlers_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_context* dead_ = nullptr;  // a failed context, released on the next try (not inside its own callback)
    pa_time_event* retry_ = nullptr;
};

}  // namespace nuvora
