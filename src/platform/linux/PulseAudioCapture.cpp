#include "platform/linux/PulseAudioCapture.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/mainloop-api.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include <cstring>
#include <vector>

namespace nuvora {

// One start. Every libpulse callback runs on the loop's thread with the loop
// lock held, so clearing `callbacks` under that lock guarantees none runs
// afterwards.
struct PulseAudioCapture::Session {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    Callbacks callbacks;
    QByteArray source;
    pa_sample_spec spec{};
    bool reported = false;  // the start has been answered
    bool finished = false;  // failure or end reported
    std::vector<float> pending;

    void fail() {
        if (finished) return;
        finished = true;
        if (!reported) {
            reported = true;
            if (callbacks.started) callbacks.started(false);
        } else if (callbacks.ended) {
            callbacks.ended();
        }
    }

    static void onContextState(pa_context* c, void* userdata) {
        auto* self = static_cast<Session*>(userdata);
        switch (pa_context_get_state(c)) {
        case PA_CONTEXT_READY:
            self->openStream();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            self->fail();
            break;
        default:
            break;
        }
    }

    void openStream() {
        stream = pa_stream_new(context, "System audio level", &spec, nullptr);
        if (!stream) return fail();
        pa_stream_set_state_callback(stream, &Session::onStreamState, this);
        pa_stream_set_read_callback(stream, &Session::onRead, this);
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.tlength = static_cast<std::uint32_t>(-1);
        attr.prebuf = static_cast<std::uint32_t>(-1);
        attr.minreq = static_cast<std::uint32_t>(-1);
        attr.fragsize = static_cast<std::uint32_t>(kSamplesPerBuffer * sizeof(float));  // low latency
        if (pa_stream_connect_record(stream, source.constData(), &attr, PA_STREAM_ADJUST_LATENCY) < 0) fail();
    }

    static void onStreamState(pa_stream* s, void* userdata) {
        auto* self = static_cast<Session*>(userdata);
        switch (pa_stream_get_state(s)) {
        case PA_STREAM_READY:
            if (!self->reported) {
                self->reported = true;
                if (self->callbacks.started) self->callbacks.started(true);
            }
            break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            self->fail();
            break;
        default:
            break;
        }
    }

    static void onRead(pa_stream* s, std::size_t, void* userdata) {
        auto* self = static_cast<Session*>(userdata);
        const void* data = nullptr;
        std::size_t bytes = 0;
        while (pa_stream_readable_size(s) > 0 && pa_stream_peek(s, &data, &bytes) == 0 && bytes > 0) {
            if (data) self->take(static_cast<const float*>(data), bytes / sizeof(float));
            pa_stream_drop(s);  // a hole (no data) is skipped
        }
    }

    // Hands on whole buffers of 512 samples.
    void take(const float* samples, std::size_t count) {
        while (count > 0) {
            const std::size_t n = std::min(count, kSamplesPerBuffer - pending.size());
            pending.insert(pending.end(), samples, samples + n);
            samples += n;
            count -= n;
            if (pending.size() == kSamplesPerBuffer) {
                if (!finished && callbacks.buffer) callbacks.buffer(pending.data(), pending.size());
                pending.clear();
            }
        }
    }

    static void onStartFailed(pa_mainloop_api*, void* userdata) { static_cast<Session*>(userdata)->fail(); }
};

PulseAudioCapture::PulseAudioCapture(QString server, QString source)
    : server_(std::move(server)), source_(std::move(source)) {}

PulseAudioCapture::~PulseAudioCapture() { stop(); }

void PulseAudioCapture::start(int sampleRate, Callbacks callbacks) {
    stop();
    auto session = std::make_unique<Session>();
    Session& s = *session;
    s.callbacks = std::move(callbacks);
    s.source = source_.toUtf8();
    s.spec.format = PA_SAMPLE_FLOAT32NE;
    s.spec.rate = static_cast<std::uint32_t>(sampleRate);
    s.spec.channels = 1;  // the server mixes stereo down
    s.pending.reserve(kSamplesPerBuffer);
    s.loop = pa_threaded_mainloop_new();
    if (!s.loop) return;  // out of memory: nothing can answer
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(s.loop);
    if (pa_threaded_mainloop_start(s.loop) < 0) {
        pa_threaded_mainloop_free(s.loop);
        return;
    }
    pa_threaded_mainloop_lock(s.loop);
    s.context = pa_context_new(api, "Nuvora Island");
    bool ok = s.context && pa_sample_spec_valid(&s.spec);
    if (ok) {
        pa_context_set_state_callback(s.context, &Session::onContextState, &s);
        const QByteArray server = server_.toUtf8();
        ok = pa_context_connect(s.context, server.isEmpty() ? nullptr : server.constData(), PA_CONTEXT_NOAUTOSPAWN,
                                nullptr) >= 0;
    }
    // Answered on the loop's thread, like every other report.
    if (!ok) pa_mainloop_api_once(api, &Session::onStartFailed, &s);
    pa_threaded_mainloop_unlock(s.loop);
    session_ = std::move(session);
}

void PulseAudioCapture::stop() {
    if (!session_) return;
    Session& s = *session_;
    pa_threaded_mainloop_lock(s.loop);
    s.callbacks = {};
    if (s.stream) {
        pa_stream_set_state_callback(s.stream, nullptr, nullptr);
        pa_stream_set_read_callback(s.stream, nullptr, nullptr);
        pa_stream_disconnect(s.stream);
        pa_stream_unref(s.stream);
        s.stream = nullptr;
    }
    if (s.context) {
        pa_context_set_state_callback(s.context, nullptr, nullptr);
        pa_context_disconnect(s.context);
        pa_context_unref(s.context);
        s.context = nullptr;
    }
    pa_threaded_mainloop_unlock(s.loop);
    pa_threaded_mainloop_stop(s.loop);
    pa_threaded_mainloop_free(s.loop);
    session_.reset();
}

}  // namespace nuvora
